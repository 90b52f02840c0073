/*
 * Builds the INSERT for one TbCalcul row from ready-made SQL texts.
 */
#include "app/core/services/print_selection.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

QString calcul::Insertion(const TLigne &Valeurs)
{
    QStringList colonnes, valeurs;
    // Starts after TbCalc_IdLgn, whose entry is ignored; an empty entry elsewhere would leave a
    // gap between commas.
    for (int c = TbCalc_IdLgnB; c < NbColonnes; ++c) {
        colonnes << QString::fromLatin1(kColonnes[c]);
        valeurs << Valeurs[static_cast<std::size_t>(c)];
    }
    return u"INSERT INTO TbCalcul ( "_s + colonnes.join(u" , "_s) + u" ) VALUES ( "_s + valeurs.join(u',') + u")"_s;
}
