/*
 * Saves documents through SauverDocument and reads the company's tables back to check headers,
 * lines, addresses, comments, stock and VAT statistics. SaveTest fills a TDocumentSaisi by hand
 * with Document and Ligne, while SaveEndToEndTest and ChangeEndToEndTest drive the forms from the
 * main window down to the editor's button. PaymentResetTest starts from a paid invoice and
 * modifies it. SetUp empties the tables on which ids, counts and stock depend, and the saves
 * inside a test have to keep their order because later ids and stock build on earlier ones.
 */
#include <QTest>

#include "app/principal/commands.h"
#include "app/principal/registry_store.h"
#include "documents/company_settings.h"
#include "documents/document_kinds.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/line/frm_sai_ligne.h"
#include "app/core/services/document_columns.h"
#include "documents/save/document_load.h"
#include "documents/save/document_save.h"
#include "support/grid_check.h"
#include "tests/documents/editor_entry.h"
#include "tests/documents/header_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The tables a save writes, to tell that a failed one wrote nothing.
const QStringList kTablesEcrites = {u"TbFre"_s,           u"TbLgFr"_s,         u"TbAdr"_s,
                                    u"TbCommentDocs"_s,   u"TbTES"_s,          u"TbTvaVteRepart"_s,
                                    u"TbCorrespTvaCdTableCdLng"_s};

// Base fixture for saves without a form: the test builds the document, Sauver writes it, and Un,
// Values and Comptes read the result back as text.
class SaveTest : public HeaderTest {
protected:
    void SetUp() override
    {
        HeaderTest::SetUp();
        // Emptied before a test because new ids follow the highest one present: the first address
        // and comment are expected under id 1. The quote's tables are added here only, so Comptes
        // does not count them.
        for (const QString &t : kTablesEcrites + QStringList{u"TbDev"_s, u"TbLgDev"_s, u"TbTvaVteRepartDV"_s})
            Exec(u"DELETE FROM "_s + t);
        // Produit inserts fixed ids, and several tests read the stock from TbPrdt without a WHERE,
        // which works only while their own products are the sole rows.
        Exec(u"DELETE FROM TbPrdt"_s);
    }
    void TearDown() override
    {
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
        HeaderTest::TearDown();
    }

    // A product of the company with its inventory count.
    void Produit(int Id, const QString &Nom, const QString &Inventaire)
    {
        // Nom goes between quotes as it stands, so it must not contain an apostrophe; Inventaire
        // is not quoted and has to be a number SQL can read.
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Stockable, TbPrdt_Qte_StkInvent) "
             u"VALUES (%1, '%2', 'Y', %3)"_s.arg(Id)
                 .arg(Nom, Inventaire));
    }

    // A new document of a kind on series TbTva002, for customer 5, dated
    // 2 March 2026, without lines.
    static TDocumentSaisi Document(int Kind, const QString &Numero = u"7"_s)
    {
        const TSorteDoc sorte = static_cast<TSorteDoc>(Kind);
        // The kind's entry supplies the table names and is used without a check, so Kind has to be
        // one that DocumentKind knows.
        const TDocumentKind *k = DocumentKind(sorte);
        TDocumentSaisi d;
        d.Remise.Sorte = sorte;
        d.Remise.IdNumDoc = Numero;
        d.Remise.LblIdCltFr = u"5"_s;
        // C stands for a new document, a copy included; tests of a modification overwrite it with
        // M.
        d.Remise.IdTypeAction = u"C"_s;
        d.Remise.IdWTableDoc = k->HeaderTable;
        d.Remise.IdWTableLnDoc = k->LinesTable;
        // These two values decide which address rows are written. As set here the save writes the
        // billing row LA only; with AdLivRapideLB in IdNonListBYN2 it writes a delivery row LB as
        // well.
        d.Remise.IdNonListAYN1 = u"RapideLA"_s;
        d.Remise.IdNonListBYN2 = u"AdLivNormalLB"_s;
        d.Remise.Nom1 = u"Boulangerie Martin "_s;
        d.Remise.AdrA1 = u"3 rue de l'Église"_s;
        d.Remise.Cp1 = u"75011"_s;
        d.Remise.Ville1 = u"Paris"_s;
        d.Remise.TvaInt1 = u"FR12345678901"_s;
        d.Remise.IdUtilListA1 = 1;
        d.Remise.IdReferenceExterne = u"FA00007"_s;
        d.Remise.IdSelectTva = u"HT"_s;
        d.Remise.IdLgRbtnExoTva = u"52"_s;
        // The same day is given in several forms that have to agree: 02/03/2026, 2026-03-02 and
        // 20260302, then the due date of 1 April likewise. The tests find the ISO form and the
        // compact one in different header columns.
        d.Remise.LgDateDocStd = u"02/03/2026"_s;
        d.Remise.LgDateDocIso = u"2026-03-02"_s;
        d.Remise.LgDateAnneeDoc = u"2026"_s;
        d.Remise.LgDateMoisDoc = u"3"_s;
        d.Remise.LgDateStringDoc = u"20260302"_s;
        d.Remise.LgDateIdSemaine = u"10"_s;
        d.Remise.LgDateEchStd = u"01/04/2026"_s;
        d.Remise.LgDateEchIso = u"2026-04-01"_s;
        d.Remise.LgDateStringEch = u"20260401"_s;
        d.Remise.LblIdEch = u"1"_s;
        d.Remise.LblIdPmt = u"1"_s;
        d.Remise.IdPageControl = u"1"_s;
        // Zero totals and no VAT rows suit the tests that look at neither; the others set
        // LblTotHT, LblTotTva, LblTotTtc and d.Tva themselves, and nothing here works them out
        // from the lines.
        d.LblTotHT = d.LblTotTva = d.LblTotTtc = u"0,00"_s;
        d.Remise.IdNomTableTva = u"TbTva002"_s;
        d.GestionStkYN = u"Y"_s;
        return d;
    }
    // A product line; Bouge: it moves stock at this save.
    static void Ligne(TDocumentSaisi &d, int Serie, int Produit, const QString &Qte, const QString &Total,
                      const QString &Code = u"1"_s, bool Bouge = true)
    {
        // The line needs one text per grid column, because it is addressed by the column
        // constants. Columns not set below stay empty, among them the line id, which the save then
        // assigns.
        QStringList l;
        for (int c = 0; c < TListFact::NbColonnes; ++c)
            l << QString();
        l[TListFact::ColNmIdDoc] = d.Remise.IdNumDoc;
        l[TListFact::ColLibre] = u"2"_s;
        l[TListFact::ColNmIdPrdt] = QString::number(Produit);
        l[TListFact::ColPositionSerie] = QString::number(Serie);
        l[TListFact::ColPositionTypLgn] = u"P"_s;
        // The apostrophe is deliberate input for the quoting of the line's SQL; tests read the
        // text back unchanged.
        l[TListFact::ColDesignation] = u"l'article"_s;
        l[TListFact::ColQte] = Qte;
        l[TListFact::ColTotalHt] = Total;
        l[TListFact::ColCodeTva] = Code;
        // 1 marks a line that moves stock at this save and 2 one that does not.
        l[TListFact::ColStockable] = Bouge ? u"1"_s : u"2"_s;
        l[TListFact::ColTvaNmTb] = d.Remise.IdNomTableTva;
        d.Lignes.push_back(l);
    }
    // Takes the document by reference because the save writes back into it, DejaPasse for one. The
    // progress callback is ignored here.
    TIssueSauvegarde Sauver(TDocumentSaisi &d)
    {
        return SauverDocument(principal, d, [](int) {});
    }
    // Rows are joined with a bar, so comparing with a single value also proves there is exactly
    // one row: two rows would read 7|7. No row at all gives its own text, distinct from the <NULL>
    // of an empty column.
    QString Un(const QString &Sql)
    {
        const QStringList v = Values(Sql);
        return v.isEmpty() ? u"<aucune ligne>"_s : v.join(u"|"_s);
    }
    // Row counts in the order of kTablesEcrites, so a whole save can be compared before and after
    // in one check.
    QStringList Comptes()
    {
        QStringList n;
        for (const QString &t : kTablesEcrites)
            n << Un(u"SELECT Count(*) FROM "_s + t);
        return n;
    }
};

// The column lists are those the company's schema declares, in its order.
TEST_F(SaveTest, ColumnListsFollowTheSchema)
{
    const struct {
        const char16_t *Table;
        const QStringList &Colonnes;
    } cas[] = {{u"TbFre", ColonnesEntete()},      {u"TbAchat", ColonnesEntete()},
               {u"TbLgReappro", ColonnesLignes()}, {u"TbLW", ColonnesLignes()},
               {u"TbModelComFr", ColonnesLignes()}, {u"TbAdr", ColonnesAdresse()},
               {u"TbTvaVteRepartBL", ColonnesStatTva()}, {u"TbCommentDocs", ColonnesCommentaire()}};
    // Names and order are both compared. Tables that share a list, such as TbLgReappro, TbLW and
    // TbModelComFr, must therefore stay alike: a column added to one of them alone fails here.
    for (const auto &c : cas) {
        const QString table = QString::fromUtf16(c.Table);
        EXPECT_EQ(ColumnNames(table), c.Colonnes) << table.toStdString();
    }
}

TEST_F(SaveTest, DatesKindCodesAndStatisticsTables)
{
    // Days are counted from 30 December 1899, which makes 7 March 2024 day 45358. February 2024
    // has 29 days, so the 30th is refused rather than carried over into March, and so is an empty
    // text.
    EXPECT_DOUBLE_EQ(ISO8601ToDateTime(u"2024-03-07"_s), 45358.0);
    EXPECT_THROW(ISO8601ToDateTime(u"2024-02-30"_s), std::invalid_argument);
    EXPECT_THROW(ISO8601ToDateTime(QString()), std::invalid_argument);
    // A code and a statistics table do not go together: kinds 5, 8 and 9 have a code but no table,
    // and kinds 2 and 7 have neither.
    const struct {
        int Kind;
        const char16_t *Code, *Stat;
    } cas[] = {{1, u"FR", u"TbTvaVteRepart"}, {2, u"", u""},  {3, u"DV", u"TbTvaVteRepartDV"},
               {4, u"BL", u"TbTvaVteRepartBL"}, {5, u"BC", u""}, {8, u"BF", u""}, {9, u"AC", u""}, {7, u"", u""}};
    for (const auto &c : cas) {
        const TSorteDoc kind = static_cast<TSorteDoc>(c.Kind);
        EXPECT_EQ(PassageIntToStrTypeDoc(kind), QString::fromUtf16(c.Code)) << c.Kind;
        EXPECT_EQ(DefNomTableStatTva(kind), QString::fromUtf16(c.Stat)) << c.Kind;
    }
}

TEST_F(SaveTest, ANewInvoiceWithItsRowsInOrder)
{
    Produit(11, u"Pain"_s, u"10"_s);
    Produit(12, u"Farine"_s, u"4"_s);
    TDocumentSaisi d = Document(1);
    // Three cases at once: a sale of 3, a return of 2, and a line that leaves the stock alone. The
    // net total is 1000 - 20 + 10 = 990.
    Ligne(d, 1, 11, u"3,00"_s, u"1 000,00"_s, u"1"_s);
    Ligne(d, 2, 12, u"-2,00"_s, u"-20,00"_s, u"2"_s);
    Ligne(d, 3, 12, u"1,00"_s, u"10,00"_s, u"2"_s, false);
    // Code 1 covers the first line, 20 % of 1000 = 200. Code 2 covers the other two, 5,5 % of -10
    // = -0,55. Together that is 199,45 of VAT and 1189,45 with tax.
    d.Tva = {{u"1"_s, u"20,00"_s, u"1 000,00"_s, u"200,00"_s}, {u"2"_s, u"5,50"_s, u"-10,00"_s, u"-0,55"_s}};
    d.LblTotHT = u"990,00"_s;
    d.LblTotTva = u"199,45"_s;
    d.LblTotTtc = u"1 189,45"_s;
    std::vector<int> positions;
    ASSERT_EQ(SauverDocument(principal, d, [&](int p) { positions.push_back(p); }), TIssueSauvegarde::Enregistre);
    // The whole list is compared, so a progress step added, dropped or moved in the save shows up
    // here.
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 40, 60, 70, 85, 95, 97}));

    EXPECT_EQ(Un(u"SELECT TbDoc_NmIdDoc FROM TbFre"_s), u"7"_s);
    // Expected header values, as text. Nom1 was given with a trailing space and is stored without
    // it, and the rest due of a new invoice equals its total with tax.
    for (const auto &[colonne, attendu] : std::initializer_list<std::pair<const char16_t *, const char16_t *>>{
             {u"TbDoc_Validee", u"N"},         {u"TbDoc_Niv_relance", u"0"},   {u"TbDoc_PmtPartiel_YN", u"N"},
             {u"TbDoc_PmtTotal_YN", u"N"},     {u"TbDoc_PmtAttente_YN", u"N"}, {u"TbDoc_TransfFrToBl_YN", u"N"},
             {u"TbDoc_TransfDvToFr_YN", u"N"}, {u"TbDoc_TransfBlToFr_YN", u"N"}, {u"TbDoc_Edite", u"<NULL>"},
             {u"TbDoc_Visible", u"<NULL>"},    {u"TbDoc_TypeBlocBasId", u"10"}, {u"TbDoc_NomIdentifiant", u"Boulangerie Martin"},
             {u"TbDoc_Ref_Comt", u"1"},        {u"TbDoc_CodeEtat", u"0"},       {u"TbDoc_Total_ttc", u"1189,45"},
             {u"TbDoc_Reste_du", u"1189,45"},  {u"TbDoc_IdNonListeY_N", u"1"},  {u"TbDoc_RefExt", u"FA00007"},
             {u"TbDoc_DateCreaDcStrNoUpdt", u"20260302"}})
        EXPECT_EQ(Un(u"SELECT "_s + QString::fromUtf16(colonne) + u" FROM TbFre"_s), QString::fromUtf16(attendu))
            << QString::fromUtf16(colonne).toStdString();
    // The date is compared inside the query, so the check does not depend on how a date column
    // reads back as text.
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbFre WHERE TbDoc_DateIsoFmt = '2026-03-02'"_s), u"1"_s);

    EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLgFr"_s), QStringList(3, u"l'article"_s));
    // Amounts arrive formatted for the screen and are stored as numbers: 1 000,00 becomes 1000.
    EXPECT_EQ(Values(u"SELECT TbLg_Total_HT FROM TbLgFr ORDER BY TbLg_Position_Serie"_s),
              (QStringList{u"1000"_s, u"-20"_s, u"10"_s}));

    // Addresses and comment: first ids 1, the VAT number on the billing row only.
    EXPECT_EQ(Un(u"SELECT TbAdr_IdLgn FROM TbAdr"_s), u"1"_s);
    EXPECT_EQ(Un(u"SELECT TbAdr_TypeListeAB FROM TbAdr"_s), u"LA"_s);
    EXPECT_EQ(Un(u"SELECT TbAdr_TxtC FROM TbAdr"_s), u"FR12345678901"_s);
    EXPECT_EQ(Un(u"SELECT TbAdr_Adr1 FROM TbAdr"_s), u"3 rue de l'Église"_s);
    EXPECT_EQ(Un(u"SELECT TbAdr_TypeDoc FROM TbAdr"_s), u"FR"_s);
    EXPECT_EQ(Un(u"SELECT TbComt_Id FROM TbCommentDocs"_s), u"1"_s);
    EXPECT_EQ(Un(u"SELECT TbComt_EtatLie FROM TbCommentDocs"_s), u"0"_s);
    EXPECT_EQ(Un(u"SELECT TbComt_TypeRefIntId FROM TbCommentDocs"_s), u"7"_s);

    // Stock: out for an invoice line, back in for a return, nothing for a
    // line that does not move stock; stock = inventory + movements.
    EXPECT_EQ(Values(u"SELECT TbTES_Qte_Mvt FROM TbTES ORDER BY TbTES_NmIdPrdt"_s), (QStringList{u"-3"_s, u"2"_s}));
    // 10 counted - 3 sold = 7.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 11"_s), u"7"_s);
    // 4 counted + 2 returned = 6; the third line, also on product 12, would have made it 5.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 12"_s), u"6"_s);

    // VAT statistics: one row a code, series 2 joined to the code.
    EXPECT_EQ(Values(u"SELECT TbDoc_CodeTable_CodeLigne FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s),
              (QStringList{u"21"_s, u"22"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_RefInt FROM TbTvaVteRepart"_s), (QStringList{u"7"_s, u"7"_s}));
    // The rate stays the text shown on screen, 20,00, whereas the amounts beside it are stored as
    // numbers.
    EXPECT_EQ(Values(u"SELECT TbDoc_NomValTaux FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s),
              (QStringList{u"20,00"_s, u"5,50"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_Ht FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s),
              (QStringList{u"1000"_s, u"-10"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_IdTableTva FROM TbTvaVteRepart"_s), (QStringList{u"2"_s, u"2"_s}));
    EXPECT_EQ(Values(u"SELECT TbCorresp_IntituleLigne FROM TbCorrespTvaCdTableCdLng ORDER BY "
                     u"TbCorresp_CodeTableCodeLigne"_s),
              (QStringList{u"Taux 20 %"_s, u"Taux 5,5"_s}));

    // A second invoice on the same codes adds no label; its comment and
    // address rows follow.
    TDocumentSaisi e = Document(1, u"8"_s);
    Ligne(e, 1, 11, u"1,00"_s, u"5,00"_s);
    e.Tva = {{u"1"_s, u"20,00"_s, u"5,00"_s, u"1,00"_s}};
    // With the delivery address typed in, this invoice writes two address rows; they take ids 2
    // and 3 after the first invoice's 1.
    e.Remise.IdNonListBYN2 = u"AdLivRapideLB"_s;
    e.Remise.Nom2 = u"Entrepôt"_s;
    ASSERT_EQ(Sauver(e), TIssueSauvegarde::Enregistre);
    // Code 1 of series 2 already has its label from the first invoice, so the count stays at 2.
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbCorrespTvaCdTableCdLng"_s), u"2"_s);
    EXPECT_EQ(Un(u"SELECT TbComt_Id FROM TbCommentDocs WHERE TbComt_TypeRefIntId = 8"_s), u"2"_s);
    EXPECT_EQ(Values(u"SELECT TbAdr_IdLgn FROM TbAdr WHERE TbAdr_TypeIdDocX = 8 ORDER BY TbAdr_IdLgn"_s),
              (QStringList{u"2"_s, u"3"_s}));
    EXPECT_EQ(Un(u"SELECT TbAdr_TxtC FROM TbAdr WHERE TbAdr_TypeListeAB = 'LB'"_s), u"<NULL>"_s);
    // 10 - 3 - 1 = 6: the stock is worked out from the movements of both invoices.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 11"_s), u"6"_s);
}

TEST_F(SaveTest, ANewDocumentNeverReusesALineIdOfTheTable)
{
    TDocumentSaisi d = Document(1);
    Ligne(d, 1, 0, u"1,00"_s, u"1,00"_s, u"1"_s, false);
    ASSERT_EQ(Sauver(d), TIssueSauvegarde::Enregistre);
    const int pris = Un(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr"_s).toInt();
    // Rows that came back from the work table with its keys, and a copy's
    // rows numbered past the table's highest.
    TDocumentSaisi e = Document(1, u"8"_s);
    Ligne(e, 1, 0, u"1,00"_s, u"1,00"_s, u"1"_s, false);
    Ligne(e, 2, 0, u"1,00"_s, u"1,00"_s, u"1"_s, false);
    // The first row carries an id that document 7 already uses and must get another. The second
    // carries a free id beyond the highest, which is kept.
    e.Lignes[0][TListFact::ColNmIdLgDoc] = QString::number(pris);
    e.Lignes[1][TListFact::ColNmIdLgDoc] = QString::number(pris + 50);
    ASSERT_EQ(Sauver(e), TIssueSauvegarde::Enregistre);
    const QStringList ids = Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr WHERE TbLg_NmIdDoc = 8 ORDER BY TbLg_Position_Serie"_s);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0].toInt(), pris);
    EXPECT_EQ(ids[1], QString::number(pris + 50));
    // Only one row may hold the old id, and it must still belong to document 7: the second save
    // neither duplicated it nor took it over.
    EXPECT_EQ(Values(u"SELECT TbLg_NmIdDoc FROM TbLgFr WHERE TbLg_NmIdLgDoc = "_s + QString::number(pris)),
              QStringList{u"7"_s});
}

TEST_F(SaveTest, BottomBlockAndStockDirectionByKind)
{
    Produit(11, u"Pain"_s, u"10"_s);
    const struct {
        int Kind;
        const char16_t *Bloc;
        const char16_t *Qte, *Mvt; // nullptr: no movement
    } cas[] = {{1, u"10", u"3,00", u"-3"}, {3, u"30", u"3,00", nullptr}, {4, u"40", u"3,00", nullptr},
               {5, u"50", u"3,00", nullptr}, {8, u"80", u"3,00", u"3"}, {8, u"80", u"-3,00", u"-3"}};
    // Raised before each save, so the documents are 21 to 26. The numbers must differ across kinds
    // because the movements are looked up by document number alone, and kind 8 comes twice in the
    // same table.
    int numero = 20;
    for (const auto &c : cas) {
        const QString table = DocumentKind(static_cast<TSorteDoc>(c.Kind))->HeaderTable;
        TDocumentSaisi d = Document(c.Kind, QString::number(++numero));
        Ligne(d, 1, 11, QString::fromUtf16(c.Qte), u"0,00"_s);
        ASSERT_EQ(Sauver(d), TIssueSauvegarde::Enregistre) << c.Kind;
        EXPECT_EQ(Un(u"SELECT TbDoc_TypeBlocBasId FROM "_s + table + u" WHERE TbDoc_NmIdDoc = "_s + d.Remise.IdNumDoc),
                  QString::fromUtf16(c.Bloc));
        EXPECT_EQ(Un(u"SELECT TbTES_Qte_Mvt FROM TbTES WHERE TbTES_IdRefDoc = "_s + d.Remise.IdNumDoc),
                  c.Mvt ? QString::fromUtf16(c.Mvt) : u"<aucune ligne>"_s)
            << c.Kind;
    }
    // 10 - 3 for the invoice + 3 - 3 for the two documents of kind 8 = 7. The other kinds wrote no
    // movement.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt"_s), u"7"_s);

    // Delivery notes move the stock of sales when the company says so.
    TDocumentSaisi bl = Document(4, u"40"_s);
    // Names kind 4 as the one that moves the stock of sales; without it the delivery note in the
    // loop above moved nothing.
    bl.Remise.IdDocXMvtStk = u"4"_s;
    Ligne(bl, 1, 11, u"2,00"_s, u"0,00"_s);
    ASSERT_EQ(Sauver(bl), TIssueSauvegarde::Enregistre);
    EXPECT_EQ(Un(u"SELECT TbTES_Qte_Mvt FROM TbTES WHERE TbTES_IdRefDoc = 40"_s), u"-2"_s);

    // Without stock integration nothing moves.
    TDocumentSaisi f = Document(1, u"41"_s);
    f.GestionStkYN = u"N"_s;
    Ligne(f, 1, 11, u"5,00"_s, u"0,00"_s);
    ASSERT_EQ(Sauver(f), TIssueSauvegarde::Enregistre);
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbTES WHERE TbTES_IdRefDoc = 41"_s), u"0"_s);
    // 7 - 2 for delivery note 40 = 5; the 5 units of invoice 41 are not taken off.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt"_s), u"5"_s);
}

TEST_F(SaveTest, AnEmptyGridIsRefusedButAPurchaseInvoiceNeedsNoLine)
{
    TDocumentSaisi d = Document(1);
    EXPECT_EQ(Sauver(d), TIssueSauvegarde::Refuse);
    EXPECT_EQ(Textes().back(), u"Un document doit obligatoirement contenir une ligne (même vide).\rInsérer "
                               u"seulement un saut de ligne (soit une ligne vide) si nécessaire. Merci."_s);
    EXPECT_EQ(host.Dialogs().back().Title, u"Remarque..."_s);
    // The refusal comes before anything is written, so all the tables are still empty.
    EXPECT_EQ(Comptes(), QStringList(kTablesEcrites.size(), u"0"_s));

    // SetUp does not empty TbAchat, and the checks below expect a single row in it.
    Exec(u"DELETE FROM TbAchat"_s);
    TDocumentSaisi a = Document(9, u"3"_s);
    a.Remise.IdReferenceExterne = u"F-2026-118"_s;
    a.LblTotTtc = u"120,00"_s;
    ASSERT_EQ(Sauver(a), TIssueSauvegarde::Enregistre);
    // Differs from a sales document in three ways: the bottom block is 0, no comment row is
    // written and the header refers to none.
    EXPECT_EQ(Un(u"SELECT TbDoc_TypeBlocBasId FROM TbAchat"_s), u"0"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Ref_Comt FROM TbAchat"_s), u"<NULL>"_s);
    EXPECT_EQ(Un(u"SELECT TbAdr_TypeDoc FROM TbAdr"_s), u"AC"_s);
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbCommentDocs"_s), u"0"_s);

    // The flag left by the editor when something remains to split. Another number is used so that
    // an accepted save would add a second row to TbAchat.
    a.AccordPassageResteRepYN = u"N"_s;
    a.Remise.IdNumDoc = u"4"_s;
    EXPECT_EQ(Sauver(a), TIssueSauvegarde::Refuse);
    EXPECT_EQ(Textes().back(), u"Revoir la répartition. Le reste à répartir n'est pas égal à 0.\r"_s);
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbAchat"_s), u"1"_s);
}

TEST_F(SaveTest, AQuoteWritesItsOwnStatisticsAndLabelsKeepSeriesAndCodeApart)
{
    // Series 1 with code 12 and series 11 with code 2 both join to 112.
    Exec(u"INSERT INTO TbTva001 (TbTva_Id, TbTva_NomCrt) VALUES (12, 'Douze')"_s);
    Exec(u"CREATE TABLE TbTva011 (TbTva_Id INTEGER, TbTva_NomCrt varchar(20))"_s);
    Exec(u"INSERT INTO TbTva011 (TbTva_Id, TbTva_NomCrt) VALUES (2, 'Onze deux')"_s);
    // Declares series 11 and its table to the company, so that a document can name TbTva011 as its
    // series.
    Exec(u"INSERT INTO TbGestTva (TbTva_IdSerieTva, TbTva_StrId, TbTva_NomTable) VALUES (11, '011', 'TbTva011')"_s);
    TDocumentSaisi dv = Document(3);
    dv.Remise.IdNomTableTva = u"TbTva001"_s;
    Ligne(dv, 1, 0, u"1,00"_s, u"10,00"_s, u"12"_s, false);
    Ligne(dv, 2, 0, u"1,00"_s, u"10,00"_s, u"3"_s, false);
    dv.Tva = {{u"12"_s, u"0,00"_s, u"10,00"_s, u"0,00"_s}, {u"3"_s, u"0,00"_s, u"10,00"_s, u"0,00"_s}};
    ASSERT_EQ(Sauver(dv), TIssueSauvegarde::Enregistre);
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbTvaVteRepart"_s), u"0"_s);
    // Sorted by code, so code 3 (joined to 13) comes before code 12 (joined to 112).
    EXPECT_EQ(Values(u"SELECT TbDoc_CodeTable_CodeLigne FROM TbTvaVteRepartDV ORDER BY TbDoc_IdLigneTva"_s),
              (QStringList{u"13"_s, u"112"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_IdTableTva FROM TbTvaVteRepartDV WHERE TbDoc_IdLigneTva = 3"_s),
              QStringList{u"1"_s});

    TDocumentSaisi autre = Document(3, u"8"_s);
    autre.Remise.IdNomTableTva = u"TbTva011"_s;
    Ligne(autre, 1, 0, u"1,00"_s, u"10,00"_s, u"2"_s, false);
    autre.Tva = {{u"2"_s, u"0,00"_s, u"10,00"_s, u"0,00"_s}};
    ASSERT_EQ(Sauver(autre), TIssueSauvegarde::Enregistre);
    // Both labels must exist under 112. If the save looked for an existing label by the joined
    // value alone, the second quote would find Douze and never write its own; TbCorresp_CodeTable
    // tells them apart.
    EXPECT_EQ(Values(u"SELECT TbCorresp_IntituleLigne FROM TbCorrespTvaCdTableCdLng WHERE "
                     u"TbCorresp_CodeTableCodeLigne = 112 ORDER BY TbCorresp_CodeTable"_s),
              (QStringList{u"Douze"_s, u"Onze deux"_s}));
}

TEST_F(SaveTest, AFailedHeaderLeavesNothingAndTheRetryWritesOnce)
{
    Produit(11, u"Pain"_s, u"10"_s);
    TDocumentSaisi d = Document(1);
    Ligne(d, 1, 11, u"3,00"_s, u"30,00"_s);
    d.Tva = {{u"1"_s, u"20,00"_s, u"30,00"_s, u"6,00"_s}};
    // One character more than TbDoc_RefExt holds.
    d.Remise.IdReferenceExterne = u"FA0000000000007"_s + u"X"_s;
    EXPECT_ANY_THROW(Sauver(d));
    EXPECT_EQ(Comptes(), QStringList(kTablesEcrites.size(), u"0"_s));
    // The stock column has never been computed: the failure came before any update of the product.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt"_s), u"<NULL>"_s);

    d.Remise.IdReferenceExterne = u"FA00007"_s;
    // The same object is saved again on purpose: a failed save must not leave it marked as already
    // validated.
    ASSERT_EQ(Sauver(d), TIssueSauvegarde::Enregistre);
    EXPECT_EQ(Comptes(), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    // 10 - 3 = 7; a movement left over from the failed attempt would give 4.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt"_s), u"7"_s);
}

TEST_F(SaveTest, AWriterThatFailsShowsItsMessageAndEndsTheSave)
{
    Produit(11, u"Pain"_s, u"10"_s);
    TDocumentSaisi d = Document(1);
    // A series table that does not exist: the label of its code cannot be
    // read, after the statistics rows and the stock were written.
    d.Remise.IdNomTableTva = u"TbTva009"_s;
    Ligne(d, 1, 11, u"3,00"_s, u"30,00"_s);
    d.Tva = {{u"1"_s, u"20,00"_s, u"30,00"_s, u"6,00"_s}};
    // SilentAbort reaches the caller after the failing writer has shown its own messages, which
    // are the last two texts.
    EXPECT_THROW(Sauver(d), SilentAbort);
    ASSERT_GE(Textes().size(), 2);
    // Only the beginning is compared, since the rest of the text depends on the database's own
    // error.
    EXPECT_TRUE(Textes()[Textes().size() - 2].startsWith(u"Erreur dans InterroX: "_s));
    EXPECT_EQ(Textes().back(), u"Bloque TbCorrespTvaCd - 693"_s);
    // The stock and the statistics had been written before the label failed, so finding neither
    // means the whole save was undone.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt"_s), u"<NULL>"_s);
    EXPECT_EQ(Comptes(), QStringList(kTablesEcrites.size(), u"0"_s));
}

TEST_F(SaveTest, AModificationReplacesItsLinesAndUpdatesItsHeader)
{
    Produit(11, u"Pain"_s, u"10"_s);
    Produit(12, u"Farine"_s, u"4"_s);
    TDocumentSaisi d = Document(1);
    Ligne(d, 1, 11, u"3,00"_s, u"30,00"_s);
    Ligne(d, 2, 12, u"1,00"_s, u"10,00"_s);
    d.LblTotTtc = u"48,00"_s;
    ASSERT_EQ(Sauver(d), TIssueSauvegarde::Enregistre);
    // Marks the header so that the modification can be seen to reset both columns: Validee goes
    // back to N and Visible to NULL.
    Exec(u"UPDATE TbFre SET TbDoc_Validee = 'Y', TbDoc_Visible = 'Y'"_s);
    const QStringList anciens = Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr ORDER BY TbLg_NmIdLgDoc"_s);
    const QString max = anciens.back();

    TDocumentSaisi m = Document(1);
    m.Remise.IdTypeAction = u"M"_s;
    // The ids of the stored lines, which this save replaces with the lines it is given.
    m.FresModif = anciens;
    // The products of the old lines. Product 12 has no line any more, so only this list can tell
    // the save to recompute its stock, which goes back to 4.
    m.LPE = {u"11"_s, u"12"_s};
    // The id of the comment row to update; the single value read from TbCommentDocs below shows
    // that no second row was added.
    m.Remise.IdPrEcRefLgTbCmt = 1;
    m.Remise.IdPrEcTxtMemoCmt = u"Livrer l'apres-midi"_s;
    m.Remise.Nom1 = u"Boulangerie Martin et Fils"_s;
    Ligne(m, 1, 11, u"5,00"_s, u"50,00"_s);
    m.LblTotTtc = u"60,00"_s;
    ASSERT_EQ(Sauver(m), TIssueSauvegarde::Enregistre);
    EXPECT_EQ(m.DejaPasse, u"Y"_s);
    // The lines are written anew: the two old ids are gone and the single new line takes the
    // highest old id plus one.
    EXPECT_EQ(Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr"_s), QStringList{QString::number(max.toInt() + 1)});
    EXPECT_EQ(Un(u"SELECT TbDoc_Validee FROM TbFre"_s), u"N"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Visible FROM TbFre"_s), u"<NULL>"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Reste_du FROM TbFre"_s), u"60"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_DateCreaDcStrNoUpdt FROM TbFre"_s), u"20260302"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_NomIdentifiant FROM TbFre"_s), u"Boulangerie Martin et Fils"_s);
    EXPECT_EQ(Un(u"SELECT TbComt_MemoTxt FROM TbCommentDocs"_s), u"Livrer l'apres-midi"_s);
    EXPECT_EQ(Un(u"SELECT TbAdr_Nom FROM TbAdr"_s), u"Boulangerie Martin et Fils"_s);
    // One movement of -5 replaces the old ones, so the stock is 10 - 5 = 5 rather than 10 - 3 - 5
    // = 2.
    EXPECT_EQ(Values(u"SELECT TbTES_Qte_Mvt FROM TbTES"_s), QStringList{u"-5"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt ORDER BY TbPrdt_NmIdPrdt"_s),
              (QStringList{u"5"_s, u"4"_s}));

    // A second validation in the same editor is refused.
    EXPECT_EQ(Sauver(m), TIssueSauvegarde::Refuse);
    EXPECT_EQ(Textes().back(),
              u"La validation ne peut être executée deux fois. Fermer et recommencer l'opération. Merci.\r"_s);

    // A paid invoice modified with the same total keeps its rest due.
    Exec(u"UPDATE TbFre SET TbDoc_PmtTotal_YN = 'Y', TbDoc_Reste_du = 0"_s);
    TDocumentSaisi p = Document(1);
    p.Remise.IdTypeAction = u"M"_s;
    p.Remise.IdCtrlemodifPmtTotal = u"Y"_s;
    // The total and the payment flag as they stood when the document was opened. The new total is
    // equal, 60,00, so the payment stands and the rest due stays 0.
    p.Remise.IdCtrleModifMontantTtc = u"60,00"_s;
    p.Remise.IdPrEcRefLgTbCmt = 1;
    Ligne(p, 1, 11, u"5,00"_s, u"50,00"_s);
    p.LblTotTtc = u"60,00"_s;
    ASSERT_EQ(Sauver(p), TIssueSauvegarde::Enregistre);
    EXPECT_EQ(Un(u"SELECT TbDoc_Reste_du FROM TbFre"_s), u"0"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_PmtTotal_YN FROM TbFre"_s), u"Y"_s);
}

} // namespace

namespace {

// The whole path a user takes: the main window's command opens the header
// step, which opens the editor, whose line dialog adds the lines; the
// editor's button saves.
class SaveEndToEndTest : public SaveTest {
protected:
    void SetUp() override
    {
        // Must come first: it empties the tables into which the products below are inserted.
        SaveTest::SetUp();
        Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
        EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva002"_s);
        EcritRegistreDoss(u"Doss_GererChgtTxTvaYN"_s, u"N"_s);
        // The editor takes the stock setting from the company here, where the tests without forms
        // set GestionStkYN themselves.
        EcrireParamDossier(principal, u"Doss_IntegrerStkYN"_s, u"TbDoss_IntegrerStkYN"_s, u"Y"_s);
        Produit(11, u"Ramettes de papier"_s, u"10"_s);
        Produit(12, u"Livres"_s, u"20"_s);
        principal.resize(1100, 600);
        principal.show();
        QCoreApplication::processEvents();
        principal.MultiPagePpal->SetActivePageIndex(0);
        // Called directly so that the page is loaded even if it was already the active one.
        principal.MultiPagePpalChange(principal.MultiPagePpal);
    }

    // A new invoice for the customer in the header step's entry page, saved.
    void SaisirFacture(TFrmListSaiFre &h, const std::vector<TLigneSaisie> &Lignes,
                       const std::function<void(TListFact &)> &AvantValidation = {})
    {
        ChoisirClientEtDater(h, u"Boulangerie Martin"_s);
        // Registered before the click at the end, because the editor opens and is worked during
        // that click. The captured parameters are therefore still alive when the script runs.
        host.OnForm<TListFact>([&](TListFact &f) {
            for (const TLigneSaisie &l : Lignes)
                AjouterLigne(host, f, l);
            // Optional last step in the editor before the save; an empty function tests as false
            // and is skipped.
            if (AvantValidation)
                AvantValidation(f);
            EXPECT_TRUE(f.BtnValiderTerminer->isEnabled());
            f.BtnValiderTerminer->click();
            EXPECT_FALSE(f.isVisible());
        });
        h.NxToolButton6->click();
    }
    // The texts of one column from top to bottom, to compare a whole list at once.
    static QStringList Liste(const TFrmListSaiFre &h, int Colonne)
    {
        QStringList l;
        for (int r = 0; r < h.NextGrid1->RowCount(); ++r)
            l << h.NextGrid1->Cell(Colonne, r);
        return l;
    }
};

TEST_F(SaveEndToEndTest, AnInvoiceFromTheMainWindowToTheInvoiceTab)
{
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        // A line gives designation, product, VAT code, quantity and unit price. 2 x 50,00 = 100,00
        // at 20 % and 3 x 10,00 = 30,00 at 5,5 % give 130,00 net, 20,00 + 1,65 = 21,65 of VAT and
        // 151,65 in all.
        SaisirFacture(h, {{u"Ramettes de papier"_s, 11, 1, u"2"_s, u"50,00"_s}, {u"Livres"_s, 12, 2, u"3"_s, u"10,00"_s}});
        EXPECT_EQ(h.sPageControl1->ActivePageIndex(), h.sPageControl1->indexOf(h.sTabSheet1));
        EXPECT_EQ(h.LstFrs, QStringList{u"1"_s});
        EXPECT_EQ(h.LstFrsMontant, QStringList{u"151,65"_s});
        EXPECT_EQ(Liste(h, 2), QStringList{u"151,65"_s});
        // Answers the question asked on closing the header step, so it has to be queued before
        // Close.
        host.Answer(ui::mrYes);
        h.Close();
    });
    // Everything registered above runs inside this call; once it returns the forms are closed and
    // only the tables and the main grid are left to check.
    ExecuterCommande(principal, u"QBtnAClick"_s);

    EXPECT_EQ(Un(u"SELECT TbDoc_Total_Ht FROM TbFre"_s), u"130"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Total_Tva FROM TbFre"_s), u"21,65"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Total_ttc FROM TbFre"_s), u"151,65"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Reste_du FROM TbFre"_s), u"151,65"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_NomIdentifiant FROM TbFre"_s), u"Boulangerie Martin"_s);
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbLgFr"_s), u"2"_s);
    EXPECT_EQ(Un(u"SELECT TbAdr_TypeListeAB FROM TbAdr"_s), u"LA"_s);
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbCommentDocs"_s), u"1"_s);
    EXPECT_EQ(Values(u"SELECT TbDoc_CodeTable_CodeLigne FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s),
              (QStringList{u"21"_s, u"22"_s}));
    EXPECT_EQ(Values(u"SELECT TbTES_Qte_Mvt FROM TbTES ORDER BY TbTES_NmIdPrdt"_s), (QStringList{u"-2"_s, u"-3"_s}));
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt ORDER BY TbPrdt_NmIdPrdt"_s),
              (QStringList{u"8"_s, u"17"_s}));
    // The cell below is read only if the row exists. The main grid shows the number padded to six
    // digits, where the header step's list keeps a plain 1.
    ASSERT_EQ(principal.NextGridPal->RowCount(), 1);
    EXPECT_EQ(principal.NextGridPal->Cell(0, 0), u"000001"_s);
}

TEST_F(SaveEndToEndTest, AFailedSaveKeepsTheEditorOpenAndTheListUnchanged)
{
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        ChoisirClientEtDater(h, u"Boulangerie Martin"_s);
        host.OnForm<TListFact>([&](TListFact &f) {
            AjouterLigne(host, f, {u"Livres"_s, 12, 2, u"3"_s, u"10,00"_s});
            // Kept so that the same editor can save normally once the overlong reference has made
            // the header fail.
            const QString juste = f.IdReferenceExterne;
            f.IdReferenceExterne = u"FA-0000000000001"_s;
            f.BtnValiderTerminer->click();
            // A failed save leaves the editor open with its lines, adds nothing to the header
            // step's list and writes no row.
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(h.LstFrs.isEmpty());
            EXPECT_EQ(Comptes(), QStringList(kTablesEcrites.size(), u"0"_s));
            f.IdReferenceExterne = juste;
            f.BtnValiderTerminer->click();
            EXPECT_FALSE(f.isVisible());
        });
        h.NxToolButton6->click();
        EXPECT_EQ(h.LstFrs, QStringList{u"1"_s});
        host.Answer(ui::mrYes);
        h.Close();
    });
    ExecuterCommande(principal, u"QBtnAClick"_s);
    // One row per table although the button was clicked twice.
    EXPECT_EQ(Comptes(), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 12"_s), u"17"_s);
}

// With QUIVANE_SHOTS set to a folder, a picture of the header step's list
// after three invoices.
TEST_F(SaveEndToEndTest, TheListAfterThreeInvoices)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        for (const QString &qte : {u"1"_s, u"2"_s, u"3"_s}) {
            // A save ends on the list page, so from the second invoice on the entry page has to be
            // brought back first.
            if (h.sPageControl1->ActivePageIndex() != h.sPageControl1->indexOf(h.sTabSheet2))
                h.ToolBtnNvelleSaisie->click();
            SaisirFacture(h, {{u"Livres"_s, 12, 2, qte, u"10,00"_s}});
        }
        EXPECT_EQ(Liste(h, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        // 5,5 % on 10,00, 20,00 and 30,00 gives 10,55, 21,10 and 31,65.
        EXPECT_EQ(Liste(h, 2), (QStringList{u"10,55"_s, u"21,10"_s, u"31,65"_s}));
        const QPixmap shot = h.grab();
        EXPECT_FALSE(shot.isNull());
        if (!folder.isEmpty())
            shot.save(folder + u"/entete_liste_trois_factures.png"_s);
        host.Answer(ui::mrYes);
        h.Close();
    });
    ExecuterCommande(principal, u"QBtnAClick"_s);
    EXPECT_EQ(Values(u"SELECT TbTES_Qte_Mvt FROM TbTES ORDER BY TbTES_IdRefDoc"_s),
              (QStringList{u"-1"_s, u"-2"_s, u"-3"_s}));
    // 20 - 1 - 2 - 3 = 14.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 12"_s), u"14"_s);
}

} // namespace


namespace {

TEST_F(SaveTest, AModifiedQuoteKeepsItsRestDue)
{
    TDocumentSaisi d = Document(3);
    Ligne(d, 1, 0, u"1,00"_s, u"10,00"_s, u"1"_s, false);
    d.LblTotTtc = u"12,00"_s;
    ASSERT_EQ(Sauver(d), TIssueSauvegarde::Enregistre);
    // A value that matches neither the old total nor the new one, so that keeping it cannot be
    // confused with recomputing it.
    Exec(u"UPDATE TbDev SET TbDoc_Reste_du = 7"_s);
    TDocumentSaisi m = d;
    m.Remise.IdTypeAction = u"M"_s;
    // m copies d after its save. A Y carried over in DejaPasse would have this modification
    // refused as a second validation.
    m.DejaPasse.clear();
    m.Remise.IdPrEcRefLgTbCmt = 1;
    m.FresModif = Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgDev"_s);
    m.LblTotTtc = u"24,00"_s;
    ASSERT_EQ(Sauver(m), TIssueSauvegarde::Enregistre);
    EXPECT_EQ(Un(u"SELECT TbDoc_Total_ttc FROM TbDev"_s), u"24"_s);
    // Unlike an unpaid invoice, whose rest due follows the new total, the quote goes from 12 to 24
    // and keeps its 7.
    EXPECT_EQ(Un(u"SELECT TbDoc_Reste_du FROM TbDev"_s), u"7"_s);
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbLgDev"_s), u"1"_s);
}

TEST_F(SaveTest, AStoredDocumentLoadsIntoTheWorkTable)
{
    TDocumentSaisi d = Document(1, u"17"_s);
    Ligne(d, 1, 11, u"2,50"_s, u"25,00"_s);
    Ligne(d, 2, 12, u"1,00"_s, u"10,00"_s);
    ASSERT_EQ(Sauver(d), TIssueSauvegarde::Enregistre);
    // Two rows that must not show up: a line of another document in the source table and a
    // leftover row in the work table, which the load has to clear.
    Exec(u"INSERT INTO TbLgFr (TbLg_NmIdDoc, TbLg_Designation) VALUES (18, 'Autre')"_s);
    Exec(u"INSERT INTO TbLW (TbLg_NmIdDoc) VALUES (99)"_s);
    const QStringList ids = Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr WHERE TbLg_NmIdDoc = 17"_s);
    QStringList premier;
    // Loaded twice because the work table is still full the second time: the result must be the
    // same two rows, not four.
    for (int fois = 0; fois < 2; ++fois) {
        // Starts with a foreign entry to show that the load replaces the list instead of adding to
        // it.
        QStringList fres{u"vieux"_s};
        ASSERT_TRUE(OuvModif_Vers_TBProv(principal, u"TbLgFr"_s, u"17"_s, 0, &fres));
        EXPECT_EQ(fres, ids);
        EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLW"_s), QStringList(2, u"l'article"_s));
        EXPECT_EQ(Values(u"SELECT TbLg_Qte FROM TbLW ORDER BY TbLg_Position_Serie"_s),
                  (QStringList{u"2,5"_s, u"1"_s}));
        QStringList tout;
        for (const QString &c : {u"TbLg_NmIdLgDoc"_s, u"TbLg_Total_HT"_s, u"TbLg_Tva_NmTb"_s, u"TbLg_NmIdPrdt"_s})
            tout << Values(u"SELECT "_s + c + u" FROM TbLW ORDER BY TbLg_Position_Serie"_s);
        if (fois == 0)
            premier = tout;
        else
            EXPECT_EQ(tout, premier);
    }
    // The line id was the first column read, so the first two values are the ids: the work table
    // keeps those of the stored lines.
    EXPECT_EQ(premier.mid(0, 2), ids);

    QStringList fres;
    // A document without lines is not a failure: the call succeeds, the list comes back empty and
    // the work table is emptied too.
    ASSERT_TRUE(OuvModif_Vers_TBProv(principal, u"TbLgFr"_s, u"30"_s, 0, &fres));
    EXPECT_TRUE(fres.isEmpty());
    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbLW"_s), u"0"_s);
    // The number has to be a plain number. As part of the query this text would select the lines
    // of all documents; instead the load returns false with its message.
    EXPECT_FALSE(OuvModif_Vers_TBProv(principal, u"TbLgFr"_s, u"17 OR 1=1"_s, 0, &fres));
    EXPECT_EQ(Textes().back(), u"6065 - Bloque OuvModif_Vers_TBProv. Vérifier si l'application est déjà ouverte."_s);
}

TEST_F(SaveTest, ACopyGetsIdsAfterTheHighestAndItsOwnNumber)
{
    // Sets the highest id in the table, so the three copied lines must become 121, 122 and 123.
    Exec(u"INSERT INTO TbLgFr (TbLg_NmIdLgDoc, TbLg_NmIdDoc) VALUES (120, 3)"_s);
    TDocumentSaisi d = Document(1, u"3"_s);
    for (int s = 1; s <= 3; ++s)
        Ligne(d, s, 11, u"1,00"_s, u"1,00"_s);
    // Filled by position, so the order of the members matters. The document number has spaces
    // around it and must reach the lines as 9.
    TValeursEnteteLignes e{u" 9 "_s, u"5"_s, u"2"_s, u"3"_s, u"2026"_s, u"TbTva002"_s, u"2026-03-02"_s, u"10"_s, u"3"_s};
    ASSERT_TRUE(ReindexNG(principal, u"TbLgFr"_s, e, d.Lignes));
    QStringList ids, numeros, dates;
    for (const QStringList &l : d.Lignes) {
        ids << l[TListFact::ColNmIdLgDoc];
        numeros << l[TListFact::ColNmIdDoc];
        dates << l[TListFact::ColDateIsoFmt] + u"/"_s + l[TListFact::ColImpNmTb] + u"/"_s + l[TListFact::ColCodePmt];
    }
    EXPECT_EQ(ids, (QStringList{u"121"_s, u"122"_s, u"123"_s}));
    EXPECT_EQ(numeros, QStringList(3, u"9"_s));
    EXPECT_EQ(dates, QStringList(3, u"2026-03-02/NoTbImp/3"_s));
    // Three lines of the same product give one entry: the list holds distinct products.
    EXPECT_EQ(ProduitsDesLignes(d.Lignes), QStringList{u"11"_s});
}

// A modification of a paid invoice, whose header step read a total of
// 120,00 and the payment flags.
class PaymentResetTest : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        TDocumentSaisi d = Document(1);
        Ligne(d, 1, 0, u"1,00"_s, u"100,00"_s, u"1"_s, false);
        d.LblTotTtc = u"120,00"_s;
        ASSERT_EQ(Sauver(d), TIssueSauvegarde::Enregistre);
        // A saved invoice starts out unpaid, so the payment is put in by SQL: fully paid, 120
        // received, nothing due, with a payment date.
        Exec(u"UPDATE TbFre SET TbDoc_PmtTotal_YN = 'Y', TbDoc_Mtant_paye = 120, TbDoc_Reste_du = 0, "
             u"TbDoc_DateRegltStr = '20260310'"_s);
    }
    // Builds the modification against what is stored at that moment. The line ids are read anew on
    // each call because a save replaces the lines and their ids.
    TDocumentSaisi Modification(const QString &Total)
    {
        TDocumentSaisi m = Document(1);
        m.Remise.IdTypeAction = u"M"_s;
        m.FresModif = Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr"_s);
        m.Remise.IdPrEcRefLgTbCmt = 1;
        m.Remise.IdCtrleModifMontantTtc = u"120,00"_s;
        m.Remise.IdCtrlemodifPmtTotal = u"Y"_s;
        Ligne(m, 1, 0, u"1,00"_s, u"100,00"_s, u"1"_s, false);
        m.LblTotTtc = Total;
        return m;
    }
};

TEST_F(PaymentResetTest, ANewTotalCancelsThePaymentAndTheSameTotalKeepsIt)
{
    const struct {
        const char16_t *Total;
        bool Copie;
        // The case that cancels the payment has to come last: the others need the payment still
        // there, and they run on the same invoice.
        bool Annule;
    } cas[] = {{u"120,00", false, false}, {u"120,004", false, false}, {u"130,00", true, false}, {u"1 130,00", false, true}};
    // 120,004 still counts as 120,00 because totals are compared to the cent. 130,00 differs, but
    // with the copy flag the payment is left alone. 1 130,00 differs and cancels it, leaving 1130
    // due.
    for (const auto &c : cas) {
        TDocumentSaisi m = Modification(QString::fromUtf16(c.Total));
        if (c.Copie)
            m.Remise.LgUtCopieDocSur = u"Y"_s;
        const size_t avant = host.Dialogs().size();
        ASSERT_EQ(Sauver(m), TIssueSauvegarde::Enregistre);
        EXPECT_EQ(Un(u"SELECT TbDoc_PmtTotal_YN FROM TbFre"_s), c.Annule ? u"N"_s : u"Y"_s) << QString::fromUtf16(c.Total).toStdString();
        EXPECT_EQ(Un(u"SELECT TbDoc_Reste_du FROM TbFre"_s), c.Annule ? u"1130"_s : u"0"_s) << QString::fromUtf16(c.Total).toStdString();
        EXPECT_EQ(Un(u"SELECT TbDoc_Mtant_paye FROM TbFre"_s), c.Annule ? u"<NULL>"_s : u"120"_s);
        // The user is told only when a payment is cancelled; the other three saves show no dialog.
        EXPECT_EQ(host.Dialogs().size(), avant + (c.Annule ? 1 : 0));
    }
    EXPECT_EQ(host.Dialogs().back().Text, u"Le réglement (ou traite) lié(e) à cette facture a été supprimé(e).\r"_s);
    EXPECT_EQ(host.Dialogs().back().Title, u"Remarque... Modification du Total TTC."_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_DateRegltStr FROM TbFre"_s), u"<NULL>"_s);
}

TEST_F(PaymentResetTest, AnInvoiceOnAStatementFreesEveryInvoiceOfIt)
{
    Exec(u"DELETE FROM TbRlvEnctDect"_s);
    // Statement 7 covers two paid invoices, the modified one and invoice 2, which is never opened
    // here.
    Exec(u"INSERT INTO TbRlvEnctDect (IdRef) VALUES (7)"_s);
    Exec(u"UPDATE TbFre SET TbDoc_IdRlvPmt = 7"_s);
    Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_IdRlvPmt) "
         u"VALUES (2, 60, 0, 'Y', 7)"_s);
    TDocumentSaisi m = Modification(u"130,00"_s);
    ASSERT_EQ(Sauver(m), TIssueSauvegarde::Enregistre);
    // Both are due again in full: invoice 2 for its own stored total of 60, the modified one for
    // its new total of 130.
    EXPECT_EQ(Values(u"SELECT TbDoc_Reste_du FROM TbFre ORDER BY TbDoc_Reste_du"_s), (QStringList{u"60"_s, u"130"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_PmtTotal_YN FROM TbFre"_s), QStringList(2, u"N"_s));
    EXPECT_EQ(Values(u"SELECT TbDoc_IdRlvPmt FROM TbFre"_s), QStringList(2, u"<NULL>"_s));
    // The statement's number stays taken: its row is kept, marked cancelled.
    EXPECT_EQ(Values(u"SELECT ArchiveYN FROM TbRlvEnctDect"_s), QStringList{u"Y"_s});
}

TEST_F(PaymentResetTest, APaidPurchaseInvoiceWithAndWithoutStatement)
{
    Exec(u"DELETE FROM TbAchat"_s);
    Exec(u"DELETE FROM TbRlvEnctDect"_s);
    // Invoices 1, 2 and 3 for 10, 20 and 30 share statement 4, while invoice 5 below was paid
    // without one.
    for (int id : {1, 2, 3})
        Exec(u"INSERT INTO TbAchat (TbDoc_NmIdDoc, TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_PmtTotal_YN, "
             u"TbDoc_IdRlvPmt) VALUES (%1, %2, 0, 'Y', 4)"_s.arg(id)
                 .arg(id * 10));
    Exec(u"INSERT INTO TbAchat (TbDoc_NmIdDoc, TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_PmtTotal_YN) "
         u"VALUES (5, 50, 0, 'Y')"_s);
    Exec(u"INSERT INTO TbRlvEnctDect (IdRef) VALUES (4)"_s);
    for (const QString &numero : {u"2"_s, u"5"_s}) {
        TDocumentSaisi a = Document(9, numero);
        a.Remise.IdTypeAction = u"M"_s;
        // The totals before the change; both invoices go to 25,00, so both count as changed and
        // lose their payment.
        a.Remise.IdCtrleModifMontantTtc = numero == u"2"_s ? u"20,00"_s : u"50,00"_s;
        a.Remise.IdCtrlemodifPmtTotal = u"Y"_s;
        a.Remise.EdtAchTTCFre = u"25,00"_s;
        a.LblTotTtc = u"25,00"_s;
        ASSERT_EQ(Sauver(a), TIssueSauvegarde::Enregistre);
        EXPECT_EQ(Textes().back(), u"Le réglement lié à cette facture a été supprimé.\r"_s);
    }
    // In order of number: invoice 1 is due again for 10, invoice 2 for its new 25, invoice 3 for
    // 30, and invoice 5 for its new 25. Modifying invoice 2 thus freed 1 and 3 as well.
    EXPECT_EQ(Values(u"SELECT TbDoc_Reste_du FROM TbAchat ORDER BY TbDoc_NmIdDoc"_s),
              (QStringList{u"10"_s, u"25"_s, u"30"_s, u"25"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_PmtTotal_YN FROM TbAchat"_s), QStringList(4, u"N"_s));
    EXPECT_EQ(Values(u"SELECT TbDoc_IdRlvPmt FROM TbAchat"_s), QStringList(4, u"<NULL>"_s));
    // The statement's number stays taken: its row is kept, marked cancelled.
    EXPECT_EQ(Values(u"SELECT ArchiveYN FROM TbRlvEnctDect"_s), QStringList{u"Y"_s});
}

} // namespace

namespace {

class ChangeEndToEndTest : public SaveEndToEndTest {
protected:
    // Selects a document of the main window's grid by a click on its row.
    void Choisir(int Id) { EXPECT_TRUE(ClickRowOfId(*principal.NextGridPal, Id)) << Id; }
    // Grid row of a product's line, or -1 when there is none. Row numbers shift when a line is
    // removed, so ask again after a removal.
    static int Rang(const TListFact &f, const QString &Produit)
    {
        for (int r = 0; r < f.NextGrid1->RowCount(); ++r)
            if (f.NextGrid1->Cell(TListFact::ColNmIdPrdt, r) == Produit)
                return r;
        return -1;
    }
};

TEST_F(ChangeEndToEndTest, ModifyThenCopyAnInvoiceFromTheInvoiceTab)
{
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        SaisirFacture(h, {{u"Ramettes de papier"_s, 11, 1, u"2"_s, u"50,00"_s}, {u"Livres"_s, 12, 2, u"3"_s, u"10,00"_s}});
        host.Answer(ui::mrYes);
        h.Close();
    });
    ExecuterCommande(principal, u"QBtnAClick"_s);
    const QStringList anciens = Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr ORDER BY TbLg_NmIdLgDoc"_s);
    ASSERT_EQ(anciens.size(), 2);

    // Modification: one line's quantity changed, the other line removed.
    Choisir(1);
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        // The editor's script is registered inside the header step's, ready for the click on
        // NxToolButton6 that opens the editor.
        host.OnForm<TListFact>([&](TListFact &f) {
            EXPECT_EQ(f.IdTypeAction, u"M"_s);
            // The lists that the tests without forms fill by hand are set here by the forms: the
            // stored line ids and the products of those lines.
            EXPECT_EQ(f.FresModif, anciens);
            EXPECT_EQ(f.LPE, (QStringList{u"11"_s, u"12"_s}));
            ASSERT_EQ(f.NextGrid1->RowCount(), 2);
            EXPECT_EQ(f.LblTotTtc->Caption(), u"151,65"_s);
            const int papier = Rang(f, u"11"_s);
            f.NextGrid1->SetCell(TListFact::ColQte, papier, u"5,00"_s);
            f.NextGrid1->SetCell(TListFact::ColTotalHt, papier, u"250,00"_s);
            f.NextGrid1->removeRow(Rang(f, u"12"_s));
            // The cells were set directly, so the script itself runs what has to follow a change
            // of lines: first the grid goes to the work table, then the totals are computed again.
            // 250,00 + 20 % = 300,00.
            ASSERT_TRUE(f.LW_Vers_TBProv(0));
            f.CalcTvaSql();
            f.BtnValiderTerminer->click();
            EXPECT_FALSE(f.isVisible());
        });
        h.NxToolButton6->click();
        EXPECT_EQ(h.LstFrsMontant, QStringList{u"300,00"_s});
        host.Answer(ui::mrYes);
        h.Close();
    });
    ui::RunHandler([&] { principal.ModifDocGrille(sortes::Facture); });
    EXPECT_EQ(Un(u"SELECT TbDoc_Total_ttc FROM TbFre"_s), u"300"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Reste_du FROM TbFre"_s), u"300"_s);
    EXPECT_EQ(Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr"_s), QStringList{QString::number(anciens.back().toInt() + 1)});
    EXPECT_EQ(Values(u"SELECT TbTES_Qte_Mvt FROM TbTES"_s), QStringList{u"-5"_s});
    // 10 - 5 = 5 for the changed line. The removed line gives its 3 units back, so product 12
    // returns to its count of 20.
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt ORDER BY TbPrdt_NmIdPrdt"_s),
              (QStringList{u"5"_s, u"20"_s}));
    // The statistics follow the lines: with the only line of code 2 gone, its row 22 is gone too.
    EXPECT_EQ(Values(u"SELECT TbDoc_CodeTable_CodeLigne FROM TbTvaVteRepart"_s), QStringList{u"21"_s});

    // A copy: a new invoice under the next number; the source stays.
    Choisir(1);
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        host.OnForm<TListFact>([&](TListFact &f) {
            // A copy runs as a new document: type C, the next free number, and the totals of the
            // source.
            EXPECT_EQ(f.IdTypeAction, u"C"_s);
            EXPECT_EQ(f.IdNumDoc->Caption(), u"2"_s);
            EXPECT_EQ(f.LblTotTtc->Caption(), u"300,00"_s);
            f.BtnValiderTerminer->click();
            EXPECT_FALSE(f.isVisible());
        });
        // A copy is dated anew.
        h.EdtJour->SetText(u"02"_s);
        h.EdtJourEch->SetText(u"02"_s);
        h.NxToolButton6->click();
        host.Answer(ui::mrYes);
        h.Close();
    });
    ui::RunHandler([&] { principal.CopieSurDocGrille(sortes::Facture); });
    EXPECT_EQ(Values(u"SELECT TbDoc_NmIdDoc FROM TbFre ORDER BY TbDoc_NmIdDoc"_s), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_ttc FROM TbFre ORDER BY TbDoc_NmIdDoc"_s), (QStringList{u"300"_s, u"300"_s}));
    // The source keeps its line and the copy has one of its own; the comments and stock movements
    // below follow the same pattern.
    EXPECT_EQ(Values(u"SELECT TbLg_NmIdDoc FROM TbLgFr ORDER BY TbLg_NmIdDoc"_s), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(Values(u"SELECT TbComt_TypeRefIntId FROM TbCommentDocs ORDER BY TbComt_Id"_s),
              (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(Values(u"SELECT TbTES_Qte_Mvt FROM TbTES ORDER BY TbTES_IdRefDoc"_s), (QStringList{u"-5"_s, u"-5"_s}));
    // 10 - 5 - 5 = 0: the copy moves stock in its own right.
    EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 11"_s), u"0"_s);
}

} // namespace
