/*
 * Wraps one OpenSSL client session. A context shared per trust file sets the protocol floor and
 * peer verification. The constructor binds the session to the socket and to the dialled name.
 * handshake, read and write each turn OpenSSL's return codes into Step or IoResult values. Each
 * call that inspects errors afterwards clears OpenSSL's error queue and errno first, so the
 * diagnosis belongs to that call. Nothing here waits: WantRead, WantWrite or Blocked tells the
 * caller to poll the socket and call again.
 */
#include "transport/channel/tls_client.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>

namespace orv::channel {

namespace {

SSL_CTX* NewContext(const std::string& extraTrustFile) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (ctx == nullptr) return nullptr;
    // TLS 1.0 and 1.1 are refused, and SSL_VERIFY_PEER makes the handshake fail when the server's
    // chain does not verify.
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(ctx);
    if (!extraTrustFile.empty())
        SSL_CTX_load_verify_locations(ctx, extraTrustFile.c_str(), nullptr);
    // Partial writes let SSL_write return after part of the data, as a non-blocking socket needs;
    // the moving-buffer mode lets a retried write pass the same bytes from a different address.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return ctx;
}

// One context per set of trusted certificates, made on first use and kept for the process
// (there are as many as accounts with a file of their own, plus the system's store alone).
// They are never freed: freeing at exit could come after OpenSSL's own clean-up.
SSL_CTX* ContextTrusting(const std::string& extraTrustFile) {
    static std::map<std::string, SSL_CTX*> contexts;
    // operator[] inserts a null entry for a new file; a context that could not be made stays null
    // and is tried again on the next call.
    SSL_CTX*& ctx = contexts[extraTrustFile];
    if (ctx == nullptr) ctx = NewContext(extraTrustFile);
    return ctx;
}

bool IsAddressLiteral(const std::string& host) {
    // Sixteen bytes hold an IPv6 address, the larger of the two forms.
    unsigned char address[16];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

std::string OpenSslReason(unsigned long code) {
    const char* reason = ERR_reason_error_string(code);
    if (reason != nullptr) return reason;
    // The full error string is the fallback when OpenSSL knows no reason text for the code.
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

int ClampedSize(std::size_t size) {
    // SSL_read and SSL_write take an int length; a larger request is cut to INT_MAX and simply
    // moves fewer bytes.
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

}  // namespace

TlsClient::TlsClient(int fd, const std::string& host, const std::string& extraTrustFile) {
    SSL_CTX* ctx = ContextTrusting(extraTrustFile);
    if (ctx != nullptr) ssl_ = SSL_new(ctx);
    // Also reached when no context could be made; failure_ then explains why, and handshake
    // answers Failed.
    if (ssl_ == nullptr) {
        failure_ =
            "the secure layer could not be prepared (" + OpenSslReason(ERR_get_error()) + ")";
        return;
    }
    SSL_set_fd(ssl_, fd);
    // An address literal is checked against the certificate's IP entries and is not sent as SNI,
    // which carries host names only.
    if (IsAddressLiteral(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
    } else {
        // What SSL_set_tlsext_host_name expands to, without its C-style cast; OpenSSL copies
        // the name and does not write to it.
        SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(host.c_str()));
        // Makes verification require that the certificate names this host, on top of the chain
        // check.
        SSL_set1_host(ssl_, host.c_str());
    }
    // Puts the session in the client role, so the first SSL_do_handshake sends the client's
    // opening message.
    SSL_set_connect_state(ssl_);
}

TlsClient::~TlsClient() {
    if (ssl_ != nullptr) SSL_free(ssl_);
}

TlsClient::Step TlsClient::handshake() {
    if (ssl_ == nullptr) return Step::Failed;
    ERR_clear_error();
    errno = 0;
    const int rc = SSL_do_handshake(ssl_);
    if (rc == 1) return Step::Done;
    const int error = SSL_get_error(ssl_, rc);
    if (error == SSL_ERROR_WANT_READ) return Step::WantRead;
    if (error == SSL_ERROR_WANT_WRITE) return Step::WantWrite;
    // errno is saved before the calls below can change it.
    const int systemError = errno;
    const long verification = SSL_get_verify_result(ssl_);
    // Causes are checked from the most telling one down: a refused certificate, then OpenSSL's own
    // error, then the system's error, and last a plain end of the stream.
    if (verification != X509_V_OK) {
        failure_ = std::string("the server's certificate was refused (") +
                   X509_verify_cert_error_string(verification) + ")";
    } else if (const unsigned long code = ERR_get_error(); code != 0) {
        failure_ = OpenSslReason(code);
    } else if (systemError != 0) {
        failure_ = std::strerror(systemError);
    } else {
        failure_ = "the server closed the connection during the handshake";
    }
    return Step::Failed;
}

std::string TlsClient::description() const {
    if (ssl_ == nullptr) return "";
    return std::string(SSL_get_version(ssl_)) + " " + SSL_get_cipher_name(ssl_);
}

IoResult TlsClient::read(char* buffer, std::size_t size) {
    ERR_clear_error();
    errno = 0;
    const int n = SSL_read(ssl_, buffer, ClampedSize(size));
    if (n > 0) return IoResult::Moved(static_cast<std::size_t>(n));
    return ioFailure(n, "read");
}

IoResult TlsClient::write(const char* data, std::size_t size) {
    ERR_clear_error();
    errno = 0;
    const int n = SSL_write(ssl_, data, ClampedSize(size));
    if (n > 0) return IoResult::Moved(static_cast<std::size_t>(n));
    return ioFailure(n, "write");
}

// Sorts a failed read or write into "try later", "closed" and "broken".
IoResult TlsClient::ioFailure(int result, const char* what) {
    // errno is saved first so that the classification below reads the value that SSL_read or
    // SSL_write left.
    const int systemError = errno;
    switch (SSL_get_error(ssl_, result)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            return IoResult::Blocked();
        case SSL_ERROR_ZERO_RETURN:
            return IoResult::PeerClosed();
        case SSL_ERROR_SYSCALL:
            // SSL_ERROR_SYSCALL with errno 0 is an end of stream without the closing alert, and it
            // is taken as a close.
            if (systemError == 0) return IoResult::PeerClosed();
            return IoResult::Broken(std::strerror(systemError));
        default: {
            const unsigned long code = ERR_get_error();
            // Servers that drop the connection without the closing alert end it all the same.
            if (ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
                return IoResult::PeerClosed();
            }
            return IoResult::Broken(std::string("secure ") + what + " failed (" +
                                    OpenSslReason(code) + ")");
        }
    }
}

bool TlsClient::hasPendingBytes() const {
    // Decrypted bytes held inside OpenSSL do not make the socket readable, so a poll alone would
    // miss them.
    return ssl_ != nullptr && SSL_pending(ssl_) > 0;
}

void TlsClient::shutdown() {
    if (ssl_ == nullptr) return;
    ERR_clear_error();
    // One call sends the alert; the server's alert is not awaited, so the return value is left
    // aside.
    SSL_shutdown(ssl_);
}

}  // namespace orv::channel
