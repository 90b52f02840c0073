/*
 * Writes invoices through the quick entry form, prints them to a PDF and searches the text
 * extracted from it. Imprimer chains the forms: the caller's script fills the entry and clicks
 * print, the print engine's form asks for a PDF, and the save form receives a path in a temporary
 * folder. One test types its lines and checks the totals; the other scans bar codes and also
 * checks the stored lines. The extraction relies on the external program pdftotext.
 */
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/openers/form_openers.h"
#include "app/principal/settings_mirror.h"
#include "printing/frm_save_pdf.h"
#include "printing/print_engine/main_form.h"
#include "program/forms.h"
#include "quickentry/entry_form/frm_sai_ks.h"
#include "quickentry/frm_xx_sai.h"
#include "tests/quickentry/quick_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

// Waits up to 60 seconds and returns the standard output as UTF-8. A program that cannot start
// yields an empty string, so the caller's text checks fail rather than this function.
QString Sortie(const QString &Programme, const QStringList &Arguments)
{
    QProcess p;
    p.start(Programme, Arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The quick entry as the program has it: its invoice written, then printed
// by the real print engine on the example company's layouts, to a PDF.
class QuickInvoicePrintTest : public QuickEntryTest {
protected:
    void SetUp() override
    {
        QuickEntryTest::SetUp();
        principal.OuvertureMajBddExemples(1, 11);
        LanctParamRegistreTva(principal);
        RegisterForms();
        principal.DOSS_SCDECR_IMPR = u"N"_s;
    }

    static void Client(TFrmSaiKs &f)
    {
        f.FrmXXSai->EdtListARapNom->SetText(u"Boulangerie Martin"_s);
        f.FrmXXSai->EdtRapAdrA->SetText(u"3 rue de l'Église"_s);
        f.FrmXXSai->EdtRapCP->SetText(u"75011"_s);
        f.FrmXXSai->EdtRapVille->SetText(u"Paris"_s);
        f.FrmXXSai->BtnValiderClick();
    }

    // Opens the quick entry; Script fills it and clicks the print button,
    // the print engine makes the PDF. Its text, empty when there is none.
    QString Imprimer(const std::function<void(TFrmSaiKs &)> &Script)
    {
        // The path has no extension: the file is looked for below under the same name with .pdf
        // added.
        const QString path = dir.filePath(u"rapide"_s);
        host.OnForm<TFrmSaiKs>(Script);
        // The scripts are nested in the order the forms open. The one for the save form must be
        // registered before the click on the PDF button that leads to it.
        host.OnForm<TMainForm>([&](TMainForm &f) {
            host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
                s.Dialogue->selectFile(path);
                // QFileDialog::accept is protected, so it is invoked by name through the
                // meta-object, after the file has been selected.
                QMetaObject::invokeMethod(s.Dialogue, "accept");
            });
            f.SBtnCreerPdf->click();
            f.SetModalResult(ui::mrOk);
        });
        TFormOpeners::Instance().Open(principal, u"TFrmSaiKs"_s,
                                      {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s},
                                       {u"IdTypeTiers"_s, u"1"_s}});
        // No dialog is expected on this route, so each one becomes a failure that quotes its title
        // and text.
        for (const auto &d : host.Dialogs())
            ADD_FAILURE() << d.Title.toStdString() << ": " << d.Text.toStdString();
        const QString pdf = path + u".pdf"_s;
        if (!QFileInfo::exists(pdf)) {
            ADD_FAILURE() << "no PDF; forms: " << host.Forms().join(u',').toStdString();
            return {};
        }
        // Page images are made only when this variable names a folder. They are for looking at,
        // and no check depends on them.
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, pdf, QString::fromLocal8Bit(shots) + u"/rapide"_s});
        // The layout option keeps the text placed as on the page, and the final dash sends it to
        // standard output, where Sortie reads it.
        return Sortie(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    }
    // A member rather than a local, so the folder and its PDF last until the fixture is destroyed,
    // and each test gets a new one.
    QTemporaryDir dir;
};

TEST_F(QuickInvoicePrintTest, TheWrittenInvoiceIsPrintedToAPdf)
{
    const QString texte = Imprimer([&](TFrmSaiKs &f) {
        Client(f);
        const struct {
            const char16_t *Designation, *Qte, *Pu;
        } lignes[] = {{u"Baguette tradition", u"3", u"1,10"},
                      {u"Farine d'épeautre 1 kg", u"2", u"4,00"},
                      {u"Croissant pur beurre", u"12", u"0,95"}};
        int r = 0;
        for (const auto &l : lignes) {
            f.cxGrid1->ValidateCell(ColDesignation, r, QString::fromUtf16(l.Designation));
            f.cxGrid1->ValidateCell(ColPuHt, r, QString::fromUtf16(l.Pu));
            f.cxGrid1->ValidateCell(ColQte, r, QString::fromUtf16(l.Qte));
            // The row number advances only in this last call, so the four cells of a line share
            // the same row.
            f.cxGrid1->ValidateCell(ColCbxTva, r++, u"Taux 20 %"_s);
            QCoreApplication::processEvents();
        }
        f.BtnImprimer->click();
    });
    // The lines give 3 × 1,10 + 2 × 4,00 + 12 × 0,95 = 3,30 + 8,00 + 11,40 = 22,70 before tax.
    // Adding 20 %, or 4,54, gives 27,24.
    for (const QString &attendu : {u"Boulangerie Martin"_s, u"Farine d'épeautre 1 kg"_s, u"22,70"_s, u"27,24"_s})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
}

// Scanned in the designation, in the quantity the scanner's Enter went on
// to, and in the reference: each line is its product's, on paper too.
TEST_F(QuickInvoicePrintTest, ScannedProductsArePrintedWithTheirDesignations)
{
    const QStringList noms{u"Pâte à tartiner 400 g"_s, u"Confiture de fraises"_s, u"Miel de lavande"_s};
    const QStringList codes{u"3017620422003"_s, u"3045320094084"_s, u"3250390001212"_s};
    // Names and codes share an index, and product 40 + i is the one whose reference is expected as
    // R40, R41 or R42.
    for (int i = 0; i < 3; ++i)
        Produit(40 + i, noms[i], codes[i]);
    const QString texte = Imprimer([&](TFrmSaiKs &f) {
        Client(f);
        f.cxGrid1->EditCell(ColDesignation, 0);
        Scanner(*f.cxGrid1, codes[0]);
        // The next scan is sent without choosing a cell, so it tests the quantity case only if the
        // first scan left the cursor in that column.
        ASSERT_EQ(f.cxGrid1->currentColumn(), ColQte);
        Scanner(*f.cxGrid1, codes[1]);
        f.cxGrid1->EditCell(ColIdPrdtExt, 2);
        Scanner(*f.cxGrid1, codes[2]);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, r), noms[r]) << r;
            EXPECT_EQ(f.cxGrid1->Cell(ColIdPrdtExt, r), u"R"_s + QString::number(40 + r)) << r;
        }
        f.BtnImprimer->click();
    });
    // The highest number belongs to the invoice just written, whose lines are then read in the
    // order of their own numbers.
    const QString facture = Values(u"SELECT MAX(TbDoc_NmIdDoc) FROM TbFre"_s).value(0);
    EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLgFr WHERE TbLg_NmIdDoc = "_s + facture +
                     u" ORDER BY TbLg_NmIdLgDoc"_s)
                  .join(u" | "_s),
              noms.join(u" | "_s));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(texte.contains(noms[i])) << noms[i].toStdString() << "\n" << texte.toStdString();
        // Only the first eight digits are searched, such as 30176204, so a code cut short or
        // wrapped in its column would be found too.
        EXPECT_FALSE(texte.contains(codes[i].left(8))) << texte.toStdString();
    }
}

} // namespace
