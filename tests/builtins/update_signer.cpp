// The test key pair of the update signature tests.
#include "tests/builtins/update_signer.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>

namespace CppProject::Testing {

TestSigner::TestSigner() { key = EVP_EC_gen("P-256"); }
TestSigner::~TestSigner() { EVP_PKEY_free(key); }

QByteArray TestSigner::PublicBlob() const {
    unsigned char point[65];
    size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length) != 1 || length != 65)
        return {};
    QByteArray blob("ECS1", 4);
    blob.append(QByteArray("\x20\0\0\0", 4));
    blob.append(reinterpret_cast<const char*>(point + 1), 64);
    return blob;
}

QString TestSigner::Sign(const QByteArray& message) const {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    unsigned char der[128];
    size_t length = sizeof der;
    EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, key);
    const int ok =
        EVP_DigestSign(md, der, &length, reinterpret_cast<const unsigned char*>(message.data()), size_t(message.size()));
    EVP_MD_CTX_free(md);
    if (ok != 1) return {};
    const unsigned char* p = der;
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, long(length));
    unsigned char raw[64];
    BN_bn2binpad(ECDSA_SIG_get0_r(sig), raw, 32);
    BN_bn2binpad(ECDSA_SIG_get0_s(sig), raw + 32, 32);
    ECDSA_SIG_free(sig);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), 64).toHex());
}

}  // namespace CppProject::Testing
