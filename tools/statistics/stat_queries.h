#pragma once
// The statistics of sales, purchases and VAT on sales: which tables each
// reads, the headings and combo states of each scope, and the one aggregate
// statement of each combination, built as text over the period condition.
// Nothing here touches a widget or the database.

#include <QString>
#include <array>

enum class TStatType { Ventes, Achats, TvaVentes };
// The scope of the third parties and of the products: "TOUS - GLOBAL",
// "TOUS - DETAIL", "CHOIX".
enum class TStatPortee { Global, Detail, Choix };
// The period tabs, by index: ChoixPageNGPal.
enum class TStatPeriode { Mensuel = 0, Hebdomadaire = 1, Annuel = 2, Journalier = 3, ChoixDates = 4 };

struct TStatTables {
    QString Entete, Lignes, Tiers;
};
TStatTables TablesStat(TStatType Type);

struct TStatChoix {
    TStatType Type = TStatType::Ventes;
    TStatPortee Tiers = TStatPortee::Global;
    TStatPortee Produits = TStatPortee::Global;
    int IdTiers = 0;
    int IdProduit = 0;
};

// The five column headings and whether the party and product combos are
// enabled, for a combination.
struct TStatPresentation {
    std::array<QString, 5> Entetes;
    bool CbxTiers = false;
    bool CbxProduits = false;
};
TStatPresentation PresentationStat(const TStatChoix &Choix);

// Whether the statement reads the lines table (line columns in the period
// condition) or the header table (document columns).
bool StatSurLignes(const TStatChoix &Choix);
// Whether column 2 shows the label of a purchase charge row.
bool StatParLigneDeCharge(const TStatChoix &Choix);

// The period as the tabs give it. Dates are in the program's short date
// format, "dd/mm/yyyy".
struct TStatPeriodeChoix {
    TStatPeriode Periode = TStatPeriode::Mensuel;
    QString Annee;
    int Mois = 0;
    int Semaine = 0;
    QString Date, DateDu, DateAu;
};
// The condition on the period, without its " WHERE " or " AND ", on the
// document or the line columns; empty when a value it needs is missing.
QString ConditionPeriodeStat(const TStatPeriodeChoix &Periode, bool Lignes);

// The statement of a combination with its period condition (which may be
// empty); empty for the combinations that have none ("TOUS - DETAIL" on both
// sides, or a scope the type does not offer).
QString RequeteStat(const TStatChoix &Choix, const QString &Periode);

// The labels of the purchase charge rows, numbered from 1 to 24; empty for
// another number.
QString LigneDeCharge(int Numero);
// The text column 2 shows for an empty designation.
QString DesignationAbsente();
