/*
 * Composes the headings, the period condition and the SQL text of a statistic from the selection
 * alone, without touching the database. The form passes the same selection to PresentationStat,
 * StatSurLignes, StatParLigneDeCharge and RequeteStat, so these must agree on each combination of
 * type and scopes. Each statement returns five columns in the order of the grid, and an empty text
 * means that the combination is not offered.
 */
#include "tools/statistics/stat_queries.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using P = TStatPortee;

// The designation heading: "Désignation " and the words of the scope.
QString Designation(const TStatChoix &C)
{
    // PresentationStat calls this only for combinations it has not settled itself. The wording
    // names what the rows list, or the single chosen item.
    const bool achats = C.Type == TStatType::Achats;
    if (C.Tiers == P::Choix && C.Produits == P::Global)
        return u"Désignation "_s + (achats ? u"fournisseur"_s : u"client"_s);
    // Tested before the product choice: all parties for one chosen product is still a list of
    // parties, so the heading is "client(s)" and not "produit".
    if (C.Tiers == P::Detail && C.Produits != P::Detail)
        return u"Désignation "_s + (achats ? u"fournisseur(s)"_s : u"client(s)"_s);
    if (C.Produits == P::Choix)
        return u"Désignation produit"_s;
    return u"Désignation produit(s)"_s;
}

// The party's name and the product's designation, as a sub-select named Nom.
QString NomTiers(const QString &TableTiers)
{
    // The statement around it must name its line table T1, and the grouping clauses sort by the
    // alias "Nom" given here.
    return u"(SELECT T2.TbDCF_Nom FROM "_s + TableTiers +
           u" T2 WHERE T2.TbDCF_NmIdCltFr = T1.TbLg_NmIdCltFeur) As \"Nom\""_s;
}
QString NomProduit()
{
    return u"(SELECT T2.TbPrdt_Designation FROM TbPrdt T2 WHERE T2.TbPrdt_NmIdPrdt = T1.TbLg_NmIdPrdt) As \"Nom\""_s;
}

} // namespace

// Gives the document, line and party tables of a type. VAT has a single table in both places, and
// sales leave the switch for the last return, which also gives every path a result.
TStatTables TablesStat(TStatType Type)
{
    switch (Type) {
    case TStatType::Achats:
        return {u"TbAchat"_s, u"TbLgAchat"_s, u"TbFR"_s};
    case TStatType::TvaVentes:
        return {u"TbTvaVteRepart"_s, u"TbTvaVteRepart"_s, u"TbCLT"_s};
    case TStatType::Ventes:
        break;
    }
    return {u"TbFre"_s, u"TbLgFr"_s, u"TbCLT"_s};
}

TStatPresentation PresentationStat(const TStatChoix &C)
{
    const QString qte = u"Qté pr infos (*)"_s;
    const bool achats = C.Type == TStatType::Achats;
    TStatPresentation p;
    // These flags reflect the scope only; the form also looks at the type and at whether the
    // combos hold entries.
    p.CbxTiers = C.Tiers == P::Choix;
    p.CbxProduits = C.Produits == P::Choix;
    if (C.Tiers == P::Global && C.Produits == P::Global) {
        if (C.Type == TStatType::TvaVentes)
            p.Entetes = {u"Ligne / Taux"_s, u"Code Ligne"_s,
                         u"Chiffre d'affaire HT global par taux sur la période concernée"_s,
                         u"Total HT par taux"_s, u"Total TVA par taux"_s};
        else if (achats)
            p.Entetes = {u"Sans Réf."_s, u"Sans Réf."_s, u"Chiffre d'affaire TTC global sur la période concernée"_s,
                         u"CA TTC"_s, qte};
        else
            p.Entetes = {u"Sans Réf."_s, u"Sans Réf."_s, u"Chiffre d'affaire total global sur la période concernée"_s,
                         u"CA HT"_s, qte};
        return p;
    }
    if (C.Tiers == P::Choix && C.Produits == P::Choix) {
        p.Entetes = {u"Sans Réf."_s, u"sans Réf."_s,
                     u"Chiffre d'affaire tiers et produits sélectionnés global sur la période concernée"_s,
                     u"CA HT"_s, qte};
        return p;
    }
    if (C.Tiers == P::Detail && C.Produits == P::Detail) {
        p.Entetes = {u"Réf."_s, u"Réf."_s, u"Désignation"_s, u"CA HT"_s, qte};
        return p;
    }
    // Purchases change the amount heading: global by product shows TTC, while the detail by charge
    // row says "HT et TVA" because LigneDeCharge has rows for both charges and VAT.
    QString montant = u"CA HT"_s;
    if (achats && C.Produits == P::Global)
        montant = u"CA TTC"_s;
    else if (achats && C.Produits == P::Detail)
        montant = u"CA HT et TVA"_s;
    p.Entetes = {u"Réf."_s, u"Réf."_s, Designation(C), montant, qte};
    return p;
}

// Must mirror the FROM of RequeteStat: VAT and the overall sales total read the document table,
// the rest the lines. A mismatch would put TbDoc_ columns into a statement on a line table, or the
// reverse.
bool StatSurLignes(const TStatChoix &C)
{
    if (C.Type == TStatType::TvaVentes)
        return false;
    return !(C.Type == TStatType::Ventes && C.Tiers == P::Global && C.Produits == P::Global);
}

// Tells the grid that the third field is a charge row number to be replaced by its wording.
bool StatParLigneDeCharge(const TStatChoix &C)
{
    return C.Type == TStatType::Achats && C.Produits == P::Detail;
}

// Returns the bare condition, without WHERE or AND, which RequeteStat adds. Year 2024 and month 3
// on lines give "TbLg_Annee = 2024 AND TbLg_IdMois = 3". The year is inserted as it stands,
// unquoted, so it must be a number in text form.
QString ConditionPeriodeStat(const TStatPeriodeChoix &T, bool Lignes)
{
    const QString annee = Lignes ? u"TbLg_Annee = "_s : u"TbDoc_DateAnnee = "_s;
    const QString iso = Lignes ? u"TbLg_DateIsoFmt"_s : u"TbDoc_DateIsoFmt"_s;
    switch (T.Periode) {
    case TStatPeriode::Mensuel:
        if (T.Annee.isEmpty() || T.Mois <= 0)
            return {};
        return annee + T.Annee + (Lignes ? u" AND TbLg_IdMois = "_s : u" AND TbDoc_DateMois = "_s) +
               QString::number(T.Mois);
    case TStatPeriode::Hebdomadaire:
        if (T.Annee.isEmpty() || T.Semaine <= 0)
            return {};
        return annee + T.Annee + (Lignes ? u" AND TbLg_IdSemaine = "_s : u" AND TbDoc_IdSemaine = "_s) +
               QString::number(T.Semaine);
    case TStatPeriode::Annuel:
        if (T.Annee.isEmpty())
            return {};
        return annee + T.Annee;
    case TStatPeriode::Journalier:
        if (T.Date.isEmpty())
            return {};
        return iso + u" = '"_s + T.Date + u"'"_s;
    case TStatPeriode::ChoixDates:
        if (T.DateDu.isEmpty() || T.DateAu.isEmpty())
            return {};
        // BETWEEN includes both bounds, so documents of the first and of the last day count.
        return iso + u" BETWEEN '"_s + T.DateDu + u"' AND '"_s + T.DateAu + u"'"_s;
    }
    return {};
}

// Picks one statement by type, party scope and product scope, and joins it from shared pieces
// whose leading and trailing blanks matter.
QString RequeteStat(const TStatChoix &C, const QString &Periode)
{
    const TStatTables t = TablesStat(C.Type);
    const bool achats = C.Type == TStatType::Achats;
    const QString tiers = QString::number(C.IdTiers);
    const QString produit = QString::number(C.IdProduit);
    // Two forms of the same condition: this one for statements without a filter of their own, the
    // next for those that already have a WHERE. For "TbLg_Annee = 2024" they give " WHERE
    // TbLg_Annee = 2024" and " AND TbLg_Annee = 2024"; both are empty without a period.
    const QString ou = Periode.isEmpty() ? QString() : u" WHERE "_s + Periode;
    const QString et = Periode.isEmpty() ? QString() : u" AND "_s + Periode;
    const QString parTiers = u" GROUP BY TbLg_NmIdCltFeur ORDER BY \"Nom\" ASC"_s;
    const QString parProduit = u" GROUP BY TbLg_NmIdPrdt ORDER BY \"Nom\" ASC"_s;
    const QString parSerie = u" GROUP BY TbLg_Position_Serie ORDER BY \"TbLg_Position_Serie\" ASC"_s;
    // Starts with a comma and ends with FROM, so it follows the third column directly and a table
    // name must come next.
    const QString sommes = u", SUM(TbLg_Total_HT), SUM(TbLg_Qte) FROM "_s;

    // VAT is settled before the scopes are looked at, as it has one statement only, with one row
    // per code of table and line.
    if (C.Type == TStatType::TvaVentes) {
        if (C.Tiers != P::Global || C.Produits != P::Global)
            return {};
        return u"SELECT UPPER('Détail total tva') , T1.TbDoc_CodeTable_CodeLigne, (SELECT T2.TbCorresp_IntituleLigne "
               u"FROM TbCorrespTvaCdTableCdLng T2 WHERE T2.TbCorresp_CodeTableCodeLigne = "
               u"T1.TbDoc_CodeTable_CodeLigne) As \"Nom\", sum(TbDoc_Total_Ht), SUM(TbDoc_Total_Tva)FROM "_s +
               t.Entete + u" T1 "_s + ou + u" GROUP BY TbDoc_CodeTable_CodeLigne ORDER BY \"Nom\" ASC"_s;
    }
    if (achats && C.Produits == P::Choix)
        return {};

    switch (C.Tiers) {
    case P::Global:
        switch (C.Produits) {
        case P::Global:
            // The overall totals have no quantity, so a constant expression fills the fifth column
            // the grid expects. Purchases sum the lines, sales the documents.
            if (achats)
                return u"SELECT UPPER(\"o\"), UPPER(\"o\"), UPPER(\"ca global TTC\"), SUM(TbLg_Total_HT), "
                       u"POSITION('ABC','ABXCDEFG') FROM "_s +
                       t.Lignes + ou;
            return u"SELECT UPPER(\"o\"), UPPER(\"o\"), UPPER(\"ca global HT\"), SUM(TbDoc_Total_Ht), "
                   u"POSITION('ABC','ABXCDEFG') FROM "_s +
                   t.Entete + ou;
        case P::Detail:
            // The third column is the charge row number, not a name. ChargerGrille translates it,
            // because StatParLigneDeCharge is true for this combination.
            if (achats)
                return u"SELECT UPPER('Achats HT'), UPPER('TOTAL'), T1.TbLg_Position_Serie, SUM(TbLg_Total_HT), "
                       u"SUM(TbLg_Total_HT) FROM "_s +
                       t.Lignes + u" T1 "_s + ou + parSerie;
            return u"SELECT UPPER('Ca global ht'), T1.TbLg_NmIdPrdt, "_s + NomProduit() + sommes + t.Lignes +
                   u" T1 "_s + ou + parProduit;
        // No GROUP BY, hence exactly one row. If no line matches, the sums are NULL and the grid
        // shows blank amounts.
        case P::Choix:
            return u"SELECT UPPER(\"o\"), UPPER(\"o\"), UPPER(\"Ca global\")"_s + sommes + t.Lignes +
                   u" WHERE TbLg_NmIdPrdt = "_s + produit + et;
        }
        break;
    case P::Detail:
        switch (C.Produits) {
        case P::Global:
            return u"SELECT UPPER('"_s + (achats ? u"Ca global TTC"_s : u"Ca global ht"_s) +
                   u"'), T1.TbLg_NmIdCltFeur, "_s + NomTiers(t.Tiers) + sommes + t.Lignes + u" T1 "_s + ou +
                   parTiers;
        case P::Detail:
            return {};
        // The product filter takes the WHERE, so the period has to follow as AND and the grouping
        // comes last.
        case P::Choix:
            return u"SELECT UPPER('ca global ht'), T1.TbLg_NmIdCltFeur, "_s + NomTiers(t.Tiers) + sommes + t.Lignes +
                   u" T1 WHERE TbLg_NmIdPrdt = "_s + produit + et + parTiers;
        }
        break;
    case P::Choix:
        switch (C.Produits) {
        case P::Global:
            return u"SELECT UPPER(\"o\"), UPPER(\"o\"), UPPER(\""_s + (achats ? u"ca global TTC"_s : u"ca global"_s) +
                   u"\")"_s + sommes + t.Lignes + u" WHERE TbLg_NmIdCltFeur = "_s + tiers + et;
        case P::Detail:
            // Same charge rows as for all suppliers, limited to one. The row number also fills the
            // second and fifth columns.
            if (achats)
                return u"SELECT UPPER('Total ht ou total tva'), T1.TbLg_Position_Serie, T1.TbLg_Position_Serie, "
                       u"SUM(TbLg_Total_HT), T1.TbLg_Position_Serie FROM "_s +
                       t.Lignes + u" T1 WHERE TbLg_NmIdCltFeur = "_s + tiers + et + parSerie;
            return u"SELECT UPPER('Ca global ht'), T1.TbLg_NmIdPrdt, "_s + NomProduit() + sommes + t.Lignes +
                   u" T1 WHERE TbLg_NmIdCltFeur = "_s + tiers + et + parProduit;
        case P::Choix:
            return u"SELECT UPPER(\"o\"), UPPER(\"o\"), UPPER(\"ca global\")"_s + sommes + t.Lignes +
                   u" WHERE TbLg_NmIdCltFeur = "_s + tiers + u" AND TbLg_NmIdPrdt = "_s + produit + et;
        }
        break;
    }
    // Reached only if a scope matches no case; the empty text is then treated as a refused
    // combination.
    return {};
}

// Charge rows count from 1 and the list from 0: 1 is "TVA Taux Normal", 24 the last entry. For 0
// or 25 the result is empty and the caller keeps the number.
QString LigneDeCharge(int Numero)
{
    // The position is the meaning: an entry inserted in the middle would shift the wording of
    // every later row number. The list is built once, at the first call.
    static const QStringList lignes{
        u"TVA Taux Normal"_s,          u"TVA Taux Intermédiaire"_s,   u"TVA Taux Réduit"_s,
        u"Achat de marchandises"_s,    u"Achat de produits finis"_s,  u"Achat de matières premières"_s,
        u"Eau, électricité"_s,         u"Entretien bâtiment"_s,       u"Entretien véhicules"_s,
        u"Carburant"_s,                u"Transport Ventes"_s,         u"Transport Achats"_s,
        u"Crédit-bail"_s,              u"Location véhicules"_s,       u"Location matériel divers"_s,
        u"Location bâtiment"_s,        u"Maintenance"_s,              u"Assurances"_s,
        u"Honoraires"_s,               u"Missions"_s,                 u"Réceptions"_s,
        u"Autres Charges ou Taxes"_s,  u"[Rapide] Total charges HT"_s, u"[Rapide] Total TVA"_s};
    return Numero >= 1 && Numero <= lignes.size() ? lignes.at(Numero - 1) : QString();
}

// Stands in the grid for an empty designation, such as a party or product number whose name the
// sub-select did not find.
QString DesignationAbsente() { return u" - Non determiné ou renseigné dans la base - Détail impossible - "_s; }
