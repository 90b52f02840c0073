#pragma once
// Web addresses as people type them on a card or a link: "www.exemple.fr"
// gets its "http://", "exemple.fr" its "http://www.", an address that
// starts with "htt" is taken as it stands.

#include <QString>
#include <QUrl>

// The typed text, trimmed, completed that way; empty for an empty text.
QString AdresseWebComplete(const QString &Saisie);
// The completed address when it is a valid http or https address with a
// host; empty otherwise.
QString AdresseWebValide(const QString &Saisie);
// The completed address as a browser takes it, spaces and accents
// percent-encoded; an empty URL when that is no http or https address with
// a host (a drive path of another system, say).
QUrl UrlWeb(const QString &Saisie);
