/*
 * Makes a P-256 key and an X.509 certificate signed with that same key, and returns both as PEM
 * text. make fills in the fields and extensions, signs, and only then serialises through pem. A
 * step checked by require throws std::runtime_error on failure, and the owning pointers release
 * the key, certificate and BIO on the way out.
 */
#include "tests/support/TestCertificate.hpp"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace marlet::testing {
namespace {

// Free is part of the type, so the deleter holds no state. It must return void, which BIO_free_all
// does and BIO_free does not.
template <class T, void (*Free)(T*)> struct OpenSSLFree {
    void operator()(T* value) const { Free(value); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, OpenSSLFree<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePointer = std::unique_ptr<X509, OpenSSLFree<X509, X509_free>>;
using BioPointer = std::unique_ptr<BIO, OpenSSLFree<BIO, BIO_free_all>>;

void require(bool done, const char* what) {
    if (!done) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

void addExtension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate here, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

template <class Write> std::string pem(Write write) {
    BioPointer bio(BIO_new(BIO_s_mem()));
    require(bio && write(bio.get()) == 1, "PEM");
    char* bytes = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &bytes);
    // bytes points into the BIO's own memory, so the text is copied before bio frees it.
    return std::string(bytes, static_cast<std::size_t>(length));
}

} // namespace

TestCertificate TestCertificate::make(const std::string& hostName) {
    KeyPointer key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key");
    CertificatePointer certificate(X509_new());
    require(certificate != nullptr, "certificate");
    X509* made = certificate.get();
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(made, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made), 1);
    X509_gmtime_adj(X509_getm_notBefore(made), -60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(made), 24 * 60 * 60);
    X509_set_pubkey(made, key.get());
    X509_NAME* name = X509_get_subject_name(made);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(hostName.c_str()), -1, -1, 0);
    // Copies the name, so the CN must already be in it.
    X509_set_issuer_name(made, name);
    // Its own issuer, so that trusting it is enough to trust the server.
    addExtension(made, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(made, NID_key_usage, "critical,digitalSignature,keyCertSign");
    // TLS clients match the host against this entry: "localhost" becomes "DNS:localhost". It suits
    // names, not IP addresses.
    addExtension(made, NID_subject_alt_name, "DNS:" + hostName);
    // The signature covers everything set above, so later changes would invalidate it. X509_sign
    // returns the signature's size, or 0 on failure.
    require(X509_sign(made, key.get(), EVP_sha256()) > 0, "signature");
    return {pem([&](BIO* bio) { return PEM_write_bio_X509(bio, made); }), pem([&](BIO* bio) {
                return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            })};
}

} // namespace marlet::testing
