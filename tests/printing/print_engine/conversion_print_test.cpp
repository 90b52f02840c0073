#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/principal/registry_store.h"
#include "printing/frm_save_pdf.h"
#include "printing/print_engine/main_form.h"
#include "printing/print_engine/print_fixture.h"
#include "requests/conversion/conversion_pipeline.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ConversionPrintTest : public PrintLayoutTest {
protected:
    bool Convertir(int Id, TSorteConversion Org, TSorteConversion Dest)
    {
        TConversionDoc c(principal);
        c.IdDoc = Id;
        c.Origine = Org;
        c.Destination = Dest;
        c.PreparerDates(QDate(2026, 3, 2), QDate(2026, 4, 1));
        return c.TrsfDocVersDoc();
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
    Exec(u"INSERT INTO TbDev SELECT * FROM TbFre WHERE TbDoc_NmIdDoc = 1"_s);
    Exec(u"INSERT INTO TbLgDev SELECT * FROM TbLgFr WHERE TbLg_NmIdDoc = 1"_s);
    Exec(u"UPDATE TbDev SET TbDoc_Edite = 'Y'"_s);
    for (const QString &t : {u"TbFre WHERE TbDoc_NmIdDoc"_s, u"TbLgFr WHERE TbLg_NmIdDoc"_s,
                             u"TbTvaVteRepart WHERE TbDoc_RefInt"_s})
        Exec(u"DELETE FROM "_s + t + u" = 1"_s);
    ASSERT_TRUE(Convertir(1, TSorteConversion::Devis, TSorteConversion::Facture));
    ASSERT_EQ(Values(u"SELECT TbDoc_NmIdDoc FROM TbFre"_s), QStringList{u"1"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Edite FROM TbFre"_s), QStringList{u"<NULL>"_s});

    const QString path = dir.filePath(u"convertie"_s);
    host.OnForm<TMainForm>([&](TMainForm &f) {
        host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
            s.Dialogue->selectFile(path);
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

} // namespace
