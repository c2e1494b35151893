/*
 * Builds a throwaway certificate chain for TLS tests with OpenSSL. MakeTestCertificates makes a
 * P-256 authority that issues itself and carries CA extensions, then a server certificate that the
 * authority issues for the caller's subjectAltName. Every extension is added before the
 * certificate is signed. Only the authority's PEM goes to disk at once; the server key and
 * certificate stay in memory until WriteServerFiles writes them. Each OpenSSL failure that is
 * checked throws std::runtime_error, which fails the calling test.
 */
#include "transport/test_certificates.h"

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace orv::test {

namespace {

// EVP_EC_gen makes a fresh P-256 key on each call, so every run gets new keys. The caller owns the
// result and frees it with EVP_PKEY_free.
EVP_PKEY* NewKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr) throw std::runtime_error("test key not made");
    return key;
}

// The context names both issuer and subject, so extensions that draw on either certificate can be
// built from the text value.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("test certificate extension refused");
    // X509_add_ext keeps its own copy, and -1 appends it after the existing extensions, so the
    // local extension is freed right after.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// An unsigned certificate for key, named commonName, issued by issuer (null: by itself).
X509* NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, long serial) {
    X509* cert = X509_new();
    // The value is zero-based, so 2 means an X.509 v3 certificate, the version that may carry
    // extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from one hour in the past to 24 hours ahead, so a small clock difference between
    // client and server does not make it fail.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    // The first -1 tells OpenSSL the name is NUL-terminated, and the second appends the entry at
    // the end of the name.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With a null issuer the issuer name is the certificate's own subject, which makes the
    // certificate self-issued.
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    return cert;
}

// Writes one PEM file; a file that cannot be written fails the test that needs it.
void WritePem(const std::string& path, const std::function<int(FILE*)>& write) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) throw std::runtime_error("test PEM file not opened: " + path);
    // The PEM_write functions return 1 on success, and that is the only value accepted below.
    const int written = write(file);
    // The file is closed before the result is checked, so a failed write still releases the
    // handle.
    std::fclose(file);
    if (written != 1) throw std::runtime_error("test PEM file not written: " + path);
}

void Sign(X509* cert, EVP_PKEY* key) {
    // X509_sign returns the signature size on success and 0 on failure, so only 0 is treated as an
    // error.
    if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("test signing failed");
}

}  // namespace

TestCertificates MakeTestCertificates(const std::string& folder,
                                      const std::string& subjectAltName) {
    // The authority's key and certificate are freed when this function returns. Only the
    // authority's PEM file and the server's key and certificate outlive it.
    std::unique_ptr<EVP_PKEY, KeyFree> authorityKey(NewKey());
    std::unique_ptr<X509, X509Free> authority(
        NewCertificate(authorityKey.get(), "ORVAN Mail test authority", nullptr, 1));
    // The authority is its own issuer. Basic constraints mark it as a CA, and key usage limits it
    // to signing certificates and CRLs.
    AddExtension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Signing comes after every extension because the signature covers them. Adding one later
    // would break verification.
    Sign(authority.get(), authorityKey.get());

    TestCertificates result;
    result.serverKey.reset(NewKey());
    result.serverCertificate.reset(
        NewCertificate(result.serverKey.get(), "ORVAN Mail test server", authority.get(), 2));
    X509* server = result.serverCertificate.get();
    // The server certificate is marked as no CA and allowed for server authentication only, and it
    // is signed with the authority's key.
    AddExtension(server, authority.get(), NID_basic_constraints, "CA:FALSE");
    AddExtension(server, authority.get(), NID_ext_key_usage, "serverAuth");
    // A subjectAltName that OpenSSL cannot parse throws here, before anything is written to disk.
    AddExtension(server, authority.get(), NID_subject_alt_name, subjectAltName.c_str());
    Sign(server, authorityKey.get());

    // The folder is joined without a separator, so the caller must pass it with a trailing one.
    result.authorityFile = folder + "test-authority.pem";
    WritePem(result.authorityFile,
             [&](FILE* file) { return PEM_write_X509(file, authority.get()); });
    return result;
}

// The private key is written without a cipher or password, so a test server can load it directly.
void WriteServerFiles(const TestCertificates& made, const std::string& certificateFile,
                      const std::string& keyFile) {
    WritePem(certificateFile,
             [&](FILE* file) { return PEM_write_X509(file, made.serverCertificate.get()); });
    WritePem(keyFile, [&](FILE* file) {
        return PEM_write_PrivateKey(file, made.serverKey.get(), nullptr, nullptr, 0, nullptr,
                                    nullptr);
    });
}

}  // namespace orv::test
