#include "documents/line/line_amounts.h"

#include <cmath>
#include <stdexcept>

#include "documents/number_entry.h"

using namespace Qt::Literals::StringLiterals;

double FacteurRemise(const QString &Remise)
{
    QString t = Remise;
    t.remove(u' ');
    if (t.isEmpty() || t == u"0,00"_s || t == u"0"_s)
        return 1.0;
    double v = 0;
    if (!LireNombre(t, v))
        throw std::invalid_argument("discount");
    return (100.0 - v) / 100.0;
}

double TotalLigne(double Quantite, double PrixUnitaire, double Facteur)
{
    const long double brut = static_cast<long double>(Quantite) * PrixUnitaire * Facteur;
    return static_cast<double>(std::round(brut * 100.0L) / 100.0L);
}

int DecimalesPrixUnitaire(int Arrondis) { return Arrondis == 3 || Arrondis == 4 ? Arrondis : 2; }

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
    return ValeurYN == u"N"_s || ValeurYN.isEmpty() ? u"2"_s : QString();
}

QString Conversion12versYN(const QString &Valeur12)
{
    if (Valeur12 == u"1"_s)
        return u"Y"_s;
    return Valeur12 == u"2"_s || Valeur12.isEmpty() ? u"N"_s : QString();
}
