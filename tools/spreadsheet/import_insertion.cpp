/*
 * Builds SQL text from a filled import table and runs it row by row. For a row that
 * LigneRenseignee accepts, CodeListe turns the civility or unit into a code, Prochain supplies the
 * key, and the finished INSERT goes through Executer. Reads share P.qQueryX and writes use
 * P.qQuery, so a value must be copied out before the next read. A failing row surfaces as
 * EImportAnnule before Commit is reached. For products, TextesTvaImport first lists the VAT texts,
 * and the codes chosen for them come back in TEquivalencesTva; BilanImport words the result.
 */
#include "tools/spreadsheet/import_insertion.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "app/core/values/number_text.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/database.h"
#include "db/access/field.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One value of a SELECT on the shared one-value query; the empty text for no
// row or a null. Failures go up to the import, which rolls back.
QString Valeur(TPrincipal &P, const QString &Sql)
{
    // The query is closed before its text changes and again after the value is copied, so the next
    // caller finds it free. A result with several rows gives its first, which makes ORDER BY part
    // of the answer in CodeListe.
    TKLDQuery &q = *P.qQueryX;
    q.Close();
    q.SetSQLText(Sql.toStdString());
    q.Open();
    QString value;
    if (!q.Eof() && !q.Fields(0).IsNull())
        value = QString::fromStdString(q.Fields(0).AsString());
    q.Close();
    return value;
}

void Executer(TPrincipal &P, const QString &Sql) { ExecuterEtFermer(*P.qQuery, Sql.toStdString()); }

// MAX over an empty table is null, which Valeur returns as empty text, hence 1; a highest key of
// 41 gives 42. It is asked again for each inserted row, so it counts the rows the running
// transaction has already added.
int Prochain(TPrincipal &P, const QString &Sql)
{
    const QString max = Valeur(P, Sql);
    return max.isEmpty() ? 1 : max.toInt() + 1;
}

// A value as a quoted literal, NULL when empty.
QString Litteral(const QString &Value)
{
    // The test comes after trimming, so a cell that trims to nothing is stored as NULL and not as
    // an empty string.
    const QString v = TrimSql(Value);
    return v.isEmpty() ? u"NULL"_s : QuotedStr(v);
}

// Makes LIKE take the text literally, with "!" as the escape sign that CodeListe declares. "!"
// must be doubled first, or the signs added before "%" and "_" would be doubled too: "5%!" becomes
// "5%!!", then "5!%!!".
QString MotifLike(const QString &Value)
{
    QString m = Value;
    m.replace(u'!', u"!!"_s).replace(u'%', u"!%"_s).replace(u'_', u"!_"_s);
    return m;
}

// The code of a civility or unit, the row added first when none matches: an
// equal designation (whatever the case) before one that begins with it.
QString CodeListe(TPrincipal &P, const QString &Table, const QString &Texte)
{
    // Both searches and the INSERT use the same shortened text, so a later row with the same unit
    // finds the entry added here instead of adding a second one.
    const QString texte = Texte.left(45);
    const QString exact = Valeur(P, u"SELECT IdRef FROM "_s + Table + u" WHERE UPPER(Designation) = UPPER("_s +
                                        QuotedStr(texte) + u") ORDER BY IdRef"_s);
    if (!exact.isEmpty())
        return exact;
    // With "M" absent from the list, "Mme" is accepted when it has the lowest IdRef among the
    // entries beginning with M. No row is added in that case.
    const QString prefixe = u"SELECT IdRef FROM "_s + Table + u" WHERE Designation LIKE "_s +
                            QuotedStr(MotifLike(texte) + u"%"_s) + u" ESCAPE '!' ORDER BY IdRef"_s;
    if (const QString code = Valeur(P, prefixe); !code.isEmpty())
        return code;
    Executer(P, u"INSERT INTO "_s + Table +
                    u" (Designation, ValeurC, Visible, Bloque, ValeurB, Supress, ValInt) VALUES ("_s +
                    QuotedStr(texte) + u", 0, 'Y', NULL, NULL, NULL, NULL)"_s);
    // The INSERT names no IdRef, so the key is read back as the highest one; this relies on the
    // database numbering new entries upwards.
    return Valeur(P, u"SELECT MAX(IdRef) FROM "_s + Table);
}

// The reason an engine failure gives.
QString Raison(const std::exception &e) { return QString::fromUtf8(e.what()); }

} // namespace

EImportAnnule::EImportAnnule(int Ligne, const QString &Cause)
    : std::runtime_error(Cause.toStdString()), LigneFeuille(Ligne), Raison(Cause)
{
}

QString EImportAnnule::Message() const
{
    if (LigneFeuille <= 0)
        return u"Importation annulée : "_s + Raison;
    return u"Importation annulée : ligne "_s + QString::number(LigneFeuille) + u" - "_s + Raison;
}

int ProchainNumeroTiers(TPrincipal &P, const QString &Table)
{
    return Prochain(P, u"SELECT MAX(TbDCF_NmIdCltFr) FROM "_s + Table);
}

int ProchainNumeroProduit(TPrincipal &P) { return Prochain(P, u"SELECT MAX(TbPrdt_NmIdPrdt) FROM TbPrdt"_s); }

int InsererTiers(TPrincipal &P, int IdxDoc, const TTableImport &Table)
{
    int inseres = 0;
    const QString table = IdxDoc == 1 ? u"TbFR"_s : u"TbCLT"_s;
    // Names and values are paired by position alone: entry c receives table column c. A change of
    // order or number here must be matched in ColonnesModele, in kColonnesTiers and in the loop
    // bound of 13.
    static const char *const kColonnes[] = {"TbDCF_RefExt", "TbDCF_Civilite", "TbDCF_Nom", "TbDCF_Adr1",
                                            "TbDCF_Adr2", "TbDCF_Adr3", "TbDCF_CP", "TbDCF_Ville",
                                            "TbDCF_Pays", "TbDCF_Tel", "TbDCF_Fax", "TbDCF_Portable", "TbDCF_Mail"};
    // Opened before the first row, so the civilities that CodeListe adds belong to the same
    // transaction and disappear with a cancelled import.
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    // Row 0 holds the column names, so the data starts at 1.
    for (int ligne = 1; ligne < TTableImport::kLignes; ++ligne) {
        if (!LigneRenseignee(Table, ligne))
            continue;
        try {
            QString sql = u"INSERT INTO "_s + table + u" (TbDCF_NmIdCltFr"_s;
            for (const char *colonne : kColonnes)
                sql += u", "_s + QLatin1String(colonne);
            sql += u", TbDCF_Ech_Onglet1D2C, TbDCF_Visible) VALUES ("_s +
                   QString::number(ProchainNumeroTiers(P, table));
            for (int c = 0; c < 13; ++c) {
                if (c == coltiers::Civilite) {
                    const QString civilite = TrimSql(Table(ligne, c));
                    // The civility column stores the IdRef of the list entry, written without
                    // quotes, not the text of the cell.
                    sql += u", "_s + (civilite.isEmpty() ? u"NULL"_s : CodeListe(P, u"TbCivil"_s, civilite));
                } else {
                    sql += u", "_s + Litteral(Table(ligne, c));
                }
            }
            sql += u", 1, 'Y')"_s;
            Executer(P, sql);
            ++inseres;
        } catch (const std::exception &e) {
            throw EImportAnnule(TTableImport::LigneFeuille(ligne), Raison(e));
        }
    }
    transaction.Commit();
    return inseres;
}

QString TEquivalencesTva::CodePour(const QString &Texte) const
{
    for (std::size_t i = 0; i < Textes.size(); ++i)
        if (Textes[i] == Texte)
            return Codes[i];
    return {};
}

// All 100 rows are scanned, unused ones too, so a table that is not full contributes the empty
// text, which sorts first. The order is that of text, not of numbers: "", "20", "5,5" and "10"
// sort as "", "10", "20", "5,5", and the first three are returned. With fewer texts the remaining
// places stay empty.
std::array<QString, 3> TextesTvaImport(const TTableImport &Table)
{
    std::vector<QString> textes;
    QSet<QString> vus;
    for (int ligne = 1; ligne < TTableImport::kLignes; ++ligne) {
        const QString &texte = Table(ligne, colprdt::TauxTva);
        // The case-folded form serves as the key, while the list keeps the spelling met first.
        if (!vus.contains(texte.toCaseFolded())) {
            vus.insert(texte.toCaseFolded());
            textes.push_back(texte);
        }
    }
    std::sort(textes.begin(), textes.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::array<QString, 3> premiers;
    for (std::size_t i = 0; i < premiers.size() && i < textes.size(); ++i)
        premiers[i] = textes[i];
    return premiers;
}

int InsererProduits(TPrincipal &P, const TTableImport &Table, const TEquivalencesTva &Tva, bool GererStock)
{
    int inseres = 0;
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    // The company setting changes inside the transaction, so a row that fails later undoes it as
    // well. When GererStock is false the setting is left as it is, not set to 'N'.
    if (GererStock) {
        try {
            Executer(P, u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'Y' WHERE TbDoss_IdDoss = '1'"_s);
        } catch (const std::exception &e) {
            throw EImportAnnule(0, Raison(e));
        }
    }
    const QString stockable = QuotedStr(GererStock ? u"Y"_s : u"N"_s);
    const QString gerer = QuotedStr(GererStock ? u"1"_s : u"0"_s);
    // Amounts pass through TexteNombre here too, so a cell that is no number is stored as 0 and
    // never as NULL.
    const auto montant = [&P](const QString &Texte) { return QuotedStr(StringRe(TexteNombre(Texte), P.OK_DECIMAL_THOUSND_YN)); };
    for (int ligne = 1; ligne < TTableImport::kLignes; ++ligne) {
        if (!LigneRenseignee(Table, ligne))
            continue;
        try {
            const QString unite = TrimSql(Table(ligne, colprdt::Unite));
            const QString codeUnite = unite.isEmpty() ? u"NULL"_s : CodeListe(P, u"TbUnite"_s, unite);
            const QString codeTva = Tva.CodePour(Table(ligne, colprdt::TauxTva));
            // The values appended below follow this column list strictly by position. The two
            // margins and the price with tax have no template column and receive '0'; the eight
            // Reports columns receive 1.
            QString sql =
                u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Code_Int, TbPrdt_Code_Ext, TbPrdt_Designation, "
                "TbPrdt_Stockable, TbPrdt_Unite, TbPrdt_Prix_Achat, TbPrdt_Marge%, TbPrdt_Marge, TbPrdt_Prix_VteHT, "
                "TbPrdt_Prix_VteTTC, TbPrdt_Tva, TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel, TbPrdt_Gerer_Stk1Y0N, "
                "TbPrdt_Visible, TbPrdt_Reports_Doc01, TbPrdt_Reports_Doc02, TbPrdt_Reports_Doc03, "
                "TbPrdt_Reports_Doc04, TbPrdt_Reports_Doc05, TbPrdt_Reports_Doc06, TbPrdt_Reports_Doc07, "
                "TbPrdt_Reports_Doc08, TbPrdt_Commentaire_Titre, TbPrdt_Commentaire_01, TbPrdt_Commentaire_02, "
                "TbPrdt_Commentaire_03, TbPrdt_Commentaire_04) VALUES ("_s +
                QString::number(ProchainNumeroProduit(P));
            for (int c : {colprdt::RefInterne, colprdt::RefExterne, colprdt::Designation})
                sql += u", "_s + Litteral(Table(ligne, c));
            sql += u", "_s + stockable + u", "_s + codeUnite + u", "_s + montant(Table(ligne, colprdt::PrixAchat)) +
                   u", '0', '0', "_s + montant(Table(ligne, colprdt::PrixVente)) + u", '0', "_s +
                   (codeTva.isEmpty() ? u"NULL"_s : QString::number(EntierStrict(codeTva))) + u", "_s +
                   montant(Table(ligne, colprdt::StockInventaire)) + u", "_s +
                   montant(Table(ligne, colprdt::StockActuel)) + u", "_s + gerer +
                   u", 'Y', 1, 1, 1, 1, 1, 1, 1, 1"_s;
            // Columns 9 to 13: the title and the four comments, in the order that ends the column
            // list.
            for (int c = colprdt::Titre; c < colprdt::Titre + 5; ++c)
                sql += u", "_s + Litteral(Table(ligne, c));
            sql += u")"_s;
            Executer(P, sql);
            ++inseres;
        } catch (const std::exception &e) {
            throw EImportAnnule(TTableImport::LigneFeuille(ligne), Raison(e));
        }
    }
    transaction.Commit();
    // This copy of the setting lies outside the transaction, so it is written after Commit; a
    // cancelled import leaves it untouched.
    if (GererStock)
        EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, u"Y"_s);
    return inseres;
}

// Zero or one row takes the singular, two or more the plural: IdxDoc 0 with 2 rows gives "2
// clients importés.". An IdxDoc outside 0 to 2 is brought to the nearest kind for the noun.
QString BilanImport(int IdxDoc, int Importes, const QStringList &Refus)
{
    static const char16_t *const kGenres[] = {u"client", u"fournisseur", u"produit"};
    const QString genre = QString::fromUtf16(kGenres[std::clamp(IdxDoc, 0, 2)]);
    const QString s = Importes > 1 ? u"s"_s : QString();
    QString texte = (IdxDoc == 2 ? u"Importation des produits terminée."_s : u"Importation terminée."_s) + u"\r"_s +
                    QString::number(Importes) + u" "_s + genre + s + u" importé"_s + s + u"."_s;
    if (!Refus.isEmpty())
        texte += u"\r"_s + QString::number(Refus.size()) +
                 (Refus.size() > 1 ? u" lignes refusées :\r"_s : u" ligne refusée :\r"_s) + Refus.join(u'\r');
    return texte;
}
