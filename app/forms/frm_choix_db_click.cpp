/*
 * Offers to print or modify one document, then opens the matching form through TFormOpeners. The
 * Rcpt fields are texts and must be filled before the dialog is shown, because FormShow may
 * already parse the kind. Each click parses the fields it needs, builds a request and opens the
 * form, and a FermerEnSortant closes the dialog on the way out.
 */
#include "app/forms/frm_choix_db_click.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"
#include "app/core/openers/print_request.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Closes the dialog however the choice ends.
struct FermerEnSortant {
    // The destructor does the closing, so an early return in a click handler needs no Close of its
    // own.
    ui::Form &form;
    ~FermerEnSortant() { form.Close(); }
};

// A decimal text as an integer; a text that is not one ends the choice.
int Entier(const QString &text)
{
    bool ok = false;
    // The base is ten, so the leading zeros of the grid do no harm: "000042" gives 42.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        ui::Abort();
    return value;
}

} // namespace

TFrmChoixDbClick::TFrmChoixDbClick(TPrincipal &principal) : FPrincipal(principal)
{
    SetCaption(u"Que souhaitez-vous faire ?"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);

    const ui::CaptionStrip entete = ui::AddCaptionStrip(this, *layout, u"PnlEntete"_s, u"LblEntete"_s,
                                                        u" - Choix impression - modification -"_s);
    PnlEntete = entete.panel;
    LblEntete = entete.label;

    auto *buttons = new QHBoxLayout;
    BtnChoixImpression = new ui::Button(this, u"BtnChoixImpression"_s, u"Imprimer le document"_s);
    BtnChoixImpression->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    BtnChoixModification =
        new ui::Button(this, u"BtnChoixModification"_s, u"Modifier le document"_s);
    BtnChoixModification->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    for (ui::Button *button : {BtnChoixImpression, BtnChoixModification}) {
        button->setIconSize(QSize(32, 32));
        button->setMinimumHeight(48);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    BtnChoixImpression->OnClick = [this] { BtnChoixImpressionClick(); };
    BtnChoixModification->OnClick = [this] { BtnChoixModificationClick(); };
    // The layout dictates the window size, so the user cannot resize the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Has is tested before Entier, so the kind is parsed only when the print form is registered.
void TFrmChoixDbClick::FormShow()
{
    // A choice whose form is not in the program is shown disabled.
    BtnChoixImpression->setEnabled(TFormOpeners::Instance().Has(formes::MoteurImpression) &&
                                   ImpressionDisponible(static_cast<TSorteDoc>(Entier(RcptTypeDocFrm))));
    BtnChoixModification->setEnabled(TFormOpeners::Instance().Has(formes::SaisieEntete));
}

void TFrmChoixDbClick::showEvent(QShowEvent *event)
{
    // The position is set before the base class handles the show event.
    FPrincipal.CentrerSurFenetre(*this);
    ui::Form::showEvent(event);
}

void TFrmChoixDbClick::BtnChoixImpressionClick()
{
    // Declared first and so destroyed last: the dialog closes only after Open has returned. The
    // same holds in BtnChoixModificationClick.
    FermerEnSortant fermer{*this};
    const auto kind = static_cast<TSorteDoc>(Entier(RcptTypeDocFrm));
    // The output preference is read from the main window at each click, so a change made in
    // TFrmChx_ImprEcr applies to the next print.
    TFormOpeners::Instance().Open(
        FPrincipal, formes::MoteurImpression,
        RequeteImpression(EntreesDeTextes({RcptTypeIdDoc}), 1, kind, FPrincipal.DOSS_SCDECR_IMPR));
}

void TFrmChoixDbClick::BtnChoixModificationClick()
{
    FermerEnSortant fermer{*this};
    const int kind = Entier(RcptTypeDocFrm);
    const int id = Entier(RcptTypeIdDoc);
    const int party = Entier(RcptTypeIdTiers);
    // Only invoices are looked up here; other kinds go straight to the request. A blocked invoice
    // shows the message and opens nothing.
    if (kind == sortes::Facture && FPrincipal.FactureEditeeBloquee(id)) {
        ui::ShowMessage(u"La facture [Editée] ne peut pas être modifiée."_s);
        return;
    }
    TFormRequest r;
    r.Remettre(
        TDocumentAOuvrir{.Sorte = static_cast<TSorteDoc>(kind), .IdDoc = id, .Action = u"M"_s, .IdTiers = party});
    TFormOpeners::Instance().Open(FPrincipal, formes::SaisieEntete, r);
}
