/*
 * Turns a password into a self-describing text and checks a typed password against such a text.
 * Both paths go through Normalise and Derive, so changing either, or the hash length, stops
 * existing rows from matching. The check takes its salt and count from the stored text, not from
 * the constants.
 */
#include "app/company/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>
#include <stdexcept>

namespace {

const QString kAlgorithm = QStringLiteral("pbkdf2-sha256");
// Must stay within the bounds below, or the check would refuse newly written hashes.
constexpr int kIterations = 600000;
// Bounds a stored count may take: a damaged or forged row must neither turn
// the check into a long computation nor into a weak one.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray Normalise(const QString &Password) { return Password.trimmed().toUpper().toUtf8(); }

QByteArray Derive(const QByteArray &Password, const QByteArray &Salt, int Iterations)
{
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(Password.constData(), static_cast<int>(Password.size()),
                          reinterpret_cast<const unsigned char *>(Salt.constData()),
                          static_cast<int>(Salt.size()), Iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

QByteArray FromBase64(const QString &Text)
{
    // Malformed base64 comes back empty, which the caller's size tests turn into a refusal.
    const auto decoded = QByteArray::fromBase64Encoding(Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

} // namespace

QString EmpreinteMotDePasse(const QString &Password)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random salt");
    const QByteArray hash = Derive(Normalise(Password), salt, kIterations);
    // The length is 13 + 1 + 6 + 1 + 24 + 1 + 44 = 90 characters.
    return kAlgorithm + u'$' + QString::number(kIterations) + u'$' + QString::fromLatin1(salt.toBase64()) +
           u'$' + QString::fromLatin1(hash.toBase64());
}

bool MotDePasseConvient(const QString &Password, const QString &Stored)
{
    const QStringList parts = Stored.split(u'$');
    // Base64 has no '$', so a well-formed text splits into exactly four parts.
    if (parts.size() != 4 || parts.at(0) != kAlgorithm)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < kMinIterations || iterations > kMaxIterations)
        return false;
    const QByteArray salt = FromBase64(parts.at(2));
    const QByteArray expected = FromBase64(parts.at(3));
    // The length test also keeps the fixed-length comparison below from reading past the end of
    // expected.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = Derive(Normalise(Password), salt, iterations);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), kHashBytes) == 0;
}
