#pragma once
// Secrets the program keeps for the user (the company's mailbox password) are
// stored encrypted, never in the clear: AES-256-GCM under a random key of the
// user's own, kept in KeyFile (created 0600 on first use, refused when others
// may read it). The stored text is
//   "v1:" + base64(12-byte nonce | ciphertext | 16-byte tag)
// so that a later scheme can be told apart. An empty secret is stored empty.

#include <QString>
#include <optional>

// The key file of the data folder DataFolder.
QString FichierCleProtection(const QString &DataFolder);

// The text to store for Clair. Throws std::runtime_error when the key cannot
// be had or written.
QString ProtegerTexte(const QString &Clair, const QString &KeyFile);

// The secret back from Stored; the empty text for an empty Stored. No value
// when Stored does not decrypt with the key (another scheme, another user's
// key, a damaged text, no key file): the caller asks for the secret again.
std::optional<QString> DeprotegerTexte(const QString &Stored, const QString &KeyFile);
