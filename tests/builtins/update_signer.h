// A P-256 key pair made for a test run: the public half as the update
// natives' key blob, and signatures in the manifest's raw hexadecimal form.
#pragma once

#include <QByteArray>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

namespace CppProject::Testing {

class TestSigner {
  public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;
    // The 72-byte blob: "ECS1", the key length 32, X and Y.
    QByteArray PublicBlob() const;
    // 128 hex digits, r then s, of a signature over the message's SHA-256.
    QString Sign(const QByteArray& message) const;

  private:
    EVP_PKEY* key = nullptr;
};

}  // namespace CppProject::Testing
