/*
 * Holds the rules that the quick entry form applies to plain values, as free functions that keep
 * no state between calls, plus a small collector that gathers typed digits. The grid is a vector
 * of text rows: one function seeds it with filler rows, another finds the last row really in use,
 * and a third computes a row's total or the remark that explains what it lacks. Settings come from
 * the registry first and the database second. Most conversions answer bad input with an empty or
 * invalid value, whereas the line computation throws on a number it cannot read.
 */
#include "quickentry/entry_rules.h"

#include <stdexcept>
#include <utility>

#include "app/core/services/document_columns.h"
#include "app/core/services/document_number.h"
#include "app/core/values/money.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/sync/silent_abort.h"
#include "quickentry/amounts.h"

using namespace Qt::Literals::StringLiterals;

namespace saisierapide {

Lignes PreparationGrille(int Nombre)
{
    // Each row gets all its cells at once, so the columns can be assigned by index. Nombre must
    // not be negative, because it is converted to an unsigned size.
    Lignes l(static_cast<size_t>(Nombre), Ligne(kColonnes));
    for (int r = 0; r < Nombre; ++r) {
        Ligne &x = l[static_cast<size_t>(r)];
        // None of the columns seeded here is looked at by DernLigne_UtilsId, so a filler row still
        // counts as unused.
        x[ColTypLgn] = u"CS"_s;
        x[ColOdd] = u"5"_s;
        x[ColSeq] = u"1"_s;
        x[ColSerie] = QString::number(r + 1);
        x[ColIdModele] = u"0"_s;
        x[ColLibre] = u"3"_s;
    }
    return l;
}

int DernLigne_UtilsId(const Lignes &L, bool Ttc)
{
    // Only the price and total of the current basis count: with Ttc set, a row holding nothing but
    // a PU HT is not in use.
    const int colonnes[] = {ColIdPrdtExt, ColDesignation, ColQte,    ColTxtUnite, ColRemise,
                            Ttc ? ColPuTtc : ColPuHt, Ttc ? ColTotalTtc : ColTotalHt, ColCbxTva, ColIdStyle};
    // Searched from the end, so gaps are included: with rows 0 and 4 filled the result is 5. Cells
    // are not trimmed, and a single space makes a row used.
    for (int i = static_cast<int>(L.size()) - 1; i >= 0; --i)
        for (int c : colonnes)
            if (!L[static_cast<size_t>(i)].value(c).isEmpty())
                return i + 1;
    return 0;
}

QString AddLeadingZeros(const QString &Source, int Len)
{
    return Source.size() >= Len ? Source : QString(Len - Source.size(), u'0') + Source;
}

QString AddLeadingZerosDt(const QString &Source)
{
    if (Source.size() == 1)
        return u"0"_s + Source;
    // The empty result is a signal: it makes an assembled date too short, and DateDeAAAAMMJJ then
    // rejects it.
    return Source.size() == 2 ? Source : QString();
}

int CalculIncrtSiNvDOC(TPrincipal &P) { return NumeroNouveauDocument(P, u"TbLgFr"_s, u"TbDoss_IdDmrDoc1"_s); }

QString NumeroVisible(const QString &Avant, int Numero, const QString &Apres)
{
    // 42 is shown as "00042" between the two texts; 123456 keeps its six digits.
    return Avant + AddLeadingZeros(QString::number(Numero), 5) + Apres;
}

std::optional<TLibelles> LibellesFacture(int IdNommageAffNomDoc)
{
    // The position in the table is the wording's code, so entries must not be reordered. The texts
    // are built once, at the first call.
    static const TLibelles t[] = {
        {u"Création d'une facture."_s, u"Facture N°: "_s, u"Date de la facture"_s},
        {u"Création / Modification d'une facture Pro-Forma."_s, u"Facture N°: "_s, u"Date de la facture"_s},
        {u"Création / Modification d'une quittance de loyer."_s, u"Quittance N°: "_s, u"Date de la quittance"_s},
        {u"Création / Modification d'une quittance."_s, u"Quittance N°: "_s, u"Date de la quittance"_s},
        {u"Création / Modification d'une quittance de prime."_s, u"Quittance N°: "_s, u"Date de la quittance"_s},
        {u"Création / Modification d'un appel de cotisation."_s, u"Appel N°: "_s, u"Date de l'appel"_s},
        {u"Création / Modification d'un relevé de cotisation."_s, u"Relevé N°: "_s, u"Date du relevé"_s},
        {u"Création / Modification d'un avis de cotisation."_s, u"Avis N°: "_s, u"Date de l'avis"_s},
        {u"Création / Modification d'une note de débit."_s, u"Note N°: "_s, u"Date de la note de débit"_s},
        {u"Création / Modification d'une note d'honoraire."_s, u"Note N°: "_s, u"Date de la note"_s},
        {u"Création / Modification d'un appel de fonds."_s, u"Appel N°: "_s, u"Date de l'appel"_s},
        {u"Création / Modification d'un loyer."_s, u"Loyer N°: "_s, u"Date du loyer"_s},
        {u"Création / Modification d'une collecte de fonds."_s, u"Collecte N°: "_s, u"Date de la collecte"_s},
        {u"Création / Modification d'une note de frais."_s, u"Note de frais N°: "_s, u"Date de la note"_s},
        {u"Création / Modification d'une quittance."_s, u"Quittance N°: "_s, u"Date de la quittance"_s},
        {u"Création / Modification d'honoraires."_s, u"Honoraire N°: "_s, u"Date de l'honoraire"_s},
    };
    // The upper bound is the last index of the table above; change both together.
    if (IdNommageAffNomDoc < 0 || IdNommageAffNomDoc > 15)
        return std::nullopt;
    return t[IdNommageAffNomDoc];
}

QString NomTiers(int IdNommageTiers)
{
    switch (IdNommageTiers) {
    case 1: return u"locataire"_s;
    case 2: return u"membre"_s;
    case 3: return u"adhérent"_s;
    case 4: return u"sociétaire"_s;
    // Any other code, 0 included, means the ordinary customer.
    default: return u"client"_s;
    }
}

// Only "adhérent", code 3, starts with a vowel and needs "Cet". The trailing space lets the noun
// follow directly.
QString Demonstratif(int IdNommageTiers) { return IdNommageTiers == 3 ? u"Cet "_s : u"Ce "_s; }

QString LireReglage(TPrincipal &P, const QString &Registre, const QString &Colonne, const QString &Defaut)
{
    // An empty Registre skips the registry and goes straight to the column. An empty registry
    // value does not count as an answer either.
    if (!Registre.isEmpty() && ExisteRegistreDoss(Registre)) {
        const QString v = LectRegistreDoss(Registre);
        if (!v.isEmpty())
            return v;
    }
    try {
        // Colonne is placed in the query as it stands, so it must be a fixed column name. An empty
        // column is returned as empty; Defaut serves only for a read that fails.
        return P.InterroX(u"SELECT "_s + Colonne + u" FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s);
    } catch (const SilentAbort &) {
        return Defaut;
    } catch (const std::exception &) {
        return Defaut;
    }
}

std::optional<QDate> DateEcheance(const QDate &Document, const QString &Jours)
{
    bool ok = false;
    const int n = Jours.trimmed().toInt(&ok);
    if (!ok || !Document.isValid())
        return std::nullopt;
    // Calendar days: 31/01/2025 with "30" gives 02/03/2025. A negative term is accepted and moves
    // the date back.
    return Document.addDays(n);
}

QDate DateDeAAAAMMJJ(const QString &Texte)
{
    if (Texte.size() != 8)
        return {};
    // Checked one by one because toInt accepts a sign: "2024+1+5" also has eight characters and
    // would otherwise pass as 5 January.
    for (QChar c : Texte)
        if (!c.isDigit())
            return {};
    // QDate itself rejects impossible days such as 30 February.
    return QDate(Texte.left(4).toInt(), Texte.mid(4, 2).toInt(), Texte.mid(6, 2).toInt());
}

QString IntituleColonne(int Colonne)
{
    static const std::pair<int, const char16_t *> kIntitules[] = {
        {ColIdPrdtExt, u"Réf"},   {ColDesignation, u"Désignation"}, {ColQte, u"Quantité"},
        {ColTxtUnite, u"Unité"},  {ColRemise, u"Remise"},           {ColPuHt, u"PU HT"},
        {ColPuTtc, u"PU TTC"},    {ColTotalHt, u"Total HT"},        {ColTotalTtc, u"Total TTC"},
        {ColCbxTva, u"Taux Tva"}, {ColIdStyle, u"Style (facultatif)"}, {ColControleS, u"Remarques"}};
    for (const auto &[c, t] : kIntitules)
        if (c == Colonne)
            return QString::fromUtf16(t);
    // The remark column, 44, is found in the list above, since the work table's names serve only
    // below 44. Column 45 gives an empty text.
    return Colonne < 44 ? ColonnesLignes().at(Colonne) : QString();
}

QString NomStyle_ToCode(const QString &NmStyle)
{
    // The match is exact, without trimming; an unknown name gives an empty code.
    if (NmStyle == u"Titre"_s)
        return u"1"_s;
    if (NmStyle == u"Commentaire"_s)
        return u"2"_s;
    if (NmStyle == u"Neutre"_s)
        return u"3"_s;
    return {};
}

QString Code_ToNomStyle(const QString &CodeStyle)
{
    const QString c = CodeStyle.trimmed();
    if (c == u"1"_s)
        return u"Titre"_s;
    if (c == u"2"_s)
        return u"Commentaire"_s;
    if (c == u"3"_s)
        return u"Neutre"_s;
    return {};
}

TCalculLigne CalculerLigne(const QString &Qte, const QString &Prix, const QString &Remise, bool Ttc,
                           const QString &CodeTva, const QString &Designation)
{
    TCalculLigne r;
    // A discount that is no number counts as none.
    TDecimal remise;
    if (const auto d = TDecimal::Lire(Remise))
        remise = *d;
    // A blank quantity or price ends the computation before anything is converted. Total stays
    // unset, so the row keeps the total it had.
    if (Qte.trimmed().isEmpty()) {
        r.Remarque = u"Saisir Quantité."_s;
        return r;
    }
    if (Prix.trimmed().isEmpty()) {
        r.Remarque = Ttc ? u"Saisir PU TTC"_s : u"Saisir PU HT"_s;
        return r;
    }
    const auto q = TDecimal::Lire(Qte);
    const auto p = TDecimal::Lire(Prix);
    // The text is not blank here, so a failed conversion means unreadable input, not a missing
    // value.
    if (!q || !p)
        throw std::invalid_argument("line value");
    if (!p->EstNul()) {
        const auto total = MontantLigne(*q, *p, remise);
        if (!total)
            throw std::invalid_argument("line value");
        r.Total = total->Affiche();
    } else {
        // A zero price is judged by its spelling: these three forms set the total to "0,00", while
        // a plain "0" leaves the total as it was.
        const QString t = Prix.trimmed();
        if (t == u"0,00"_s || t == u"0,000"_s || t == u"0,0000"_s)
            r.Total = u"0,00"_s;
    }
    // These remarks come after the total, so a row without a VAT code still gets its amount. The
    // missing VAT takes precedence over an empty designation.
    if (CodeTva.trimmed().isEmpty())
        r.Remarque = u"Choisir Tva"_s;
    else if (Designation.isEmpty())
        r.Remarque = u"Désignation vide"_s;
    return r;
}

std::optional<QString> TCollecteurCodeBarre::ToucheRelachee(int Touche)
{
    // Qt gives the keypad's digits the main keyboard's key codes, with the
    // keypad modifier: both count alike.
    if (Touche < '0' || Touche > '9')
        return std::nullopt;
    // Digits add up until Vider() is called; other keys neither add nor reset. The first twelve
    // give nothing and the thirteenth gives the code. Without a reset, a fourteenth gives digits 2
    // to 14.
    FChiffres += QChar(Touche);
    if (FChiffres.size() < 13)
        return std::nullopt;
    return FChiffres.right(13);
}

} // namespace saisierapide
