#pragma once
// Passwords of protected company files are kept only as a salted one-way
// hash: PBKDF2 with HMAC-SHA256 over the password trimmed and upper-cased, so
// that letter case and surrounding blanks do not matter. The stored text names
// its algorithm, iteration count and salt, so that a stored hash stays
// checkable if the count is raised later:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// (at most 128 characters, the width of LogUsrMPD).

#include <QString>

// The text to store for Password, with a fresh random salt. Throws
// std::runtime_error when no random salt can be had.
QString EmpreinteMotDePasse(const QString &Password);

// True when Password, normalised the same way, gives the Stored hash. A
// stored text that is not a hash of this form never matches. The comparison
// takes the same time wherever the hashes differ.
bool MotDePasseConvient(const QString &Password, const QString &Stored);
