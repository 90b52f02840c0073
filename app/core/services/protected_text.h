#pragma once
// Secrets the program keeps for the user (the company's mailbox password) are
// stored encrypted, never in the clear: AES-256-GCM under a random key of the
// user's own, kept in KeyFile (created 0600 on first use, refused when others
// may read it). The key lives in the user's configuration folder, never in
// the data folder: a backup carries the encrypted secrets, not their key, so
// that a backup restored elsewhere asks for them again. The stored text is
//   "v1:" + base64(12-byte nonce | ciphertext | 16-byte tag)
// so that a later scheme can be told apart. An empty secret is stored empty.

#include <QString>
#include <optional>

// The key file's name. Earlier versions kept it in the data folder: backups
// leave a file of that name out, and restores do not bring one back.
inline const QString kNomFichierCle = QStringLiteral("protection.key");

// The key file, beside the settings file ($XDG_CONFIG_HOME/Quivane). A key
// that an earlier version left in DataFolder is moved there first, so that
// its secrets still decrypt; when the configuration folder already has a
// key, the one of the data folder, not in use, is removed.
QString FichierCleProtection(const QString &DataFolder);

// The text to store for Clair. Throws std::runtime_error when the key cannot
// be had or written.
QString ProtegerTexte(const QString &Clair, const QString &KeyFile);

// The secret back from Stored; the empty text for an empty Stored. No value
// when Stored does not decrypt with the key (another scheme, another user's
// key, a damaged text, no key file): the caller asks for the secret again.
std::optional<QString> DeprotegerTexte(const QString &Stored, const QString &KeyFile);
