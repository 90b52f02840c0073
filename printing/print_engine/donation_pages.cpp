// The two outputs drawn over a background picture instead of a layout of
// the print database: the cash count sheet and the two-page donation
// receipt. The places come from resources/form_backgrounds.h, which the
// pictures are drawn around.

#include <QCoreApplication>

#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "platform/canvas/page_canvas.h"
#include "platform/canvas/preview_view.h"
#include "printing/print_engine/main_form.h"
#include "resources/form_backgrounds.h"
#include "resources/resources.h"

using namespace Qt::Literals::StringLiterals;
using fonds::Bords;

namespace {

// Width and height are plain differences, so the right and bottom edges lie just outside the box:
// Left 100 and Right 300 give a width of 200, and the last column is 299.
QRect R(const Bords &b) { return QRect(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top); }

canvas::Font PoliceFormulaire()
{
    canvas::Font f;
    f.Face = u"Times New Roman"_s;
    f.Size = 11;
    f.Color = Qt::black;
    return f;
}

// Text is centred vertically in its box; across, it starts at the left edge unless the caller asks
// for centring, as for counts and numbers.
void Ecrire(canvas::TPageCanvas &c, const Bords &b, const QString &texte, bool centre = false)
{
    c.TextRect(R(b), texte, {centre ? canvas::HAlign::Center : canvas::HAlign::Left, canvas::VAlign::Center, false});
}

void EcrireDate(canvas::TPageCanvas &c, const fonds::ChampsDate &d, const QString &Jour, const QString &Mois,
                const QString &An)
{
    Ecrire(c, d.Jour, Jour);
    Ecrire(c, d.Mois, Mois);
    Ecrire(c, d.An, An);
}

// The drawing keeps the event loop waiting, so pending events are handled here to let the bar
// repaint. Other waiting events can run inside this call too. Without a gauge window nothing
// happens.
void Progression(int position)
{
    if (!FrmGauge)
        return;
    FrmGauge->ProgressBar1->SetPosition(position);
    QCoreApplication::processEvents();
}

} // namespace

// The first page must come with Premiere true: it drops the earlier pages and opens the document
// that later calls only add a page to. TerminerPagesFond closes it.
void TMainForm::CommencerPageFond(const QString &Fond, bool Premiere)
{
    if (Premiere) {
        FPages->Clear();
        FPages->BeginDoc(false);
    } else {
        FPages->NewPage();
    }
    canvas::TPageCanvas &c = FPages->Canvas();
    c.SetFont(PoliceFormulaire());
    // A picture that cannot be had leaves the page without it.
    QImage fond;
    // Data that cannot be decoded gives a null image without throwing; the catch is for a failure
    // to get the bytes. Either way the fields are still printed.
    try {
        fond = QImage::fromData(resources::Bytes(Fond), "JPG");
    } catch (const std::exception &) {
    }
    // The picture goes down before any field, otherwise it would cover the text.
    c.Picture(R(fonds::kZone), fond);
}

// The viewer gets a plain pointer while FPages keeps the ownership, so the pages must outlive
// their display.
void TMainForm::TerminerPagesFond()
{
    FPages->EndDoc();
    PrintPreview->SetDocument(FPages.get());
    // The same setting is tested in MontrerPagesDessinees: "N" leaves the showing to its dialog,
    // any other value opens the PDF view here.
    if (FPrincipal.DOSS_SCDECR_IMPR != u"N"_s)
        BtnPdfViewClick();
}

void TMainForm::ImpressionCAI(const QStringList &LstCaiQte, const QStringList &LstCaiTot)
{
    try {
        Progression(50);
        CommencerPageFond(u"ImgFicCai400"_s, true);
        Progression(60);
        canvas::TPageCanvas &c = FPages->Canvas();
        for (int i = 0; i < LstCaiQte.size(); ++i)
            Ecrire(c, fonds::LigneQuantite(i), LstCaiQte.at(i), true);
        for (int i = 0; i < LstCaiTot.size(); ++i)
            Ecrire(c, fonds::LigneTotal(i), LstCaiTot.at(i), true);
        Ecrire(c, fonds::kCaiNomDoc, CAI_NOM_DOC, true);
        Ecrire(c, fonds::kCaiRmqA, CAI_RMQA_DOC);
        Ecrire(c, fonds::kCaiRmqB, CAI_RMQB_DOC);
        Ecrire(c, fonds::kCaiTotG, CAI_TOTG_DOC, true);
        Ecrire(c, fonds::kCaiDateDoc, CAI_DATE_DOC, true);
    } catch (...) {
        // What was drawn still reaches the viewer.
        TerminerPagesFond();
        throw;
    }
    // Outside the try block, so that a failure while closing the pages does not make the handler
    // close them a second time.
    TerminerPagesFond();
}

void TMainForm::ImpressionRTD()
{
    try {
        CommencerPageFond(u"ImgRtdPA"_s, true);
        canvas::TPageCanvas &c = FPages->Canvas();
        Ecrire(c, fonds::kNumRecu, RTD_NUM_RECU, true);
        Ecrire(c, fonds::kNomBenef, RTD_NOM_BENEF);
        Ecrire(c, fonds::kAdresseABenef, RTD_ADRESSEA_BENEF);
        Ecrire(c, fonds::kAdresseBBenef, RTD_ADRESSEB_BENEF);
        Ecrire(c, fonds::kCpBenef, RTD_CP_BENEF);
        Ecrire(c, fonds::kVilleBenef, RTD_VILLE_BENEF);
        Ecrire(c, fonds::kObjet[0], RTD_OBJET_LNA);
        Ecrire(c, fonds::kObjet[1], RTD_OBJET_LNB);
        Ecrire(c, fonds::kObjet[2], RTD_OBJET_LNC);
        EcrireDate(c, fonds::kDateCase1A, RTD_DATE_CS1A_DY, RTD_DATE_CS1A_MT, RTD_DATE_CS1A_YR);
        EcrireDate(c, fonds::kDateCase1B, RTD_DATE_CS2B_DY, RTD_DATE_CS2B_MT, RTD_DATE_CS2B_YR);
        EcrireDate(c, fonds::kDateCase1C, RTD_DATE_CS3C_DY, RTD_DATE_CS3C_MT, RTD_DATE_CS3C_YR);
        // Choices count from 1; 0 or a number past the last box leaves the form without a cross.
        if (RTD_CBX_PA1 >= 1 && RTD_CBX_PA1 <= fonds::kCasesPA1)
            Ecrire(c, fonds::CroixPA1(RTD_CBX_PA1), u"X"_s);
        Ecrire(c, fonds::kAutreOrganisme, RTD_TXT_CASE19);

        // The reference c from page one serves page two as well, which relies on Canvas() giving
        // the same object after NewPage.
        CommencerPageFond(u"ImgRtdPB"_s, false);
        Ecrire(c, fonds::kNomDonat, RTD_NOM_DONAT);
        Ecrire(c, fonds::kAdresseADonat, RTD_ADRESSEA_DONAT);
        Ecrire(c, fonds::kAdresseBDonat, RTD_ADRESSEB_DONAT);
        Ecrire(c, fonds::kCpDonat, RTD_CP_DONAT);
        Ecrire(c, fonds::kVilleDonat, RTD_VILLE_DONAT);
        Ecrire(c, fonds::kSommeChiffres, RTD_SOMMECH_DONAT);
        Ecrire(c, fonds::kSommeLettres, RTD_SOMMELT_DONAT);
        EcrireDate(c, fonds::kDateVersement, RTD_DATE_VERST_DY, RTD_DATE_VERST_MT, RTD_DATE_VERST_YR);
        const int choix[] = {RTD_CBX_PB1, RTD_CBX_PB2, RTD_CBX_PB3, RTD_CBX_PB4};
        // Questions count from 1 for CroixPB but from 0 in the arrays: l = 2 reads choix[1] and
        // checks it against kChoixPB[1].Nombre, as each question has its own number of boxes.
        for (int l = 1; l <= 4; ++l)
            if (choix[l - 1] >= 1 && choix[l - 1] <= fonds::kChoixPB[l - 1].Nombre)
                Ecrire(c, fonds::CroixPB(l, choix[l - 1]), u"X"_s);
        EcrireDate(c, fonds::kDateDocument, RTD_DATE_DOC_DY, RTD_DATE_DOC_MT, RTD_DATE_DOC_YR);
    } catch (...) {
        TerminerPagesFond();
        throw;
    }
    TerminerPagesFond();
}

// Called once the pages are drawn. The flag reads "Y" only while the dialog may be open, and mrOk
// stands for the answer when no dialog is shown.
int TMainForm::MontrerPagesDessinees()
{
    PrintPreview->SetZoom(150);
    RTD_IMPR_DON_YN = u"Y"_s;
    const int result = FPrincipal.DOSS_SCDECR_IMPR == u"N"_s ? ShowModal() : ui::mrOk;
    RTD_IMPR_DON_YN.clear();
    return result;
}
