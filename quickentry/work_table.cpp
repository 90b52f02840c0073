/*
 * Moves the quick entry's rows between the grid and the work table TbLW, and computes VAT from
 * that table. The grid is copied in with LW_Vers_TBProvK, a product is looked up by
 * ReportDonneePrdt and written as a series by EcrireSerieProduit, TbProv_Vers_LWK reads the rows
 * back for display, and CalcTvaSql totals what the table holds at that moment. So the grid has to
 * be copied before a series is changed or totals are taken, and reloaded afterwards. Nearly all
 * steps reuse the principal's qQuery, which is why each closes it before the next begins.
 */
#include "quickentry/work_table.h"

#include <QCryptographicHash>
#include <QTime>
#include <stdexcept>

#include "app/core/values/column_values.h"
#include "app/core/services/document_columns.h"
#include "app/core/services/now.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/vat_breakdown.h"
#include "app/principal/principal.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "quickentry/amounts.h"

using namespace Qt::Literals::StringLiterals;

namespace saisierapide {

namespace {

// A NULL field reads as an empty string, so callers need a single test for "nothing there".
QString Lire(const TKLDQuery &Q, int Champ)
{
    const auto &f = Q.Fields(Champ);
    return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
}

QString LireNom(const TKLDQuery &Q, const char *Nom)
{
    const auto &f = Q.FieldByName(Nom);
    return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
}

// The columns whose text is a displayed number: they need converting to SQL form before they are
// stored or checked.
bool EstColonneNombre(int c) { return c == ColQte || (c >= 17 && c <= 22); }

// Builds the insert for one row. Valeurs must be in the order of ColonnesLignes; each is trimmed
// and quoted, numbers included.
QString InsertionTbLW(const QStringList &Valeurs)
{
    QStringList v;
    for (const QString &t : Valeurs)
        v << QuotedStr(t.trimmed());
    return u"INSERT INTO TbLW ( "_s + ListeColonnes(ColonnesLignes()) + u" ) VALUES ( "_s + v.join(u" , "_s) + u")"_s;
}

// Names, with Ou, the first of the row's values (as they go into TbLW) that
// its column cannot take, and throws TCelluleRefusee. Cellules holds the
// texts as the user sees them.
void VerifierValeurs(const std::vector<TTypeColonne> &Types, const QStringList &Valeurs, const Ligne &Cellules,
                     const QString &Ou)
{
    for (int c = 0; c < 44; ++c) {
        // Types.at throws if the table describes fewer than 44 columns, while Valeurs.value gives
        // an empty string for a missing value. The check runs on the converted value, since that
        // is what the column will receive.
        const QString refus = RefusValeur(Types.at(static_cast<size_t>(c)), Valeurs.value(c));
        if (refus.isEmpty())
            continue;
        const int cellule = c == 24 ? ColCodeTva : c; // TbLg_Code_Imp repeats the rate id
        ui::ShowMessage(MessageCelluleRefusee(Ou, IntituleColonne(cellule), Cellules.value(cellule).trimmed(), refus));
        throw TCelluleRefusee();
    }
}

// A short digest of the time of day, milliseconds included: the product
// row's key to find it again after the reload.
QString CleLigne()
{
    // The milliseconds make two products added one after the other get different keys. The digest
    // only shortens the time to 8 hexadecimal characters; it protects nothing.
    const QString heure = Maintenant().time().toString(u"hh:mm:ss.zzz"_s) +
                          QString::number(QTime::currentTime().msecsSinceStartOfDay());
    return QString::fromLatin1(QCryptographicHash::hash(heure.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
}

} // namespace

int DecimalesPu(TPrincipal &P)
{
    // "3" and "4" are the only settings that change the result; a blank, "2" or any other text
    // gives 2 decimals.
    const QString v = LireReglage(P, u"Doss_ArrondisVirgulePU"_s, u"TbDoss_ArrondisVirgulePU"_s, u"2"_s).trimmed();
    if (v == u"3"_s)
        return 3;
    return v == u"4"_s ? 4 : 2;
}

// Works in two passes: the first converts and checks every row in memory, the second empties the
// table and inserts. A refused cell is thus found while the old contents are still in place.
void LW_Vers_TBProvK(TPrincipal &P, const Lignes &L, int Depart, bool Ttc, const QString &SansSerie)
{
    int n = DernLigne_UtilsId(L, Ttc);
    if (n == 0 || Depart == -1)
        n = static_cast<int>(L.size());
    // Declared outside the try so the handler can show the statement that failed. It stays empty
    // when the failure comes before the first insert.
    QString sql;
    try {
        // Every cell is checked before the table is touched.
        const std::vector<TTypeColonne> types = TypesColonnes(*P.qQuery, u"TbLW"_s);
        std::vector<QStringList> valeurs;
        for (int r = 0; r < n; ++r) {
            const Ligne &x = L[static_cast<size_t>(r)];
            // Leaves out the rows of a series about to be replaced or dropped. An empty SansSerie
            // filters nothing, so rows without a series are still copied.
            if (!SansSerie.isEmpty() && x.value(ColSerie) == SansSerie)
                continue;
            QStringList v;
            for (int c = 0; c < 44; ++c) {
                QString t = x.value(c);
                if (EstColonneNombre(c))
                    t = TexteNombreSql(t, P.OK_DECIMAL_THOUSND_YN);
                else if (c == ColIdStyle)
                    t = NomStyle_ToCode(t);
                else if (c == 24)
                    t = x.value(ColCodeTva); // TbLg_Code_Imp
                v << t;
            }
            // The row is numbered by its place in the grid, left-out rows included, so the message
            // points at the line the user sees.
            VerifierValeurs(types, v, x, u"Ligne "_s + QString::number(r + 1));
            valeurs.push_back(v);
        }
        ExecuterEtFermer(*P.qQuery, u"TRUNCATE TABLE TbLW"_s);
        // The rows go in together: one commit rather than one per row, and
        // a failed copy leaves the table empty rather than cut short.
        TKLDTransactionGuard transaction(*P.KLDDatabase1);
        for (const QStringList &v : valeurs) {
            sql = InsertionTbLW(v);
            ExecuterEtFermer(*P.qQuery, sql);
        }
        transaction.Commit();
    } catch (const TCelluleRefusee &) {
        // The user has already been told which cell was refused; rethrowing here keeps the general
        // message below from appearing as well.
        throw;
    } catch (const std::exception &) {
        ui::ShowMessage(u"bloque Lw Tb Prov (chgt nm ch tb...) 1440"_s + sql);
        ui::Abort();
    }
}

// Rebuilds the grid from the table, turning stored values back into their displayed form: amounts
// formatted, style codes as names, and the VAT rate's short name looked up for its list cell.
Lignes TbProv_Vers_LWK(TPrincipal &P, int DecimalesPrix)
{
    Lignes L(kLignesRecharge, Ligne(kColonnes));
    TKLDQuery &q = *P.qQuery;
    q.Close();
    // Series first, then place within the series: EcrireSerieProduit numbers the title 1, the
    // product 2 and the comments from 3, which is the order they come back in.
    q.SetSQLText("SELECT * FROM TbLW Order By TbLg_Position_Serie, TbLg_Libre");
    q.Open();
    size_t r = 0;
    for (q.First(); !q.Eof() && r < L.size(); q.Next(), ++r) {
        Ligne &x = L[r];
        for (int j = 0; j < 44; ++j) {
            // Fields are read by position, so the column order of TbLW has to match the grid's
            // column numbers.
            const QString v = Lire(q, j);
            if (j == ColQte || j == ColRemise || j == ColTotalHt || j == ColTotalTtc)
                x[j] = v.isEmpty() ? QString() : FormatMontant(v);
            else if (j == ColPuHt || j == ColPuTtc)
                x[j] = v.isEmpty() ? QString() : FormatMontant(v, DecimalesPrix);
            else if (j == ColIdStyle)
                x[j] = Code_ToNomStyle(v);
            else if (j == ColCodeTva) {
                x[j] = v;
                if (!v.isEmpty()) {
                    // A table name cannot be quoted like a value, so it joins the statement only
                    // if it has the form of an SQL identifier. Otherwise the label is left blank
                    // and the rate id is kept.
                    const QString table = Lire(q, ColTvaNmTb).trimmed();
                    x[ColCbxTva] = EstIdentifiantSql(table)
                                       ? P.InterroX(u"SELECT TbTva_NomCrt FROM "_s + table + u" WHERE TbTva_Id = "_s +
                                                    QuotedStr(v))
                                       : QString();
                }
            } else if (j != 24)
                x[j] = v;
        }
    }
    q.Close();
    return L;
}

// Finds one product and fills a TProduitRapide from it. Only the price of the chosen basis is set,
// EdtPrxUnitTTC or EdtPU, so EcrireSerieProduit must be called with the same Ttc.
TProduitRapide ReportDonneePrdt(TPrincipal &P, const QString &Qua, bool Ttc, int DecimalesPrix)
{
    const QString id = Qua.trimmed();
    bool chiffres = !id.isEmpty();
    for (QChar c : id)
        chiffres = chiffres && c.isDigit();
    // A number names one product: compared whole, so that 1 never reads 12.
    const QString sql = chiffres ? u"SELECT * FROM TbPrdt WHERE TbPrdt_NmIdPrdt = "_s + QuotedStr(id)
                                 : u"SELECT * FROM TbPrdt WHERE UPPER(TbPrdt_Designation) LIKE "_s +
                                       QuotedStr(id.toUpper() + u"%"_s);
    TKLDQuery &q = *P.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.Open();
    if (q.Eof()) {
        q.Close();
        throw std::runtime_error("no such product");
    }
    TProduitRapide p;
    p.EdtPrdtBase = LireNom(q, "TbPrdt_NmIdPrdt").trimmed();
    p.EdtPrdtExt = LireNom(q, "TbPrdt_Code_Ext").trimmed();
    p.EdtEcrLgDesignation = LireNom(q, "TbPrdt_Designation").trimmed();
    // Everything is read into locals before the query closes, because the fields are gone
    // afterwards and the lookups below run their own queries.
    const QString titre = LireNom(q, "TbPrdt_Commentaire_Titre").trimmed();
    QString coms[5];
    const char *colonnes[5] = {"TbPrdt_Commentaire_01", "TbPrdt_Commentaire_02", "TbPrdt_Commentaire_03",
                               "TbPrdt_Commentaire_04", "TbPrdt_Commentaire_05"};
    for (int i = 0; i < 5; ++i)
        coms[i] = LireNom(q, colonnes[i]).trimmed();
    const QString option = LireNom(q, "TbPrdt_Reports_Doc01").trimmed();
    p.MsgAlerteActifYNPrdt = LireNom(q, "TbPrdt_Msg_Actif").trimmed();
    p.MsgAlerteTextePrdt = LireNom(q, "TbPrdt_Txt_Msg");
    const QString prix = LireNom(q, Ttc ? "TbPrdt_Prix_VteTTC" : "TbPrdt_Prix_VteHT");
    const QString tva = LireNom(q, "TbPrdt_Tva").trimmed();
    const QString unite = LireNom(q, "TbPrdt_Unite").trimmed();
    const QString stockable = LireNom(q, "TbPrdt_Stockable").trimmed();
    q.Close();

    // The option decides which texts follow the product: 1 title and comments, 2 title only, 3
    // comments only, 4 neither. A text that is no number counts as 1, an empty option brings
    // neither, and a number outside 1 to 4 shows the message and also brings neither.
    if (!option.isEmpty()) {
        bool ok = false;
        const int o = option.toInt(&ok);
        const int choix = ok ? o : 1;
        if (choix < 1 || choix > 4) {
            ui::ShowMessage(u"Erreur de destination - report données prdts"_s);
        } else {
            if (choix == 1 || choix == 2)
                p.EdtTitre = titre;
            if (choix == 1 || choix == 3)
                for (int i = 0; i < 5; ++i)
                    p.EdtCom[i] = coms[i];
        }
    }
    const QString pu = FormatMontant(prix, DecimalesPrix);
    (Ttc ? p.EdtPrxUnitTTC : p.EdtPU) = pu;
    p.EdtCodeTva = tva;
    if (!unite.isEmpty()) {
        p.EdtCodeUnite = unite;
        p.TxtUnite = P.InterroX(u"SELECT Designation FROM TbUnite WHERE IdRef = "_s + QuotedStr(unite)).trimmed();
    }
    const QString integre = LireReglage(P, u"Doss_IntegrerStkYN"_s, u"TbDoss_IntegrerStkYN"_s, u"N"_s).trimmed();
    // Stock applies when both the company setting and the product say "Y"; either one alone is not
    // enough.
    p.Stocke = integre == u"Y"_s && stockable == u"Y"_s;
    return p;
}

void SupprimerSerie(TPrincipal &P, const QString &Serie)
{
    try {
        // The series is trimmed here as InsertionTbLW trims it on the way in, so the two texts
        // compare equal.
        ExecuterEtFermer(*P.qQuery, u"DELETE FROM TbLW WHERE TbLg_Position_Serie ="_s + QuotedStr(Serie.trimmed()));
    } catch (const std::exception &) {
        ui::ShowMessage(u"Bloque Suppr MajTableTvaSt 758"_s);
    }
}

// Builds all the rows of the series in memory, checks them, then removes the old series and
// inserts the new one. Scan sets the quantity to 1; without it the quantity is left for the user
// to enter.
QString EcrireSerieProduit(TPrincipal &P, const TProduitRapide &Prdt, const QString &Serie, bool Scan, bool Ttc,
                           const QString &TableTva, int DecimalesPrix)
{
    const auto ligne = [&](const QString &Libre, const QString &Seq, const QString &Type, const QString &Odd,
                           const QString &Style, const QString &Designation) {
        // Starts from 44 empty cells, so any column not set here or by the caller is stored as
        // empty text.
        QStringList v(44);
        v[ColLibre] = Libre;
        v[ColSeq] = Seq;
        v[ColSerie] = Serie;
        v[ColTypLgn] = Type;
        v[ColOdd] = Odd;
        v[ColIdStyle] = Style;
        v[ColDesignation] = Designation;
        return v;
    };
    std::vector<QStringList> lignes;
    if (!Prdt.EdtTitre.trimmed().isEmpty())
        lignes.push_back(ligne(u"1"_s, u"1"_s, u"T"_s, u"1"_s, u"1"_s, Prdt.EdtTitre.trimmed()));
    const QString cle = CleLigne();
    if (!Prdt.EdtEcrLgDesignation.trimmed().isEmpty()) {
        QStringList v = ligne(u"2"_s, u"2"_s, u"P"_s, QString(), QString(), Prdt.EdtEcrLgDesignation.trimmed());
        v[ColNmIdDoc] = u"0"_s;
        v[ColNmIdPrdt] = Prdt.EdtPrdtBase;
        v[ColIdPrdtExt] = Prdt.EdtPrdtExt;
        v[ColIdUnite] = Prdt.EdtCodeUnite;
        v[ColQte] = Scan ? u"1"_s : QString();
        v[ColTxtUnite] = Prdt.TxtUnite;
        const QString pu = Ttc ? Prdt.EdtPrxUnitTTC : Prdt.EdtPU;
        // Formatted first, which fixes the number of decimals, and only then turned into SQL form.
        const QString prix = TexteNombreSql(FormatMontant(pu, DecimalesPrix), P.OK_DECIMAL_THOUSND_YN);
        (Ttc ? v[ColPuTtc] : v[ColPuHt]) = prix;
        (Ttc ? v[ColTotalTtc] : v[ColTotalHt]) = u"0"_s;
        // The rate id means something only together with its series table, so the two are stored
        // together or not at all.
        if (!Prdt.EdtCodeTva.isEmpty() && !TableTva.isEmpty()) {
            v[ColCodeTva] = Prdt.EdtCodeTva;
            v[24] = Prdt.EdtCodeTva;
            v[ColTvaNmTb] = TableTva;
        }
        v[ColStockable] = Prdt.Stocke ? u"1"_s : u"2"_s;
        // The key travels in this column so that the product row can be recognised after the
        // reload; the title and comment rows carry none.
        v[ColImpNmTb] = cle;
        lignes.push_back(v);
    }
    int n = 0;
    // Finds the last comment with text. Blank ones before it are kept so the spacing survives:
    // with comments 1 and 3 filled, n is 3 and rows 3, 4 and 5 are written, row 4 empty.
    for (int k = 5; k >= 1 && n == 0; --k)
        if (!Prdt.EdtCom[k - 1].trimmed().isEmpty())
            n = k;
    for (int k = 1; k <= n; ++k)
        lignes.push_back(
            ligne(QString::number(k + 2), u"1"_s, u"C"_s, u"6"_s, u"6"_s, Prdt.EdtCom[k - 1].trimmed()));
    // A product's texts come from its card and the unit list, which may
    // hold more than a line does: checked before the series is touched.
    const std::vector<TTypeColonne> types = TypesColonnes(*P.qQuery, u"TbLW"_s);
    const QString produit = u"Produit « "_s + Prdt.EdtEcrLgDesignation.trimmed() + u" »"_s;
    // There is no grid row behind these values, so the stored text also serves as the text shown
    // in the message.
    for (const QStringList &v : lignes)
        VerifierValeurs(types, v, v, produit);
    SupprimerSerie(P, Serie);
    for (const QStringList &v : lignes)
        ExecuterEtFermer(*P.qQuery, InsertionTbLW(v));
    return cle;
}

TTotaux CalcTvaSql(TPrincipal &P, const QString &TableTva, bool Ttc)
{
    TTotaux t;
    // Without a product row the totals keep their "0,00" defaults, and the function returns before
    // TbStTva is touched.
    if (P.InterroX(u"Select COUNT(TbLg_Position_TypLgn) from TbLW where TbLg_Position_TypLgn = 'P'"_s).trimmed() ==
        u"0"_s)
        return t;
    // The breakdown is computed once, and the displayed rates, the rows of TbStTva and the totals
    // all come from it, so they cannot disagree.
    const TVentilationTva v =
        VentilerTva(LignesTaxables(P, u"TbLW"_s, u"'0'"_s), TauxDeSerie(P, TableTva), Ttc);
    for (const TTauxVentile &x : v.Taux)
        t.Tva.push_back({QString::number(x.Code), x.Taux.Affiche(), x.Ht.Affiche(), x.Tva.Affiche()});
    TKLDQuery &q5 = *P.qQuery5;
    for (const QString &sql : RemplissageTbStTva(v, P.OK_DECIMAL_THOUSND_YN))
        ExecuterEtFermer(q5, sql);
    t.TotHT = v.Ht.Affiche();
    t.TotTva = v.Tva.Affiche();
    t.TotTtc = v.Ttc.Affiche();
    return t;
}

} // namespace saisierapide
