/*
 * Converts quotes into invoices, prints the new invoices through the preview and compares the
 * PDF's text, and in the second test the stored rows too, with expected figures. Quotes are
 * written straight into TbDev and TbLgDev; the conversion fills TbFre, TbLgFr and TbTvaVteRepart,
 * which are then read back. The first test calls the conversion object itself, the second goes
 * through the conversion form after a VAT change. Forms open inside the calls under test, so each
 * handler given to host.OnForm has to be registered before the call that opens its form.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <set>

#include "app/core/openers/form_openers.h"
#include "app/principal/registry_store.h"
#include "printing/frm_save_pdf.h"
#include "printing/print_engine/main_form.h"
#include "printing/print_engine/print_fixture.h"
#include "requests/conversion/conversion_pipeline.h"
#include "requests/conversion/frm_lw_doc.h"
#include "requests/openers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds to the print fixture a conversion without its form and a print to text. The temporary
// folder holds the PDFs and goes away with each test.
class ConversionPrintTest : public PrintLayoutTest {
protected:
    // Runs the conversion object directly, with fixed dates: the first one, 2 March 2026, is the
    // date the printed invoice must carry. The result is that of TrsfDocVersDoc, so callers should
    // assert it before reading any table.
    bool Convertir(int Id, TSorteConversion Org, TSorteConversion Dest)
    {
        TConversionDoc c(principal);
        c.IdDoc = Id;
        c.Origine = Org;
        c.Destination = Dest;
        c.PreparerDates(QDate(2026, 3, 2), QDate(2026, 4, 1));
        return c.TrsfDocVersDoc();
    }
    // The PDF of invoice Id printed from the preview, as text.
    QString Page(int Id)
    {
        // The invoice number is part of the file name, so a page read back cannot be the output of
        // an earlier invoice. The path has no extension; the saved file is read with .pdf added.
        const QString path = dir.filePath(u"facture"_s + QString::number(Id));
        // The handler captures path by reference and runs while Imprimer is still on the stack. It
        // saves first and only then sets the modal result that closes the preview.
        host.OnForm<TMainForm>([&](TMainForm &f) {
            BoutonPdf(f, path);
            f.SetModalResult(ui::mrOk);
        });
        Imprimer(Id, 1, TAffichage::Apercu);
        return Sortie(u"pdftotext"_s, {u"-layout"_s, path + u".pdf"_s, u"-"_s});
    }
    QTemporaryDir dir;
};

// The example invoice, made a printed quote, comes back as a new invoice:
// the PDF of the print path shows the quote's lines and totals, dated of
// the conversion.
TEST_F(ConversionPrintTest, AConvertedDocumentPrintsItsSourcesLines)
{
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva002"_s);
    MiseEnPage();
    // Copying with SELECT * works only while the quote tables have the same columns in the same
    // order as the invoice tables.
    Exec(u"INSERT INTO TbDev SELECT * FROM TbFre WHERE TbDoc_NmIdDoc = 1"_s);
    Exec(u"INSERT INTO TbLgDev SELECT * FROM TbLgFr WHERE TbLg_NmIdDoc = 1"_s);
    // Marks the quote as printed, so that the later check can show that the new invoice does not
    // inherit the mark.
    Exec(u"UPDATE TbDev SET TbDoc_Edite = 'Y'"_s);
    // Each text is the start of a condition that " = 1" completes. With the original invoice, its
    // lines and its VAT rows gone, whatever the PDF shows must have come from the quote.
    for (const QString &t : {u"TbFre WHERE TbDoc_NmIdDoc"_s, u"TbLgFr WHERE TbLg_NmIdDoc"_s,
                             u"TbTvaVteRepart WHERE TbDoc_RefInt"_s})
        Exec(u"DELETE FROM "_s + t + u" = 1"_s);
    ASSERT_TRUE(Convertir(1, TSorteConversion::Devis, TSorteConversion::Facture));
    // The invoice table was empty, so the converted document is its only row and takes number 1
    // again.
    ASSERT_EQ(Values(u"SELECT TbDoc_NmIdDoc FROM TbFre"_s), QStringList{u"1"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Edite FROM TbFre"_s), QStringList{u"<NULL>"_s});

    const QString path = dir.filePath(u"convertie"_s);
    // The save dialog opens from within the preview, so its handler is registered inside the
    // preview's own, just before the click that needs it.
    host.OnForm<TMainForm>([&](TMainForm &f) {
        host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
            s.Dialogue->selectFile(path);
            // accept is protected in QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(s.Dialogue, "accept");
        });
        f.SBtnCreerPdf->click();
        f.SetModalResult(ui::mrOk);
    });
    Imprimer(1, 1, TAffichage::Apercu);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    const QString pdf = path + u".pdf"_s;
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = Sortie(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    for (const QString &expected : {u"FACTURE"_s, u"00001"_s, u"02/03/2026"_s, u"EXEMPLE DE CLIENT"_s,
                                    u"NOUVEAU PRODUIT - EXEMPLE"_s, u"29 076,60"_s, u"34 891,92"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, pdf, QString::fromLocal8Bit(shots) + u"/convertie"_s});
}

// Joins figures into one string, so that a single failed comparison shows the whole row and not
// just one amount.
std::string Liste(const QStringList &L) { return L.join(u" | "_s).toStdString(); }

// A shown amount or price with Decimales decimals, as read back.
QString Chiffre(const QString &Texte, int Decimales = 2)
{
    // A text that cannot be read as a number comes back with a question mark in front, so the
    // comparison fails and still shows what was stored.
    return ArrondiTexte(Texte, Decimales).value_or(u"?"_s + Texte);
}

// One quote line and what it must become. Base and Pu are given in the quote's own basis, before
// or including tax; the other fields are the expected figures, amounts at two decimals and unit
// prices at three.
struct LigneConvertie {
    int Code;              // TbTva001 before: 1 at 19,6 %, 2 at 5,5 %, 3 at 7,5 %
    QString Base, Pu;      // the line's total and unit price of its basis
    QString Ht, Tva, Ttc;  // after: at 20 %, 5,5 % and 10 %
    QString PuHt, PuTtc;
};
// One quote: Ttc tells whether its amounts include tax, and the last three fields are the
// invoice's totals, which need not be the sum of its rounded lines.
struct ConversionCas {
    bool Ttc;
    std::vector<LigneConvertie> Lignes;
    QString Ht, Tva, Ttc_;
};

// Quotes of the old series converted through the conversion form after the
// scheduled change: every stored line, the invoice, its statistics rows and
// a page that prints the lines' VAT, unit price and total including tax are
// the new series' own, the VAT of a rate going to the even cent on a tie.
TEST_F(ConversionPrintTest, AQuoteConvertedAcrossAVatChangeIsInTheNewSeriesOnEveryLine)
{
    // The change takes effect on 1 March 2026. It has to be scheduled before the first conversion,
    // since the expected figures are all at the new rates.
    ChangementTvaPrevu(u"TbTva001"_s, u"TbTva002"_s, QDate(2026, 3, 1));
    EcritRegistreDoss(u"Doss_ArrondisVirgulePU"_s, u"3"_s);
    // The body shows each line's VAT, unit price and total including tax.
    MiseEnPage(9, 1, {{150, {{27, u"22"_s}}}, {350, {{27, u"19"_s}}}, {100, {{27, u"21"_s}}}});
    RegisterRequestsForms();
    // Ties show the even-cent rule: 3,00 at 5,5 % gives 0,165, so 0,16; 0,45 including tax holds
    // 0,075, so 0,08. The quote with two lines of 0,03 shows where rounding happens: each line has
    // 0,006, shown as 0,01, but the invoice takes the VAT of their sum, 0,012, so 0,01 and not
    // 0,02.
    const ConversionCas cas[] = {
        {false,
         {{1, u"100"_s, u"100"_s, u"100,00"_s, u"20,00"_s, u"120,00"_s, u"100,000"_s, u"120,000"_s},
          {3, u"50"_s, u"50"_s, u"50,00"_s, u"5,00"_s, u"55,00"_s, u"50,000"_s, u"55,000"_s}},
         u"150,00"_s, u"25,00"_s, u"175,00"_s},
        {true,
         {{1, u"119,6"_s, u"119,6"_s, u"99,67"_s, u"19,93"_s, u"119,60"_s, u"99,667"_s, u"119,600"_s}},
         u"99,67"_s, u"19,93"_s, u"119,60"_s},
        {false, {{2, u"3"_s, u"3"_s, u"3,00"_s, u"0,16"_s, u"3,16"_s, u"3,000"_s, u"3,165"_s}}, u"3,00"_s, u"0,16"_s,
         u"3,16"_s},
        {true, {{1, u"0,15"_s, u"0,15"_s, u"0,13"_s, u"0,02"_s, u"0,15"_s, u"0,125"_s, u"0,150"_s}}, u"0,13"_s,
         u"0,02"_s, u"0,15"_s},
        {true, {{2, u"10"_s, u"10"_s, u"9,48"_s, u"0,52"_s, u"10,00"_s, u"9,479"_s, u"10,000"_s}}, u"9,48"_s,
         u"0,52"_s, u"10,00"_s},
        {false,
         {{1, u"0,03"_s, u"0,03"_s, u"0,03"_s, u"0,01"_s, u"0,04"_s, u"0,030"_s, u"0,036"_s},
          {1, u"0,03"_s, u"0,03"_s, u"0,03"_s, u"0,01"_s, u"0,04"_s, u"0,030"_s, u"0,036"_s}},
         u"0,06"_s, u"0,01"_s, u"0,07"_s},
        {false, {{1, u"8,03"_s, u"2,675"_s, u"8,03"_s, u"1,61"_s, u"9,64"_s, u"2,675"_s, u"3,210"_s}}, u"8,03"_s,
         u"1,61"_s, u"9,64"_s},
        // A line including tax keeps the line dialog's amount before tax,
        // not its total less the VAT of the rate (0,07, 0,37, 108 548,97).
        {true, {{1, u"0,09"_s, u"0,09"_s, u"0,08"_s, u"0,02"_s, u"0,09"_s, u"0,075"_s, u"0,090"_s}}, u"0,07"_s,
         u"0,02"_s, u"0,09"_s},
        {true, {{1, u"0,45"_s, u"0,45"_s, u"0,38"_s, u"0,08"_s, u"0,45"_s, u"0,375"_s, u"0,450"_s}}, u"0,37"_s,
         u"0,08"_s, u"0,45"_s},
        {true,
         {{1, u"130258,77"_s, u"130258,77"_s, u"108 548,98"_s, u"21 709,80"_s, u"130 258,77"_s, u"108 548,975"_s,
           u"130 258,770"_s}},
         u"108 548,97"_s, u"21 709,80"_s, u"130 258,77"_s},
    };
    int devis = 10;
    for (const ConversionCas &c : cas) {
        ++devis;
        SCOPED_TRACE(devis);
        const QString id = QString::number(devis);
        // The copy arrives as number 1 and is renumbered at once, which frees number 1 for the
        // next turn. Invoice 1 must stay in TbFre as the model.
        Exec(u"INSERT INTO TbDev SELECT * FROM TbFre WHERE TbDoc_NmIdDoc = 1"_s);
        Exec(u"UPDATE TbDev SET TbDoc_NmIdDoc = "_s + id + u", TbDoc_NomTbTva = 'TbTva001', TbDoc_BaseTvaHt_Ttc = '"_s +
             (c.Ttc ? u"TTC"_s : u"HT"_s) + u"', TbDoc_Edite = 'Y' WHERE TbDoc_NmIdDoc = 1"_s);
        // A set, because the statistics hold one row per rate: two lines at the same rate must
        // produce a single row.
        std::set<int> codes;
        for (size_t i = 0; i < c.Lignes.size(); ++i) {
            const LigneConvertie &l = c.Lignes[i];
            codes.insert(l.Code);
            // The old series' figures of the other basis, stale once converted.
            const QString base = QuotedStr(l.Base), pu = QuotedStr(l.Pu), vieux = u"'99.99'"_s;
            // Line ids are the quote number times 100 plus the index, so quote 11 has 1100 and
            // 1101. The quantity is 1 except for the price 2,675, where 3 x 2,675 = 8,025 gives
            // the 8,03 of the case.
            Exec(u"INSERT INTO TbLgDev (TbLg_NmIdLgDoc, TbLg_NmIdDoc, TbLg_Position_TypLgn, TbLg_Position_Serie, "
                 u"TbLg_Designation, TbLg_Qte, TbLg_PU_HT, TbLg_PU_TTC, TbLg_Total_HT, TbLg_Total_TTC, TbLg_Total_tva, "
                 u"TbLg_Code_Tva, TbLg_Tva_NmTb, TbLg_Annee) VALUES ("_s +
                 QString::number(devis * 100 + static_cast<int>(i)) + u", "_s + id + u", 'P', "_s +
                 QString::number(i + 1) + u", 'Pain de campagne', "_s + (l.Pu == u"2,675"_s ? u"3"_s : u"1"_s) +
                 u", "_s + (c.Ttc ? vieux + u", "_s + pu : pu + u", "_s + vieux) + u", "_s +
                 (c.Ttc ? vieux + u", "_s + base : base + u", "_s + vieux) + u", "_s + vieux + u", "_s +
                 QString::number(l.Code) + u", 'TbTva001', 2026)"_s);
        }
        // The quote's own statistics are filled with 99.99, so a figure carried over instead of
        // recomputed would show up in the sums below.
        for (int code : codes)
            Exec(u"INSERT INTO TbTvaVteRepartDV (TbDoc_NmIdCltFeur, TbDoc_RefInt, TbDoc_Total_Ht, TbDoc_Total_Tva, "
                 u"TbDoc_Total_ttc, TbDoc_CodeTable_CodeLigne, TbDoc_NomTbTva, TbDoc_IdTableTva, TbDoc_IdLigneTva) "
                 u"VALUES (1, "_s +
                 id + u", 99.99, 99.99, 99.99, 1"_s + QString::number(code) + u", 'TbTva001', 1, "_s +
                 QString::number(code) + u")"_s);

        host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) { f.sSpeedButton2->click(); });
        TFormRequest r;
        r.Remettre(TDocumentAConvertir{devis, TSorteConversion::Devis, TSorteConversion::Facture});
        TFormOpeners::Instance().Open(principal, formes::Conversion, r);
        // The converted invoice is taken to be the one with the highest number. If it is still the
        // example invoice 1, nothing was created, and the host's problems are printed to say why.
        const QString facture = Values(u"SELECT MAX(TbDoc_NmIdDoc) FROM TbFre"_s).value(0);
        ASSERT_NE(facture, u"1"_s) << host.Problems().join(u' ').toStdString();

        // Ordering by line id makes row i of each query correspond to line i of the case.
        const QString ou = u" FROM TbLgFr WHERE TbLg_NmIdDoc = "_s + facture + u" ORDER BY TbLg_NmIdLgDoc"_s;
        const QStringList ht = Values(u"SELECT TbLg_Total_HT"_s + ou), tva = Values(u"SELECT TbLg_Total_tva"_s + ou),
                          ttc = Values(u"SELECT TbLg_Total_TTC"_s + ou), puHt = Values(u"SELECT TbLg_PU_HT"_s + ou),
                          puTtc = Values(u"SELECT TbLg_PU_TTC"_s + ou);
        ASSERT_EQ(ht.size(), static_cast<qsizetype>(c.Lignes.size()));
        // simplified reduces the layout's runs of blanks to single spaces, so a designation and
        // the column after it can be searched as one text.
        const QString page = Page(facture.toInt()).simplified();
        for (size_t i = 0; i < c.Lignes.size(); ++i) {
            const LigneConvertie &l = c.Lignes[i];
            const qsizetype k = static_cast<qsizetype>(i);
            EXPECT_EQ(Liste({Chiffre(ht[k]), Chiffre(tva[k]), Chiffre(ttc[k]), Chiffre(puHt[k], 3),
                             Chiffre(puTtc[k], 3)}),
                      Liste({l.Ht, l.Tva, l.Ttc, l.PuHt, l.PuTtc}))
                << i;
            EXPECT_TRUE(page.contains(u"Pain de campagne "_s + l.Tva + u" "_s)) << page.toStdString();
            EXPECT_TRUE(page.contains(u" "_s + l.Ttc + u" "_s)) << page.toStdString();
        }
        const QString entete = u" FROM TbFre WHERE TbDoc_NmIdDoc = "_s + facture;
        EXPECT_EQ(Liste({Chiffre(Values(u"SELECT TbDoc_Total_Ht"_s + entete).value(0)),
                         Chiffre(Values(u"SELECT TbDoc_Total_Tva"_s + entete).value(0)),
                         Chiffre(Values(u"SELECT TbDoc_Total_ttc"_s + entete).value(0))}),
                  Liste({c.Ht, c.Tva, c.Ttc_}));
        // The statistics are split by rate, so they are added up before being compared with the
        // invoice: 20,00 and 5,00 give the 25,00 of the first case.
        TMontant sommes[2];
        for (const QString &m : Values(u"SELECT TbDoc_Total_Ht FROM TbTvaVteRepart WHERE TbDoc_RefInt = '"_s +
                                       facture + u"'"_s))
            sommes[0] += *TMontant::LireValeur(m);
        for (const QString &m : Values(u"SELECT TbDoc_Total_Tva FROM TbTvaVteRepart WHERE TbDoc_RefInt = '"_s +
                                       facture + u"'"_s))
            sommes[1] += *TMontant::LireValeur(m);
        EXPECT_EQ(Liste({sommes[0].Affiche(), sommes[1].Affiche()}), Liste({c.Ht, c.Tva}));
        EXPECT_TRUE(page.contains(c.Ttc_)) << page.toStdString();
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
}

} // namespace
