/*
 * Turns the texts of a document line into exact decimals and flags. RemiseLigne yields the decimal
 * discount that TotalLigne takes, and a text that cannot be read ends in an exception rather than
 * a zero.
 */
#include "documents/line/line_amounts.h"

#include <stdexcept>


using namespace Qt::Literals::StringLiterals;

TDecimal RemiseLigne(const QString &Remise)
{
    QString t = Remise;
    t.remove(u' ');
    if (t.isEmpty())
        return {};
    const auto d = TDecimal::Lire(t);
    if (!d)
        throw std::invalid_argument("discount");
    return *d;
}

TMontant TotalLigne(const QString &Quantite, const QString &PrixUnitaire, const TDecimal &Remise)
{
    const auto q = TDecimal::Lire(Quantite);
    const auto p = TDecimal::Lire(PrixUnitaire);
    // MontantLigne runs only when both texts were read, so a bad quantity, a bad price and a total
    // it rejects all end in the same exception.
    const auto total = q && p ? MontantLigne(*q, *p, Remise) : std::nullopt;
    if (!total)
        throw std::invalid_argument("line amount");
    return *total;
}

QString AvertissementExoneration(const QString &RegimeExo, const QString &TexteTaux, const QString &DejaPasse)
{
    if (DejaPasse != u"N"_s || RegimeExo != u"51"_s)
        return u"N"_s;
    const QString t = TexteTaux.trimmed().toUpper();
    return t.contains(u'E') && t.contains(u'X') && t.contains(u'O') ? u"N"_s : u"Y"_s;
}

QString ConversionYNvers12(const QString &ValeurYN)
{
    if (ValeurYN == u"Y"_s)
        return u"1"_s;
    // An empty flag becomes "2", which converts back to "N", so a round trip does not restore the
    // empty text.
    return ValeurYN == u"N"_s || ValeurYN.isEmpty() ? u"2"_s : QString();
}

QString Conversion12versYN(const QString &Valeur12)
{
    if (Valeur12 == u"1"_s)
        return u"Y"_s;
    return Valeur12 == u"2"_s || Valeur12.isEmpty() ? u"N"_s : QString();
}
