/*
 * Lets the user set one print preference, held as "Y" or "N", with a single check box. FormShow
 * loads the box from the main window's DOSS_SCDECR_IMPR; validating writes the new value to the
 * global registry store and back to that same field. Cancelling just closes, and the next showing
 * reloads the box.
 */
#include "app/forms/frm_chx_impr_ecr.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "app/principal/principal.h"
#include "app/principal/registry_store.h"

using namespace Qt::Literals::StringLiterals;

TFrmChx_ImprEcr::TFrmChx_ImprEcr(TPrincipal &principal) : FPrincipal(principal)
{
    SetCaption(u"Sélection Écran Aperçu / Impression"_s);
    // Naming the hints one by one leaves the title bar a close button but no minimize or maximize
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);

    PnlHaut = new ui::Panel(this, u"PnlHaut"_s);
    PnlHaut->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(PnlHaut);
    sSpeedButton1 = new ui::SpeedButton(PnlHaut, u"sSpeedButton1"_s);
    sSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    sSpeedButton1->setToolTip(u"Annuler"_s);
    sSpeedButton2 = new ui::SpeedButton(PnlHaut, u"sSpeedButton2"_s);
    sSpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    sSpeedButton2->setToolTip(u"Valider"_s);
    for (ui::SpeedButton *button : {sSpeedButton1, sSpeedButton2}) {
        button->setIconSize(QSize(32, 32));
        top->addWidget(button);
    }
    top->addStretch();
    layout->addWidget(PnlHaut);

    GbxChoixEcran = new ui::GroupBox(this, u"GbxChoixEcran"_s,
                                     u"Choix Écran - Aperçu avant Impression"_s);
    auto *group = new QVBoxLayout(GbxChoixEcran);
    LblNote = new ui::Label(GbxChoixEcran, u"LblNote"_s,
                            u"( à activer si  préférence utilisateur lors de l'impression )"_s);
    Chk_Module1 = new ui::CheckBox(GbxChoixEcran, u"Chk_Module1"_s,
                                   u"Impressions et aperçus avant impression - Module Exceptions"_s);
    group->addWidget(LblNote);
    group->addWidget(Chk_Module1);
    layout->addWidget(GbxChoixEcran);

    sSpeedButton1->OnClick = [this] { sSpeedButton1Click(); };
    sSpeedButton2->OnClick = [this] { sSpeedButton2Click(); };
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Anything other than "N" ticks the box, so an empty or unknown value counts as yes.
void TFrmChx_ImprEcr::FormShow() { Chk_Module1->SetChecked(FPrincipal.DOSS_SCDECR_IMPR != u"N"_s); }

void TFrmChx_ImprEcr::showEvent(QShowEvent *event)
{
    FPrincipal.CentrerSurFenetre(*this);
    ui::Form::showEvent(event);
}

// Neither the store nor the main window has been touched at this point, so there is nothing to
// undo.
void TFrmChx_ImprEcr::sSpeedButton1Click() { Close(); }

void TFrmChx_ImprEcr::sSpeedButton2Click()
{
    const QString value = Chk_Module1->Checked() ? u"Y"_s : u"N"_s;
    // Both copies must be written: the store keeps the choice, and the main window's field is the
    // one that FormShow and the print requests read. Updating the store alone would leave the
    // running program on the old value.
    EcritRegistreGlob(u"DOSS_SCDECR_IMPR"_s, value);
    FPrincipal.DOSS_SCDECR_IMPR = value;
    // Only this path sets a result, which lets a caller tell validating from cancelling.
    SetModalResult(ui::mrOk);
    Close();
}
