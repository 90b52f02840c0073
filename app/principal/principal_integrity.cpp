// Checks run before a customer, supplier, product, family or lookup value is
// deleted, and before a name is given: the schema declares no references,
// so each check counts the rows that still use the value.

#include <stdexcept>

#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The document kinds that have lines: their party table (customers or
// suppliers), header table and lines table. Credit notes are invoice lines.
struct GenreDoc {
    // ControleIntegriteTiers filters on this name: "TbCLT" keeps the first three rows of kGenres,
    // "TbFR" the last three.
    const char *Tiers;
    // Counted only by ControleIntegriteValeursLngs, for TbMentionTva; the other checks that go
    // through kGenres count in Lignes.
    const char *Entete;
    const char *Lignes;
};
// The party, product and line value checks all loop over this table, so a row added here extends
// them together. A kind left out of it would simply not be counted.
constexpr GenreDoc kGenres[] = {
    {"TbCLT", "TbFre", "TbLgFr"}, {"TbCLT", "TbDev", "TbLgDev"},     {"TbCLT", "TbBdl", "TbLgBdl"},
    {"TbFR", "TbBdC", "TbLgBdC"}, {"TbFR", "TbReappro", "TbLgReappro"}, {"TbFR", "TbAchat", "TbLgAchat"},
};

// An unknown number gives the empty text on purpose: Controle turns a missing table name into a
// refusal instead of running a query.
QString TableTiers(int IntgTiers)
{
    if (IntgTiers == 1)
        return u"TbCLT"_s;
    if (IntgTiers == 2)
        return u"TbFR"_s;
    return {};
}

// A name compared under LIKE as typed: its wildcards are escaped with "!".
QString MotifExact(const QString &Value)
{
    QString m = Value;
    // The "!" must be doubled first, or the ones added before "%" and "_" would be doubled too.
    // "50%_A!" becomes "50%_A!!", then "50!%_A!!", then "50!%!_A!!".
    m.replace(u'!', u"!!"_s).replace(u'%', u"!%"_s).replace(u'_', u"!_"_s);
    return m;
}
// The leading space is needed: Controle appends this text directly after the closing parenthesis
// of the LIKE operand.
const QString kEchappement = u" ESCAPE '!'"_s;

// Column by key; the empty text for a key outside the list.
QString Colonne(const QString &Key, std::initializer_list<std::pair<QString, QString>> Columns)
{
    for (const auto &[key, column] : Columns)
        if (Key == key)
            return column;
    // The empty column makes Controle throw before it builds a statement, so an unknown key ends
    // as a refusal.
    return {};
}

} // namespace

// Runs one count per entry and folds the results into "Y" or "N". With Usage true, "Y" means that
// no row uses the value and it may be deleted; with Usage false, "Y" means that the name is
// already taken. An empty list counts as nothing found.
QString TPrincipal::Controle(bool Usage, const std::vector<Comptage> &Comptages, const QString &Message)
{
    bool trouve = false;
    try {
        for (const Comptage &c : Comptages) {
            // Thrown inside the try, so a missing designation takes the same path as a failed
            // query: message shown, answer on the refusing side.
            if (c.Table.isEmpty() || c.Column.isEmpty())
                throw std::invalid_argument("table ou colonne non désignée");
            // Both components are members shared by these checks: a result still open on them is
            // lost here, and tCurTable stays on the last table counted.
            tCurTable->Close();
            tCurTable->SetTableName(c.Table.toStdString());
            qQuery->Close();
            // UPPER on both sides makes the comparison ignore case. Only the value is quoted;
            // table, column and Extra go in as they are, so callers must build them from fixed
            // names, quoted values or numbers.
            qQuery->SetSQLText((u"SELECT COUNT(*) FROM "_s + c.Table + u" WHERE UPPER("_s + c.Column +
                                u") LIKE UPPER("_s + QuotedStr(c.Value) + u')' + c.Extra)
                                   .toStdString());
            qQuery->Open();
            const int count = EntierStrict(QString::fromStdString(qQuery->Fields(0).AsString()));
            qQuery->Close();
            // The count has been read before this test, so the remaining entries are still counted
            // after a hit, and a later failure still shows the message.
            trouve = trouve || count > 0;
        }
    } catch (const std::exception &) {
        // The failure may have come between Open and Close, so the shared query is closed before
        // the message is shown.
        qQuery->Close();
        ui::ShowMessage(Message);
        trouve = true; // deletion refused, name taken
    }
    // After a failure trouve is true, which gives "N" for a deletion and "Y" for a name: both stop
    // the caller from going on.
    return (Usage ? !trouve : trouve) ? u"Y"_s : u"N"_s;
}

QString TPrincipal::ControleIntegriteTiers(int IntgTiers, const QString &ValeurEnCtrl)
{
    std::vector<Comptage> comptages;
    const QString tiers = TableTiers(IntgTiers);
    // For IntgTiers 1 this queues TbLgFr, TbLgDev and TbLgBdl. For an unknown number it queues
    // entries without a table, because an empty list would make Controle answer "Y".
    for (const GenreDoc &g : kGenres)
        if (tiers.isEmpty() || tiers == QLatin1String(g.Tiers))
            comptages.push_back({tiers.isEmpty() ? QString() : QString::fromLatin1(g.Lignes),
                                 u"TbLg_NmIdCltFeur"_s, ValeurEnCtrl, {}});
    return Controle(true, comptages, u"Contrôle integrité erroné Tiers Intgr - Suppression impossible"_s);
}

QString TPrincipal::ControleNmExisteDejaTiers(int IntgTiers, const QString &ValeurEnCtrl, const QString &IdExclu)
{
    // The ESCAPE clause belongs to the LIKE and must precede the AND. For party 1, name "A_B" and
    // id "7", the condition ends LIKE UPPER('A!_B') ESCAPE '!' AND TbDCF_NmIdCltFr <> 7, so a
    // record being edited doesn't clash with its own name.
    QString extra = kEchappement;
    if (!IdExclu.isEmpty())
        extra += u" AND TbDCF_NmIdCltFr <> "_s + QString::number(EntierStrict(IdExclu));
    return Controle(false, {{TableTiers(IntgTiers), u"TbDCF_Nom"_s, MotifExact(ValeurEnCtrl), extra}},
                    u"Contrôle integrité erroné Nm Tiers - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegritePmtEtEchTiers(const QString &ValeurEnCtrl, const QString &TbEchOuModePmt)
{
    // TbEchOuModePmt picks the column, which has the same name in both party tables; another key
    // leaves it empty and the answer is "N".
    const QString column =
        Colonne(TbEchOuModePmt, {{u"TbEch"_s, u"TbDCF_Ech_Rglt"_s}, {u"TbModPmt"_s, u"TbDCF_Mode_Rglt"_s}});
    return Controle(true, {{u"TbCLT"_s, column, ValeurEnCtrl, {}}, {u"TbFR"_s, column, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erroné Civilite Tiers - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteCiviliteAdr(const QString &ValeurEnCtrl)
{
    return Controle(true, {{u"TbAdr"_s, u"TbAdr_Civilite"_s, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erroné Civilite Adr - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteCiviliteTiers(const QString &ValeurEnCtrl)
{
    return Controle(true,
                    {{u"TbCLT"_s, u"TbDCF_Civilite"_s, ValeurEnCtrl, {}},
                     {u"TbFR"_s, u"TbDCF_Civilite"_s, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erroné Civilite Tiers - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteCiviliteGlobal(const QString &ValeurEnCtrl)
{
    // Each part reports its own failure, answering "N".
    if (ControleIntegriteCiviliteAdr(ValeurEnCtrl) != u"Y"_s)
        return u"N"_s;
    return ControleIntegriteCiviliteTiers(ValeurEnCtrl);
}

QString TPrincipal::ControleIntegriteProduits(const QString &StrProduitNrm, const QString &StrProduitInt,
                                              const QString &StrProduitExt)
{
    std::vector<Comptage> comptages;
    // Three counts for each of the six kinds, 18 in all; a single line found under one of the
    // three identifiers is enough to refuse.
    for (const GenreDoc &g : kGenres) {
        const QString lignes = QString::fromLatin1(g.Lignes);
        comptages.push_back({lignes, u"TbLg_NmIdPrdt"_s, StrProduitNrm, {}});
        comptages.push_back({lignes, u"TbLg_IdPrdtInt"_s, StrProduitInt, {}});
        comptages.push_back({lignes, u"TbLg_IdPrdtExt"_s, StrProduitExt, {}});
    }
    return Controle(true, comptages, u"Contrôle integrité erroné Produits Intgr - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteProduitsSimple(const QString &StrProduitNrm)
{
    std::vector<Comptage> comptages;
    for (const GenreDoc &g : kGenres)
        comptages.push_back({QString::fromLatin1(g.Lignes), u"TbLg_NmIdPrdt"_s, StrProduitNrm, {}});
    return Controle(true, comptages, u"Contrôle integrité erroné Prdt - Suppression impossible"_s);
}

QString TPrincipal::ControleNmExisteDejaPrdts(const QString &ValeurEnCtrl)
{
    return Controle(false, {{u"TbPrdt"_s, u"TbPrdt_Designation"_s, MotifExact(ValeurEnCtrl), kEchappement}},
                    u"Contrôle integrité erroné Nm Prdt - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteValeursLngs(const QString &StrTableCtrl, const QString &ValeurEnCtrl,
                                                 const QString &ScdeValCtlTx)
{
    std::vector<Comptage> comptages;
    if (StrTableCtrl == u"TbMentionTva"_s) {
        // Documents keep their VAT mention in the header, not on the lines.
        for (const GenreDoc &g : kGenres)
            comptages.push_back({QString::fromLatin1(g.Entete), u"TbDoc_CodeMentionTva"_s, ValeurEnCtrl, {}});
    } else {
        QString column, extra;
        // Without a second value the table name alone picks the column. With one, only TbGestTva
        // has a column; another table keeps it empty and is refused.
        if (ScdeValCtlTx.isEmpty()) {
            column = Colonne(StrTableCtrl, {{u"TbModPmt"_s, u"TbLg_CodePmt"_s},
                                            {u"TbEch"_s, u"TbLg_CodeEch"_s},
                                            {u"TbUnite"_s, u"TbLg_IdUnite"_s},
                                            {u"TbCpteCpta"_s, u"TbLg_IdCpta"_s},
                                            {u"TbGestTva"_s, u"TbLg_Tva_NmTb"_s}});
        } else if (StrTableCtrl == u"TbGestTva"_s) {
            column = u"TbLg_Tva_NmTb"_s;
            // Both conditions apply to the same line: the VAT table name must match and so must
            // the code within it, so lines using another code of that table don't block the
            // deletion.
            extra = u" AND TbLg_Code_Tva = "_s + QuotedStr(ScdeValCtlTx);
        }
        for (const GenreDoc &g : kGenres)
            comptages.push_back({QString::fromLatin1(g.Lignes), column, ValeurEnCtrl, extra});
    }
    return Controle(true, comptages, u"Contrôle integrité erroné Tb Div - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteValeursPrdts(const QString &StrTableCtrl, const QString &ValeurEnCtrl)
{
    const QString column =
        Colonne(StrTableCtrl, {{u"TbMentionTva"_s, u"TbPrdt_Tva"_s}, {u"TbUnite"_s, u"TbPrdt_Unite"_s}});
    return Controle(true, {{u"TbPrdt"_s, column, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erroné Prdt Int- Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteTiersFeurPrdts(const QString &ValeurEnCtrl)
{
    return Controle(true, {{u"TbPrdt"_s, u"TbPrdt_NmIdFr"_s, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erroné Tiers-Prdts - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteFamSFamPrdts(const QString &StrTableCtrl, const QString &ValeurEnCtrl)
{
    const QString column = Colonne(
        StrTableCtrl, {{u"TbFamPrdt"_s, u"TbPrdt_Famille_Prdt"_s}, {u"TbSFamPrdt"_s, u"TbPrdt_SsFamPrdt"_s}});
    return Controle(true, {{u"TbPrdt"_s, column, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erroné F Sf Prdt - Suppression impossible"_s);
}

QString TPrincipal::ControleIntegriteFamSiFamLieeAvecSFam(const QString &ValeurEnCtrl)
{
    // Here the rows that use the value are sub-families: ValInt is compared with the family's
    // value, and one match keeps the family.
    return Controle(true, {{u"TbSFamPrdt"_s, u"ValInt"_s, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erroné Fam dans Sfam et suppr Fam - Suppression impossible"_s);
}

QString TPrincipal::ControleNmExisteDejaFam(const QString &ValeurEnCtrl)
{
    // Usage is false, so "Y" means that a family already bears this designation, whatever its
    // case, or that the count failed.
    return Controle(false, {{u"TbFamPrdt"_s, u"Designation"_s, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erroné Nm Fam - Suppression impossible"_s);
}

QString TPrincipal::ControleNmExisteDejaSousFam(const QString &ValeurEnCtrl)
{
    return Controle(false, {{u"TbSFamPrdt"_s, u"Designation"_s, ValeurEnCtrl, {}}},
                    u"Contrôle integrité erronné Nm Sfam - Suppression impossible"_s);
}
