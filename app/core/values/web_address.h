#pragma once
// Web addresses as people type them on a card or a link: "www.exemple.fr"
// gets its "http://", "exemple.fr" its "http://www.", an address that
// starts with "htt" is taken as it stands. A link may name a local file
// instead.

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

// What opening a link does: open a web address, open a local file, refuse
// (with the reason to show), or nothing.
struct TCibleLien {
    enum class Genre { Rien, Web, Fichier, Refus };
    Genre Quoi = Genre::Rien;
    QUrl Adresse;    // Web
    QString Chemin;  // Fichier
    QString Message; // Refus
};
// The trimmed link read as a local path ("/", "~/", or the other system's
// drives "A:\" up to DerniereLettre, capitals only); anything else is a web
// address read by UrlWeb, refused when that makes none, so the desktop is
// never handed an empty address.
TCibleLien CibleLien(const QString &Lien, QChar DerniereLettre);
