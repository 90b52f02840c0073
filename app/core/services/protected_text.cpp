/*
 * Encrypts texts with AES-256-GCM under a key kept in its own file, and decrypts them again. A
 * stored text is "v1:" followed by the base64 of nonce, ciphertext and tag, in that order.
 * ProtegerTexte creates the key at its first use and throws on failure; DeprotegerTexte only reads
 * the key and answers a failure with an empty optional. FichierCleProtection gives the key's path
 * beside the settings file, first trying to move there a key found in the data folder.
 */
#include "app/core/services/protected_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/settings/settings_file.h"
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sizes in bytes. A text of 5 bytes takes 12 + 5 + 16 = 33 bytes, so 44 base64 characters, 47 with
// the prefix.
constexpr int kKeySize = 32, kNonceSize = 12, kTagSize = 16;
constexpr char kPrefix[] = "v1:";
// Binds the ciphertext to its use: a text of another use does not decrypt here.
constexpr unsigned char kAad[] = "Quivane secret v1";

// Closes the descriptor on each way out, exceptions included. It must not be copied: both copies
// would close the same descriptor.
struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// OPENSSL_cleanse is used because a compiler may drop a plain memset on memory about to go.
struct Key {
    unsigned char bytes[kKeySize];
    ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// Reads the key; with Create, makes it when the file does not exist.
bool LoadKey(const QString &path, bool create, Key &key)
{
    const QByteArray p = path.toLocal8Bit();
    if (create) {
        // O_EXCL lets only one caller create the file; the others get EEXIST and go on to read the
        // existing key. Mode 0600 is what the check further down requires.
        Fd out{::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
        if (out.fd >= 0) {
            if (RAND_bytes(key.bytes, kKeySize) != 1)
                throw std::runtime_error("no random key");
            // The key must be on disk before a text is encrypted with it. A partial file is
            // removed, as it would block creation and fail the size check from then on.
            if (::write(out.fd, key.bytes, kKeySize) != kKeySize || ::fsync(out.fd) != 0) {
                ::unlink(p.constData());
                throw std::runtime_error("key file not written");
            }
            return true;
        }
        if (errno != EEXIST)
            throw std::runtime_error("key file not created");
    }
    Fd in{::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (in.fd < 0)
        return false;
    // fstat examines the descriptor just opened, so the file checked is the file read. Mode 0600
    // passes the 077 mask; 0640 leaves 040 and is refused.
    struct stat st {};
    // A key others could read or replace protects nothing.
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != ::getuid() ||
        st.st_size != kKeySize)
        return false;
    return ::read(in.fd, key.bytes, kKeySize) == kKeySize;
}

// Across file systems a key moves as a copy, written whole before the
// original goes; false when it could not be.
bool CopyKey(const QString &from, const QString &to)
{
    Key key;
    try {
        // Create is false: a missing source must not be replaced by a fresh key.
        if (!LoadKey(from, false, key))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    const QByteArray path = QFile::encodeName(to);
    Fd out{::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (out.fd < 0)
        return false;
    // The caller deletes the original once this returns true, hence the fsync.
    if (::write(out.fd, key.bytes, kKeySize) != kKeySize || ::fsync(out.fd) != 0) {
        ::unlink(path.constData());
        return false;
    }
    return true;
}

struct CipherCtx {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

QString FichierCleProtection(const QString &DataFolder)
{
    const QString folder = QFileInfo(platform::SettingsFilePath()).path();
    const QString key = folder + u'/' + kNomFichierCle;
    const QString left = QDir(DataFolder).filePath(kNomFichierCle);
    // With no key in the data folder the path is returned as it is, whether or not a file exists
    // there yet.
    if (!QFileInfo::exists(left))
        return key;
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray from = QFile::encodeName(left), to = QFile::encodeName(key);
    // Never over a key already there.
    const int error =
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    // On EEXIST the key already at the destination stays and the other goes. On EXDEV, a rename
    // across file systems, the original goes only after a complete copy. Other errors leave it in
    // place, and the next call tries again.
    if (error == EEXIST || (error == EXDEV && CopyKey(left, key)))
        ::unlink(from.constData());
    return key;
}

QString ProtegerTexte(const QString &Clair, const QString &KeyFile)
{
    // An empty text stays empty and creates no key; DeprotegerTexte mirrors this.
    if (Clair.isEmpty())
        return QString();
    Key key;
    if (!LoadKey(KeyFile, true, key))
        throw std::runtime_error("key file unreadable");
    QByteArray plain = Clair.toUtf8();
    // One buffer holds all three parts; GCM ciphertext is exactly as long as its plaintext.
    QByteArray out(kNonceSize + plain.size() + kTagSize, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    auto *cipher = nonce + kNonceSize;
    // GCM requires a nonce never to repeat under one key, so each call draws a new one. The same
    // text therefore gives a different result each time.
    if (RAND_bytes(nonce, kNonceSize) != 1)
        throw std::runtime_error("no random nonce");
    CipherCtx c;
    int len = 0, fin = 0;
    // The order matters: cipher, nonce length, then key and nonce, then the bound text, then the
    // data. The null output marks kAad as authenticated only, and the - 1 leaves out its
    // terminating zero. The tag exists only after the final call.
    const bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
                    EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.bytes, nonce) == 1 &&
                    EVP_EncryptUpdate(c.ctx, nullptr, &len, kAad, sizeof kAad - 1) == 1 &&
                    EVP_EncryptUpdate(c.ctx, cipher, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                                      int(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(c.ctx, cipher + len, &fin) == 1 &&
                    EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
    // Wiped before the check, so that the exception does not leave the clear text behind.
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    if (!ok)
        throw std::runtime_error("encryption failed");
    return QString::fromLatin1(kPrefix) + QString::fromLatin1(out.toBase64());
}

std::optional<QString> DeprotegerTexte(const QString &Stored, const QString &KeyFile)
{
    if (Stored.isEmpty())
        return QString();
    if (!Stored.startsWith(QLatin1String(kPrefix)))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(Stored.mid(int(sizeof kPrefix) - 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // At least 28 bytes are needed, which keeps the size computed below from going negative;
    // exactly 28 is an empty ciphertext.
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize)
        return std::nullopt;
    Key key;
    try {
        // Create is false here: a new key could not decrypt an existing text.
        if (!LoadKey(KeyFile, false, key))
            return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const QByteArray &data = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(data.constData());
    const auto *cipher = nonce + kNonceSize;
    const int size = int(data.size()) - kNonceSize - kTagSize;
    QByteArray plain(size, '\0');
    QByteArray tag = data.right(kTagSize);
    CipherCtx c;
    int len = 0, fin = 0;
    // EVP_DecryptFinal_ex checks the tag: another key, changed bytes or a different kAad make it
    // fail. Until it returns 1, the bytes in plain are unverified and must not be used.
    const bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
                    EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.bytes, nonce) == 1 &&
                    EVP_DecryptUpdate(c.ctx, nullptr, &len, kAad, sizeof kAad - 1) == 1 &&
                    EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char *>(plain.data()), &len, cipher, size) ==
                        1 &&
                    EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
                    EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char *>(plain.data()) + len, &fin) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        return std::nullopt;
    }
    QString out = QString::fromUtf8(plain);
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    return out;
}
