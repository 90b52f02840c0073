/*
 * Checks the donation receipt and the cash sheet drawn by the print engine, mostly by reading back
 * the operations recorded on its canvas pages. A test gets an engine from the fixture, fills its
 * public fields, calls one of the two drawing methods, then compares texts, rectangles and fonts
 * with fixed coordinates. The last test takes the longer path instead: a job goes through the
 * opener table, the viewer shows it, and the resulting PDF is read with command-line tools. The
 * fixture's company settings are shared, so the print option has to be set before the engine or
 * the request is started.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QToolButton>

#include "platform/canvas/page_canvas.h"
#include "printing/print_engine/print_fixture.h"
#include "printing/frm_main_form_xx.h"
#include "printing/print_engine/main_form.h"
#include "resources/form_backgrounds.h"
#include "resources/resources.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes edges rather than a size, so the expected values read like left, top, right and bottom.
// Bords(1530, 12620, 1880, 13020) is a rectangle 350 wide and 400 high.
QRect Bords(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// The rectangles of the texts equal to Texte on one page.
std::vector<QRect> Places(const canvas::CanvasPage &page, const QString &Texte)
{
    // Rectangles come back in drawing order, and the vector comparisons in the tests depend on
    // that order as well as on the values.
    std::vector<QRect> r;
    for (const auto &op : page.Operations)
        if (op.What == canvas::Operation::Text && op.Texte == Texte)
            r.push_back(op.Rect);
    return r;
}

class DonationPagesTest : public PrintLayoutTest {
protected:
    // Sets the print option on the shared principal before the form is created from it. Each call
    // gives a new engine, so nothing drawn for one case is left for the next.
    std::unique_ptr<TMainForm> Moteur()
    {
        principal.DOSS_SCDECR_IMPR = u"N"_s;
        return ui::Form::Create<TMainForm>(principal);
    }
    QString Pdf()
    {
        const QDir dossier(principal.DossChemAppliLoc + principal.StrFinDossBaseArcImpPdf);
        const QStringList pdf = dossier.entryList({u"*.pdf"_s}, QDir::Files);
        // The path is given back when the folder holds exactly one PDF. None or several both give
        // an empty string, which the caller's assertion turns into a failure.
        return pdf.size() == 1 ? dossier.filePath(pdf[0]) : QString();
    }
};

TEST_F(DonationPagesTest, TheThreeBackgroundsAreCarriedAndCoverTheZone)
{
    for (const QString &nom : {u"ImgFicCai400"_s, u"ImgRtdPA"_s, u"ImgRtdPB"_s}) {
        const QImage image = QImage::fromData(resources::Bytes(nom), "JPG");
        ASSERT_FALSE(image.isNull()) << nom.toStdString();
        // The cast avoids an integer division. The zone is 19500 by 28000, a ratio of about 0.696,
        // and a picture within 0.002 of it fills the zone almost without a margin.
        const double ratio = double(image.width()) / image.height();
        EXPECT_NEAR(ratio, 19500.0 / 28000.0, 0.002) << nom.toStdString();
    }
}

TEST_F(DonationPagesTest, ReceiptTicksTheChosenBoxesOnly)
{
    // The numbers are list indexes, with -1 for no choice, and the expected rows show that index 0
    // ticks nothing either. In the first case PA1 = 3 gives the single cross of page 1 and PB2 = 3
    // the single one of page 2. In the fourth, the page 2 crosses are expected in the order PB1,
    // PB2, PB3, PB4.
    const struct {
        int PA1, PB1, PB2, PB3, PB4;
        std::vector<QRect> Page1, Page2;
    } cas[] = {
        {3, -1, 3, 0, -1, {Bords(1530, 12620, 1880, 13020)}, {Bords(11430, 12430, 11830, 12880)}},
        {0, -1, -1, -1, -1, {}, {}},
        {-1, 0, 0, 0, 0, {}, {}},
        {19, 1, 1, 2, 3, {Bords(1530, 26520, 1880, 26920)},
         {Bords(5130, 10630, 5530, 11080), Bords(1380, 12430, 1780, 12880), Bords(5630, 14680, 6030, 15080),
          Bords(11430, 16880, 11830, 17280)}},
        // The last box of each list has its place too.
        {1, 3, 4, -1, -1, {Bords(1530, 9820, 1880, 10220)},
         {Bords(15130, 10630, 15530, 11080), Bords(16230, 12430, 16630, 12880)}},
        // Out of the lists: nothing.
        {20, 4, 5, 4, 4, {}, {}},
    };
    for (const auto &c : cas) {
        auto m = Moteur();
        m->RTD_CBX_PA1 = c.PA1, m->RTD_CBX_PB1 = c.PB1, m->RTD_CBX_PB2 = c.PB2, m->RTD_CBX_PB3 = c.PB3,
        m->RTD_CBX_PB4 = c.PB4;
        m->ImpressionRTD();
        // Stops here if a page is absent, since the lines below read pages 0 and 1 by index.
        ASSERT_EQ(m->Pages().PageCount(), 2);
        EXPECT_EQ(Places(m->Pages().Page(0), u"X"_s), c.Page1) << c.PA1;
        EXPECT_EQ(Places(m->Pages().Page(1), u"X"_s), c.Page2) << c.PA1;
        // Each page begins with its background over the zone.
        for (int p = 0; p < 2; ++p) {
            const auto &first = m->Pages().Page(p).Operations.at(0);
            EXPECT_EQ(first.What, canvas::Operation::Picture);
            EXPECT_TRUE(Bords(600, 700, 20100, 28700).contains(first.Rect));
            // Lying inside the zone would also be true of a tiny picture, so the width is checked
            // too: more than 19400 of the 19500 available.
            EXPECT_GT(first.Rect.width(), 19400);
        }
    }
}

TEST_F(DonationPagesTest, ReceiptFieldsAreWrittenInTimesElevenCentredOnTheirLines)
{
    auto m = Moteur();
    m->RTD_NUM_RECU = u"2026 - 0007"_s;
    m->RTD_NOM_BENEF = u"Les Amis du Vieux Port"_s;
    m->RTD_DATE_CS2B_YR = u"2019"_s;
    m->RTD_TXT_CASE19 = u"Comité des fêtes"_s;
    m->RTD_SOMMELT_DONAT = u"cent-cinquante euros"_s;
    m->RTD_DATE_DOC_DY = u"02"_s;
    m->ImpressionRTD();
    const struct {
        int Page;
        QString Texte;
        QRect Place;
        canvas::HAlign H;
    } cas[] = {
        {0, u"2026 - 0007"_s, Bords(16400, 1600, 19900, 2200), canvas::HAlign::Center},
        {0, u"Les Amis du Vieux Port"_s, Bords(6000, 3800, 19200, 4300), canvas::HAlign::Left},
        {0, u"2019"_s, Bords(5600, 10150, 6450, 10650), canvas::HAlign::Left},
        {0, u"Comité des fêtes"_s, Bords(5200, 26100, 19000, 26600), canvas::HAlign::Left},
        {1, u"cent-cinquante euros"_s, Bords(5700, 8250, 19500, 8750), canvas::HAlign::Left},
        {1, u"02"_s, Bords(14000, 24900, 14500, 25300), canvas::HAlign::Left},
    };
    for (const auto &c : cas) {
        const auto &ops = m->Pages().Page(c.Page).Operations;
        // Matches the whole text of an operation, so "02" is not found inside "2026 - 0007".
        const auto op = std::find_if(ops.begin(), ops.end(), [&](const auto &o) { return o.Texte == c.Texte; });
        ASSERT_NE(op, ops.end()) << c.Texte.toStdString();
        EXPECT_EQ(op->Rect, c.Place) << c.Texte.toStdString();
        EXPECT_EQ(op->Flags, (canvas::TextFlags{c.H, canvas::VAlign::Center, false}));
        EXPECT_EQ(op->FontUsed.Face, u"Times New Roman"_s);
        EXPECT_EQ(op->FontUsed.Size, 11);
    }
    // Empty fields record nothing: the two backgrounds and the six texts.
    EXPECT_EQ(m->Pages().Page(0).Operations.size() + m->Pages().Page(1).Operations.size(), 8u);
}

TEST_F(DonationPagesTest, DrawnPagesAreNotDrawnOverByTheRenderingEntry)
{
    auto m = Moteur();
    m->RTD_NOM_DONAT = u"Boulangerie Martin"_s;
    m->ImpressionRTD();
    // The pages are already drawn when the receipt flag is set and the usual entry is run. A
    // second drawing would show as more than two pages or as the donor's name recorded twice on
    // page 2.
    m->RTD_IMPR_DON_YN = u"Y"_s;
    m->FormShowUnvisible();
    m->Rendre();
    EXPECT_EQ(m->Pages().PageCount(), 2);
    EXPECT_EQ(Places(m->Pages().Page(1), u"Boulangerie Martin"_s).size(), 1u);
    EXPECT_TRUE(host.Forms().isEmpty()) << "no viewer";
}

TEST_F(DonationPagesTest, CashSheetWritesEveryRowZeroQuantitiesIncluded)
{
    auto m = Moteur();
    QStringList qte, tot;
    for (int i = 0; i < fonds::kLignesCaisse; ++i) {
        // Row 14 is the one with quantity 0, the others hold their index plus one, so a search for
        // "0" can match a single row. The totals are ten times the index, which makes "140,00"
        // belong to the same row 14.
        qte << QString::number(i == 14 ? 0 : i + 1);
        tot << QString::number(i * 10) + u",00"_s;
    }
    m->CAI_NOM_DOC = u"Caisse de la kermesse"_s;
    m->ImpressionCAI(qte, tot);
    ASSERT_EQ(m->Pages().PageCount(), 1);
    const auto &page = m->Pages().Page(0);
    // Rows are 900 apart: row 0 starts at 6800, so row 14 starts at 6800 + 14 * 900 = 19400.
    EXPECT_EQ(Places(page, u"0"_s), std::vector<QRect>{Bords(8700, 19400, 11000, 19700)});
    EXPECT_EQ(Places(page, u"1"_s), std::vector<QRect>{Bords(8700, 6800, 11000, 7100)});
    EXPECT_EQ(Places(page, u"140,00"_s), std::vector<QRect>{Bords(12400, 19400, 16400, 19700)});
    EXPECT_EQ(Places(page, u"Caisse de la kermesse"_s), std::vector<QRect>{Bords(3800, 3500, 18500, 4000)});
    int textes = 0;
    for (const auto &op : page.Operations)
        textes += op.What == canvas::Operation::Text;
    // The title and two texts for each of fifteen rows make 31, so a row dropped for its zero
    // quantity would lower the count.
    EXPECT_EQ(textes, 31);
}

// The cash count form's request, through the opener table, to the viewer.
TEST_F(DonationPagesTest, CashSheetRequestPrintsOnePageWithItsTitleAndTotal)
{
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    TFicheCaisse fiche{u"Fiche de caisse du 2 mars"_s, u"02/03/2026"_s, u"Fond de caisse compris"_s, QString(),
                       u"1 234,56"_s, {}, {}};
    for (int i = 0; i < fonds::kLignesCaisse; ++i)
        fiche.LstCaiQte << u"0"_s, fiche.LstCaiTot << u"0,00"_s;
    TTravailImpression travail;
    travail.FicheCaisse = fiche;

    // The viewer's script is registered before the request is opened, because it is what closes
    // the viewer once that comes up.
    host.OnForm<TMainFormXX>([](TMainFormXX &v) { v.BtnQuitter->click(); });
    TFormOpeners::Instance().Open(principal, formes::MoteurImpression, RequeteImpression(std::move(travail)));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    const QString pdf = Pdf();
    ASSERT_FALSE(pdf.isEmpty());
    // The line break after the 1 matters: without it, a document of 10 or 12 pages would match as
    // well.
    EXPECT_TRUE(Sortie(u"pdfinfo"_s, {pdf}).contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
    const QString texte = Sortie(u"pdftotext"_s, {pdf, u"-"_s});
    for (const QString &attendu : {u"Fiche de caisse du 2 mars"_s, u"1 234,56"_s, u"02/03/2026"_s})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString();
    // Page images are written when the variable names a folder, for looking at by eye. No check
    // depends on them.
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, pdf, QString::fromLocal8Bit(shots) + u"/caisse"_s});
}

} // namespace
