/*
 * Builds a receipt number from a year and a counter, and reads the counter back.
 */
#include "printing/receipt_number.h"

#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

QString NumeroRecuDon(const QString &Annee, int Compteur)
{
    return Annee + u" - "_s + TPrincipal::AddLeadingZeros(QString::number(Compteur), 4);
}

std::optional<int> CompteurRecuDon(const QString &Numero)
{
    const QString t = Numero.trimmed();
    const qsizetype tiret = t.lastIndexOf(u" - "_s);
    const QString compteur = tiret < 0 ? t : t.mid(tiret + 3).trimmed();
    if (compteur.isEmpty())
        return std::nullopt;
    // toInt alone would accept a sign: "2026 - -5" leaves "-5" here, which must not pass as a
    // counter.
    for (QChar c : compteur)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const int v = compteur.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
