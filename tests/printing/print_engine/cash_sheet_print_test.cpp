// The cash count sheet from the form to the page: quantities typed in the
// cash count form, the sheet printed by the real engine, shown in the preview
// and saved as PDF with its "PDF" button.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ui/buttons.h"
#include "platform/ui/text_controls.h"
#include "printing/print_engine/print_fixture.h"
#include "requests/banking/frm_rem_caisse.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CashSheetPrintTest : public PrintLayoutTest {};

TEST_F(CashSheetPrintTest, TheTypedQuantitiesAndTheirTotalReachThePdf)
{
    principal.DOSS_SCDECR_IMPR = u"N"_s;
    auto f = ui::Form::Create<TFrmRemCaisse>(principal);
    f->show();
    const auto taper = [](ui::Edit *e, const char *texte) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(texte));
    };
    taper(f->XEdt[11], "3");  // 0,10
    taper(f->XEdt[0], "2");   // 500
    taper(f->XEdt[8], "12");  // 1,00
    EXPECT_EQ(f->LabelTotalCaisse->Caption(), u"- TOTAL CAISSE 1 012,30 EUR -"_s);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"caisse"_s);
    host.OnForm<TMainForm>([&](TMainForm &m) {
        BoutonPdf(m, path);
        m.SBtnSortir->click();
    });
    f->NxBtnImprimer->Click();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    f->hide();

    const QString pdf = path + u".pdf"_s;
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(Sortie(u"pdfinfo"_s, {pdf}).contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
    const QString texte = Sortie(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    // Each counted row prints its quantity and its line on one line of text.
    for (const QString &ligne : {u"\\b2\\s+1 000,00\\b"_s, u"\\b12\\s+12,00\\b"_s, u"\\b3\\s+0,30\\b"_s})
        EXPECT_TRUE(texte.contains(QRegularExpression(ligne))) << ligne.toStdString() << "\n" << texte.toStdString();
    for (const QString &t : {u"FEUILLE DE CAISSE"_s, u"1 012,30"_s, u"2 mars 2026"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString() << "\n" << texte.toStdString();
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, pdf, QString::fromLocal8Bit(shots) + u"/feuille_caisse"_s});
}

} // namespace
