/*
 * Creates, extends and deletes VAT rate series, keeping the register TbGestTva in step with one
 * table per series, and moves the flags that mark a default rate or a series' role. Structural
 * changes and row inserts go through Executer, which uses the query and current table shared
 * through P, while single-column updates go through P.MajValeurX. Creation makes the table before
 * its register row, and deletion removes the row before the table, so the register does not name a
 * table that is yet to be created or already dropped. The label helpers at the end work on text
 * alone.
 */
#include "tools/vat_series/vat_series_rules.h"

#include <QStringList>
#include <stdexcept>

#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Closes P.tCurTable and leaves it pointing at Table before running the statement on P.qQuery.
// Callers cannot count on tCurTable staying open or keeping its table name across a call.
void Executer(TPrincipal &P, const QString &Table, const QString &Sql)
{
    P.tCurTable->Close();
    P.tCurTable->SetTableName(Table.toStdString());
    ExecuterEtFermer(*P.qQuery, TrimSql(Sql).toStdString());
}

// The order is binding: InsertionTaux inserts without a column list, so its sixteen values must
// match these sixteen columns one for one. A column added or moved here needs the same change
// there.
const char *const kColonnesSerie[] = {
    "TbTva_Id AUTOINC",         "TbTva_StrId VARCHAR(3)",         "TbTva_NomTable VARCHAR(8)",
    "TbTva_Nom VARCHAR(30)",    "TbTva_NomCrt VARCHAR(15)",       "TbTva_Taux FLOAT",
    "TbTva_BaseT VARCHAR(6)",   "TbTva_BaseR VARCHAR(6)",         "TbTva_VisibleYN VARCHAR(1)",
    "TbTva_BloqueYN VARCHAR(1)", "TbTva_TvaParDefautYN VARCHAR(1)", "TbTva_TvaParDefautIdLg INTEGER",
    "TbTva_Taux1K INTEGER",     "TbTva_DiversA VARCHAR(6)",       "TbTva_DateCreat DATE",
    "TbTva_Rmque VARCHAR(30)"};

// Pads to three digits without cutting longer numbers: 7 gives "007", so series 7 is named
// "TbTva007", which fills the VARCHAR(8) column exactly.
QString Trois(int N) { return u"%1"_s.arg(N, 3, 10, QChar(u'0')); }

// A rate row as the form creates it.
QString InsertionTaux(const QString &Table, int Code, const QString &Nom, const QString &NomCrt,
                      bool Defaut)
{
    // The code is written explicitly although the column is AUTOINC, so the caller decides it.
    // Code 1 in TbTva003 starts with 1, '001', 'TbTva003'; the rate itself starts at 0.
    return u"INSERT INTO "_s + Table + u" values ("_s + QString::number(Code) + u", "_s +
           QuotedStr(Trois(Code)) + u", "_s + QuotedStr(Table) + u", "_s + QuotedStr(Nom) + u", "_s +
           QuotedStr(NomCrt) + u", 0, 'CAHT', NULL, 'Y', 'N', "_s + QuotedStr(Defaut ? u"Y"_s : u"N"_s) +
           u", 1, 0, NULL, NULL, NULL)"_s;
}

} // namespace

bool EstRepereSerieTva(const QString &Text)
{
    // The comparison is exact, including the leading space of CliquezPourCreer, so text trimmed
    // beforehand would no longer match that placeholder.
    return Text.isEmpty() || Text == serietva::CliquezPourCreer || Text == serietva::NonDetermine ||
           Text == serietva::Erreur;
}

QString NomTableSerieTva(int IdSerie) { return u"TbTva"_s + Trois(IdSerie); }

int CreerSerieTva(TPrincipal &P)
{
    const QString max = P.InterroX(u"select Max(TbTva_IdSerieTva) As \"NmFr\" From TbGestTva"_s);
    // With 4 as the highest number the next is 5, and gaps below are not refilled. Once the
    // highest series is deleted, its number is given out again.
    const int id = max.isEmpty() ? 1 : EntierStrict(max) + 1;
    const QString table = NomTableSerieTva(id);
    QStringList colonnes;
    for (const char *c : kColonnesSerie)
        colonnes << QString::fromLatin1(c);

    // The engine creates and drops tables outside transactions: the rows go in
    // one, and a failure drops the table again.
    Executer(P, table, u"CREATE TABLE "_s + table + u" ("_s + colonnes.join(u", "_s) + u" )"_s);
    // The try begins after CREATE TABLE on purpose: if the creation itself fails, for instance
    // because the table already exists, the handler must not drop a table this call did not make.
    try {
        // Declared inside the try so that unwinding destroys the guard before the handler runs;
        // the DROP then happens outside the transaction.
        TKLDTransactionGuard transaction(*P.KLDDatabase1);
        Executer(P, table, InsertionTaux(table, 0, u"Exoneration"_s, u"Exo."_s, false));
        Executer(P, table, InsertionTaux(table, 1, u"Taux normal"_s, u"Taux"_s, true));
        Executer(P, table, InsertionTaux(table, 2, u"Taux reduit"_s, u"Taux"_s, false));
        Executer(P, table, InsertionTaux(table, 3, u"Taux intermediaire"_s, u"Taux"_s, false));
        // The values follow the column list of the INSERT by position, eighteen in all: three
        // here, three empty, two flags, then ten empty.
        QStringList valeurs{QuotedStr(QString::number(id)), QuotedStr(QString()), QuotedStr(table)};
        for (int i = 0; i < 3; ++i)
            valeurs << QuotedStr(QString());
        // Both flags start at "N": a new series is neither in force nor scheduled until
        // DeplacerDrapeauSerieTva marks it.
        valeurs << QuotedStr(u"N"_s) << QuotedStr(u"N"_s);
        for (int i = 0; i < 10; ++i)
            valeurs << QuotedStr(QString());
        Executer(P, u"TbGestTva"_s,
                 u"INSERT INTO TbGestTva ( TbTva_IdSerieTva , TbTva_StrId , TbTva_NomTable ,  TbTva_Rmque , "
                 "TbTva_DateCreation ,  TbTva_DateFinServ , TbTva_AncienActuelYN ,  TbTva_FuturChgtTxYN , "
                 "TbTva_JourChgt ,  TbTva_MoisChgt , TbTva_AnneeChgt ,  TbTva_DateBascultChgt , "
                 "TbTva_LimiteJoursChgt ,  TbTva_DateIsoChgt , TbTva_DateIsoStrChgt ,  TbTva_DateIsoBasc , "
                 "TbTva_DateIsoStrBasc ,  TbTva_TvaParDefautLigne  ) VALUES ( "_s +
                     valeurs.join(u" , "_s) + u" )"_s);
        transaction.Commit();
    } catch (...) {
        Executer(P, table, u"DROP TABLE "_s + table);
        throw;
    }
    return id;
}

int AjouterTauxSerieTva(TPrincipal &P, const QString &Table)
{
    const QString table = SerieTvaSure(*P.qQueryX, Table);
    const QString max = P.InterroX(u"select Max(TbTva_Id) As \"NmIdTva\" From "_s + table);
    // A series holding only its four initial rates, codes 0 to 3, gets code 4. The new row is not
    // flagged as default, so the existing default stays.
    const int code = max.isEmpty() ? 1 : EntierStrict(max) + 1;
    Executer(P, table, InsertionTaux(table, code, u"Taux [nouveau]"_s, u"Taux"_s, false));
    return code;
}

void SupprimerSerieTva(TPrincipal &P, const QString &IdSerie, const QString &Table)
{
    // Passing through an integer gives the plain decimal form that CreerSerieTva stores, so the
    // quoted comparison matches.
    const QString id = QString::number(EntierStrict(IdSerie));
    const QString table = SerieTvaSure(*P.qQueryX, Table);
    // The rows first, together; the table, which no statement reads once the
    // register no longer names it, after them (outside a transaction).
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    Executer(P, u"TbGestTva"_s, u"DELETE FROM TbGestTva WHERE TbTva_IdSerieTva = "_s + QuotedStr(id));
    // These rows must go too, since CreerSerieTva may reuse the number: a new series 5 would
    // otherwise pick up the labels of the deleted one.
    Executer(P, u"TbCorrespTvaCdTableCdLng"_s,
             u"DELETE FROM TbCorrespTvaCdTableCdLng WHERE TbCorresp_CodeTable = "_s + QuotedStr(id));
    transaction.Commit();
    P.tCurTable->Close();
    // TbGestTva is passed as the table so that tCurTable is not left pointing at the one being
    // dropped.
    Executer(P, u"TbGestTva"_s, u"DROP TABLE "_s + table);
}

// "-1" stands for no default because "0" is a real code, the exemption row that CreerSerieTva
// inserts.
QString IdLgnTxDefautTableTva(TPrincipal &P)
{
    try {
        const QString table = SerieTvaSure(*P.qQueryX, P.NomTbAncienActuelDsGestTva());
        const QString code = P.InterroX(u"SELECT TbTva_Id FROM "_s + table +
                                        u" WHERE TbTva_TvaParDefautYN = "_s + QuotedStr(u"Y"_s));
        return code.isEmpty() ? u"-1"_s : code;
    } catch (const std::exception &) {
        ui::ShowMessage(u"erreur tva maj tbl"_s);
        return u"-1"_s;
    }
}

QString RecupTvaDefautDossGestTva(TPrincipal &P)
{
    try {
        // A registry entry wins as soon as it exists, whatever it holds; the settings row is read
        // only when the entry is absent.
        if (ExisteRegistreDoss(u"Doss_IdTvaParDefaut"_s))
            return LectRegistreDoss(u"Doss_IdTvaParDefaut"_s);
        return P.InterroX(u"SELECT TbDoss_IdTvaParDefaut FROM TbDoss WHERE TbDoss_IdDoss = "_s +
                          QuotedStr(u"1"_s));
    } catch (const std::exception &) {
        return u"0"_s;
    }
}

void ChangtBascltTxDefautTva(TPrincipal &P, const QString &IdSerieOuDefActiveSiVide,
                             const QString &IdNouveauTxToY)
{
    try {
        const QString table = SerieTvaSure(*P.qQueryX, IdSerieOuDefActiveSiVide.isEmpty() ? P.NomTbAncienActuelDsGestTva()
                                                                                 : IdSerieOuDefActiveSiVide);
        const QString actuel = IdLgnTxDefautTableTva(P);
        // Nothing to move when there is no default and none is asked for, or when the requested
        // code already has the flag. In the series in force, going from "1" to "2" sets row 1 to
        // "N", then row 2 to "Y"; an empty request does only the first step.
        if ((actuel == u"-1"_s && IdNouveauTxToY.isEmpty()) || actuel == IdNouveauTxToY)
            return;
        if (actuel != u"-1"_s)
            P.MajValeurX(u"Bdd"_s, table, u"TbTva_TvaParDefautYN"_s, u"N"_s, u"TbTva_Id"_s, actuel);
        if (!IdNouveauTxToY.isEmpty())
            P.MajValeurX(u"Bdd"_s, table, u"TbTva_TvaParDefautYN"_s, u"Y"_s, u"TbTva_Id"_s, IdNouveauTxToY);
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur conv. Tx par defaut Tva"_s);
    }
}

// Colonne enters the statement unquoted, so it must be a column name fixed in the code, as the
// form's calls do.
void DeplacerDrapeauSerieTva(TPrincipal &P, const QString &Colonne, const QString &IdSerie)
{
    const QString detenteur =
        P.InterroX(u"SELECT TbTva_IdSerieTva FROM TbGestTva WHERE "_s + Colonne + u" = "_s + QuotedStr(u"Y"_s));
    // "N" is written before "Y" so that a series that already holds the flag ends with it; the
    // other order would clear it.
    if (!detenteur.isEmpty())
        P.MajValeurX(u"Bdd"_s, u"TbGestTva"_s, Colonne, u"N"_s, u"TbTva_IdSerieTva"_s, detenteur);
    if (!IdSerie.isEmpty())
        P.MajValeurX(u"Bdd"_s, u"TbGestTva"_s, Colonne, u"Y"_s, u"TbTva_IdSerieTva"_s, IdSerie);
}

QString IntituleCourtTaux(const QString &Label, const QString &Rate)
{
    const QString label = Label.trimmed();
    // Only the whole word counts, in any case: " taux " at "5,50" becomes "Taux 5,50%", while
    // "Taux normal" is returned as it is.
    if (label.isEmpty() || label.toUpper() == u"TAUX"_s)
        return u"Taux "_s + Rate + u"%"_s;
    return label;
}

bool TauxSansIntitule(const QString &Label, const QString &Rate)
{
    // The rate is compared as text, so only "0,00" with a comma matches, not "0" or "0.00". An
    // empty label gives false, although IntituleCourtTaux treats it like "Taux".
    return Rate == u"0,00"_s && Label.trimmed().toUpper() == u"TAUX"_s;
}

