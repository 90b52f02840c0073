/*
 * Makes a throwaway certificate authority and a server certificate signed by it, each on a fresh
 * P-256 key, and writes them out as PEM. Certificate builds either kind, depending on whether an
 * issuer is passed. The authority has to come first, because the server's certificate takes its
 * issuer name, key identifier and signature from it. A key, extension, signature or file that
 * cannot be made throws std::runtime_error.
 */
#include "support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

struct Free {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
    void operator()(X509 *x) const { X509_free(x); }
    void operator()(std::FILE *f) const { std::fclose(f); }
};
template <typename T>
using Ptr = std::unique_ptr<T, Free>;

// Value is in OpenSSL's configuration syntax. "hash" is computed from cert's public key and
// "keyid" is read from issuer, so both must be filled in before the call.
void Extension(X509 *cert, X509 *issuer, int nid, const std::string &value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext)
        throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// A certificate for Name with Key, signed by Issuer (itself when null).
Ptr<X509> Certificate(EVP_PKEY *key, const std::string &name, X509 *issuer, EVP_PKEY *issuerKey, long serial)
{
    Ptr<X509> cert(X509_new());
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(name.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : subject);
    X509 *signer = issuer ? issuer : cert.get();
    if (!issuer) {
        Extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        Extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        Extension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        Extension(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
        Extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        Extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // TLS clients match the host against this name in preference to the CN.
        Extension(cert.get(), signer, NID_subject_alt_name, "DNS:" + name);
        Extension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // Signed last, since the signature covers every field set above.
    if (!X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()))
        throw std::runtime_error("certificate signature");
    return cert;
}

// Opens Path for writing.
Ptr<std::FILE> Create(const std::string &Path)
{
    Ptr<std::FILE> f(std::fopen(Path.c_str(), "w"));
    if (!f)
        throw std::runtime_error("certificate file " + Path);
    return f;
}

} // namespace

TestCertificates WriteTestCertificates(const TempFolder &Folder, const std::string &Host)
{
    Ptr<EVP_PKEY> caKey(EVP_EC_gen("P-256")), key(EVP_EC_gen("P-256"));
    if (!caKey || !key)
        throw std::runtime_error("test keys");
    // Both certificates carry the same issuer name, so their serials, 1 and 2, must differ.
    Ptr<X509> ca = Certificate(caKey.get(), "Autorite de test", nullptr, nullptr, 1);
    Ptr<X509> leaf = Certificate(key.get(), Host, ca.get(), caKey.get(), 2);
    TestCertificates files{Folder / "ca.pem", Folder / "server.pem", Folder / "server.key"};
    // The temporary files close when the whole condition ends, so they are flushed before the
    // paths are returned. With no cipher given, the key is written unencrypted.
    if (!PEM_write_X509(Create(files.CaFile).get(), ca.get()) || !PEM_write_X509(Create(files.CertFile).get(), leaf.get()) ||
        !PEM_write_PrivateKey(Create(files.KeyFile).get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        throw std::runtime_error("certificate files");
    return files;
}

} // namespace testsupport
