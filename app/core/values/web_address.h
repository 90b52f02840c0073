#pragma once
// Web addresses as people type them on a card or a link: "www.exemple.fr"
// gets its "http://", "exemple.fr" its "http://www.", an address that
// starts with "htt" is taken as it stands.

#include <QString>

// The typed text, trimmed, completed that way; empty for an empty text.
QString AdresseWebComplete(const QString &Saisie);
// The completed address when it is a valid http or https address with a
// host; empty otherwise.
QString AdresseWebValide(const QString &Saisie);
