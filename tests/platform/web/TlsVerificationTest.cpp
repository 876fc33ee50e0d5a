/*
 * Starts an HTTPS server on the loopback address with a certificate made on the spot, and checks
 * that the web client reports a TLS error and hands over no body. The certificate and key go to a
 * temporary folder first, because the server loads them when it is constructed. The server then
 * runs on a thread of its own while the test pumps engine frames, and it is stopped and joined
 * before the reply is examined.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/web/LoopbackServer.h"
#include "platform/web/WebClient.h"
#include "platform/web/WebTestServer.h"
#include "support/TempDir.h"

namespace platform {
namespace {

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files; false when OpenSSL refuses.
bool WriteSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Either allocation may have failed. Both free functions at the end accept null, so every path
    // can share one exit.
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        // Valid from now for 3600 seconds, so an expired date cannot be the reason for the
        // refusal.
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equal to subject makes it self-issued. All fields are set before signing because
        // the signature covers them.
        X509_set_issuer_name(cert, name);
        // X509_sign returns the signature's length, or 0 on failure.
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* c = std::fopen(certPath.c_str(), "wb");
        FILE* k = std::fopen(keyPath.c_str(), "wb");
        // No cipher is given, so the key is written unencrypted and the server can load it without
        // a passphrase.
        ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (c) std::fclose(c);
        if (k) std::fclose(k);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// A peer whose certificate no authority vouches for is refused: verification is never switched off.
TEST(TlsVerificationTest, UntrustedCertificateIsRefused) {
    Debug::SetPrintToStderr(false);
    test::TempDir dir;
    const std::string cert = (dir.path() / "cert.pem").string(), key = (dir.path() / "key.pem").string();
    ASSERT_TRUE(WriteSelfSignedCertificate(cert, key));
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/secret",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    // Binding before the thread starts makes the chosen port known here.
    int port = tls.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    EngineContext ctx;
    std::optional<WebResponse> got;
    WebRequest request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/secret");
    request.timeoutMs = 3000;
    WebClient::Send(request, [&](const WebResponse& r) { got = r; });
    // An EXPECT, not an ASSERT: returning early would skip stop() and join(), and destroying a
    // joinable thread ends the process.
    EXPECT_TRUE(test::PumpUntil(ctx, [&] { return got.has_value(); }));
    tls.stop();
    serving.join();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->error, WebError::Tls) << got->errorMessage;
    EXPECT_TRUE(got->body.empty());
}

}  // namespace
}  // namespace platform
