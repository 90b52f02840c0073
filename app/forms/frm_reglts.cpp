/*
 * Builds the payments chooser and turns each of its three choices into an opening handed to the
 * form openers. FormShow asks the openers which choices can be served and greys out the rest. A
 * click then goes through Lancer, which opens the chosen form and closes the chooser. The
 * availability test and the click both build their request with Paiement, so what was tested is
 * exactly what gets opened.
 */
#include "app/forms/frm_reglts.h"

#include <QGridLayout>
#include <QStyle>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A customer payment on invoices: request 0, by cheque ("CHQ", also queued
// for a deposit) or by other means ("HCHQ").
TFormRequest Paiement(const QString &TypeSousDde)
{
    return DemandeDde(demandes::Paiement, sortes::Facture, sortes_tiers::Clients, TypeSousDde);
}

} // namespace

TFrmReglts::TFrmReglts(TPrincipal &principal) : FPrincipal(principal)
{
    SetCaption(u"Règlements"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QGridLayout(this);

    Btn_Cheque = new ui::Button(this, u"Btn_Cheque"_s, u"Règlements - [Chèques]"_s);
    Btn_HorsCheque = new ui::Button(this, u"Btn_HorsCheque"_s, u"Règlements \n[Hors Chèques]"_s);
    Btn_RemCheque = new ui::Button(this, u"Btn_RemCheque"_s, u"Remise Chèques"_s);
    Btn_Cheque->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    Btn_HorsCheque->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Btn_RemCheque->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    for (ui::Button *button : {Btn_Cheque, Btn_HorsCheque, Btn_RemCheque}) {
        button->setIconSize(QSize(32, 32));
        button->setMinimumSize(200, 56);
    }
    Btn_Close = new ui::SpeedButton(this, u"Btn_Close"_s);
    Btn_Close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Btn_Close->setIconSize(QSize(24, 24));
    Btn_Close->setToolTip(u"Fermer"_s);

    layout->addWidget(Btn_Close, 0, 1, Qt::AlignRight);
    layout->addWidget(Btn_Cheque, 1, 0, 1, 2);
    layout->addWidget(Btn_HorsCheque, 2, 0, 1, 2);
    layout->addWidget(Btn_RemCheque, 3, 0, 1, 2);

    Btn_Cheque->OnClick = [this] { Btn_ChequeClick(); };
    Btn_HorsCheque->OnClick = [this] { Btn_HorsChequeClick(); };
    Btn_RemCheque->OnClick = [this] { Btn_RemChequeClick(); };
    Btn_Close->OnClick = [this] { Btn_CloseClick(); };
    // The window takes the size its layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmReglts::FormShow()
{
    // A choice whose form cannot do it yet is shown disabled.
    const TFormOpeners &openers = TFormOpeners::Instance();
    // Both payment choices lead to formes::Demande and differ only in the sub-type, so each is
    // tested with its full request rather than by form name alone.
    Btn_Cheque->setEnabled(openers.Disponible(formes::Demande, Paiement(u"CHQ"_s)));
    Btn_HorsCheque->setEnabled(openers.Disponible(formes::Demande, Paiement(u"HCHQ"_s)));
    Btn_RemCheque->setEnabled(openers.Disponible(formes::RemiseCheques));
}

void TFrmReglts::showEvent(QShowEvent *event)
{
    FPrincipal.CentrerSurFenetre(*this);
    ui::Form::showEvent(event);
}

void TFrmReglts::Lancer(const QString &form, const TFormRequest &request)
{
    // The destructor closes the chooser, so Close runs once Open has returned and also when Open
    // throws, in which case the exception goes on to the caller. The chooser stays open while Open
    // runs.
    struct Fermer {
        TFrmReglts &self;
        ~Fermer() { self.Close(); }
    } fermer{*this};
    TFormOpeners::Instance().Open(FPrincipal, form, request);
}

void TFrmReglts::Btn_ChequeClick() { Lancer(formes::Demande, Paiement(u"CHQ"_s)); }
void TFrmReglts::Btn_HorsChequeClick() { Lancer(formes::Demande, Paiement(u"HCHQ"_s)); }
void TFrmReglts::Btn_RemChequeClick() { Lancer(formes::RemiseCheques, {}); }
void TFrmReglts::Btn_CloseClick() { Close(); }
