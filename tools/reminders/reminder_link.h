#pragma once
// What a reminder's stored link is, for the reading page: a web address
// opens on a click, a local file on a click and a question naming it, a
// program never.

#include <QString>
#include <QUrl>

enum class TLienRappel { Aucun, Web, Fichier, Programme };

TLienRappel ClasserLien(const QString &Lien);
// The address a web link opens.
QUrl AdresseLien(const QString &Lien);
