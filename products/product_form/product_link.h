#pragma once
// What the product card's link (web site or technical sheet) opens. The
// address is classified as the user types it ("www..." gets "http://",
// "htt..." is kept, a bare name gets "http://www."), and only a parsed http
// or https address with a host goes to the desktop. An absolute local path
// names a file; whether it may be opened is the caller's business.

#include <QString>

namespace produits {

struct TCibleLien {
    enum Genre { Rien, Web, Fichier } Sorte = Rien;
    QString Cible; // the address or the path
};

TCibleLien CibleLien(const QString &Saisie);

// The largest file a link may name, in bytes (exclusive).
inline constexpr qint64 TailleMaxFichierLien = 120'000'000;

} // namespace produits
