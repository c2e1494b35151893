// Certificates made at test time: a test authority and a server certificate it signed, for
// the TLS tests against the loopback server. The keys live only in memory and in the test's
// temporary folder.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace orv::test {

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct TestCertificates {
    std::string authorityFile;  // PEM of the authority, to be trusted by the client
    std::unique_ptr<X509, X509Free> serverCertificate;
    std::unique_ptr<EVP_PKEY, KeyFree> serverKey;
};

// An authority and a server certificate for subjectAltName (e.g. "IP:127.0.0.1" or
// "DNS:other.test"); the authority's PEM is written into folder.
TestCertificates MakeTestCertificates(const std::string& folder, const std::string& subjectAltName);

// Writes the server's certificate and key as PEM files for a test server to use.
void WriteServerFiles(const TestCertificates& made, const std::string& certificateFile,
                      const std::string& keyFile);

}  // namespace orv::test
