/*
 * Checks that HttpClient refuses an HTTPS server whose certificate no authority has signed. A new
 * key and certificate are written to disk, a local TLS server loads them, and the client is polled
 * until its request ends. The certificate is otherwise made to fit, with a current validity period
 * and a matching address, so that missing trust is the reason left for refusal. The results are
 * checked only after the server thread has been joined.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Writes a fresh self-signed certificate for 127.0.0.1 and its key, as a
// server nobody vouches for would present.
void WriteSelfSignedCertificate(const fs::path& certPath, const fs::path& keyPath) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid from now for 3600 s, one hour, so expiry does not cause the refusal.
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer equals subject, which makes the certificate self-signed. The name is copied, so this
    // has to follow the adding of CN.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Names the address as an IP entry, since clients match an IP host against this extension.
    // X509_add_ext stores a copy, so the extension is freed here.
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
    }
    // Signing comes last because the signature covers the fields and extensions set above; a later
    // change would invalidate it.
    X509_sign(cert, key, EVP_sha256());
    FILE* certFile = std::fopen(certPath.c_str(), "wb");
    PEM_write_X509(certFile, cert);
    std::fclose(certFile);
    FILE* keyFile = std::fopen(keyPath.c_str(), "wb");
    PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(HttpsVerification, AServerWithAnUntrustedCertificateIsRefused) {
    const fs::path folder = fs::path(GLOBBIT_BUILD_DIR) / "test-https";
    fs::create_directories(folder);
    WriteSelfSignedCertificate(folder / "cert.pem", folder / "key.pem");

    httplib::SSLServer server((folder / "cert.pem").c_str(), (folder / "key.pem").c_str());
    // Asserted before the thread starts: a failed ASSERT returns at once, and destroying a thread
    // that is still joinable ends the process.
    ASSERT_TRUE(server.is_valid());
    bool served = false;
    server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("secret config", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    HttpClient client;
    std::optional<HttpResponse> answer;
    client.Get("https://127.0.0.1:" + std::to_string(port) + "/config", 5,
               [&](const HttpResponse& r) { answer = r; });
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (client.InFlight() > 0 && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    // Stopping and joining before the assertions keeps an early return from leaving the thread
    // running, and makes the handler's write to the plain bool visible here.
    server.stop();
    thread.join();
    fs::remove_all(folder);

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, HttpResult::ConnectionError);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_FALSE(answer->error.empty());
    // The handshake must fail before the request is sent, so the handler never runs.
    EXPECT_FALSE(served);
}

}  // namespace
}  // namespace engine
