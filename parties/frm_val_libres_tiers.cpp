/*
 * Maps each free value and party kind to a fixed registry name, and reads, seeds and renames the
 * caption stored under it. One table drives it all: the row is picked by the enum value, two
 * columns give the registry name by kind and the last gives the default text. A caller takes a
 * name from NomValeurLibre, passes it to AffichageLblEdtPubliTxt to get the text to show, and
 * hands the same name to RenommerValeurLibre, whose modal dialog stores the new text. The dialog
 * changes the registry and not the labels already on screen.
 */
#include "parties/frm_val_libres_tiers.h"

#include "app/core/values/request_kind.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/ui/buttons.h"
#include "platform/ui/form_builders.h"
#include "platform/ui/handler.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace tiers {

namespace {

struct TValeur {
    const char16_t *Client, *Fournisseur, *Defaut;
};
// The rows stand in the order of ValeurLibre, because the enum value is used directly as the
// index: PubliA is 2 and gives PubliEdt1Clt or PubliEdt1Frn. A row moved alone would attach
// captions to the wrong edits.
const std::array<TValeur, 4> kValeurs = {{
    {u"DivEdt1Clt", u"DivEdt1Frn", u"Valeur libre 1 - divers..."},
    {u"DivEdt2Clt", u"DivEdt2Frn", u"Valeur libre 2 - divers..."},
    {u"PubliEdt1Clt", u"PubliEdt1Frn", u"Valeur libre 1 - publipostage..."},
    {u"PubliEdt2Clt", u"PubliEdt2Frn", u"Valeur libre 2 - publipostage..."},
}};

} // namespace

bool EstNomValeurLibre(const QString &Nom)
{
    for (const TValeur &v : kValeurs)
        if (Nom == QStringView(v.Client) || Nom == QStringView(v.Fournisseur))
            return true;
    return false;
}

QString NomValeurLibre(TTypeTiers IdTypeTiers, ValeurLibre Valeur)
{
    const TValeur &v = kValeurs[static_cast<size_t>(Valeur)];
    if (IdTypeTiers == sortes_tiers::Clients)
        return QString::fromUtf16(v.Client);
    if (IdTypeTiers == sortes_tiers::Fournisseurs)
        return QString::fromUtf16(v.Fournisseur);
    return {};
}

QString LibelleDefautValeurLibre(ValeurLibre Valeur)
{
    return QString::fromUtf16(kValeurs[static_cast<size_t>(Valeur)].Defaut);
}

QString AffichageLblEdtPubliTxt(const QString &IdtNmCtrlEdt, const QString &RetourDefaut)
{
    // NomValeurLibre gives an empty name for a kind that is neither customers nor suppliers; it
    // fails this test, so such a party shows the default and the registry is not touched.
    if (!EstNomValeurLibre(IdtNmCtrlEdt))
        return RetourDefaut;
    // A registry error on reading or on seeding is swallowed and the default is returned, so a
    // caption that cannot be read does not keep the calling form from opening.
    try {
        if (ExisteRegistreDoss(IdtNmCtrlEdt))
            return LectRegistreDoss(IdtNmCtrlEdt);
        EcritRegistreDoss(IdtNmCtrlEdt, RetourDefaut);
    } catch (const std::exception &) {
    }
    return RetourDefaut;
}

void RenommerValeurLibre(const QString &NomValeur, const QString &LibelleActuel)
{
    auto dialogue = ui::Form::Create<TFrmValLibresTiers>();
    dialogue->EdtAncienNom->SetText(LibelleActuel);
    // Must be set before ShowModal: BtnValiderClick reads it while the dialog is open and aborts
    // on a name outside the table.
    dialogue->NomCtrleEnCoursModifPrReg = NomValeur;
    dialogue->ShowModal();
}

} // namespace tiers

TFrmValLibresTiers::TFrmValLibresTiers()
{
    SetCaption(u"Personnaliser le nom du champ."_s);
    resize(520, 140);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ui::ButtonRow(this, {{&sSpeedButton1, {u"sSpeedButton1"_s, u"Abandon"_s}},
                                           {&sSpeedButton2, {u"sSpeedButton2"_s, u"Valider"_s}}}));

    auto *champs = new QFormLayout;
    EdtAncienNom = new ui::Edit(this, u"EdtAncienNom"_s);
    EdtAncienNom->SetMaxLength(80);
    EdtAncienNom->setReadOnly(true);
    EdtNouveauNom = new ui::Edit(this, u"EdtNouveauNom"_s);
    EdtNouveauNom->SetMaxLength(80);
    champs->addRow(u"Nom actuel du champ."_s, EdtAncienNom);
    champs->addRow(u"Nouveau nom du champ."_s, EdtNouveauNom);
    layout->addLayout(champs);
    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BtnValider = new ui::Button(this, u"BtnValider"_s, u"Ok"_s);
    bas->addWidget(BtnValider);
    layout->addLayout(bas);
    layout->addStretch(1);

    sSpeedButton1->OnClick = [this] { Close(); };
    sSpeedButton2->OnClick = [this] { BtnValiderClick(); };
    BtnValider->OnClick = [this] { BtnValiderClick(); };
}

void TFrmValLibresTiers::BtnValiderClick()
{
    // Trimmed before the test, so a name made of blanks counts as empty; the dialog then stays
    // open for another try.
    const QString nom = EdtNouveauNom->Text().trimmed();
    if (nom.isEmpty()) {
        Principal->TskMessageBox(0, {}, {}, u"Indiquez un nouveau nom. Merci.\r"_s, u"Remarque..."_s, 64);
        return;
    }
    // Only the eight caption values are ever written.
    if (!tiers::EstNomValeurLibre(NomCtrleEnCoursModifPrReg))
        ui::Abort();
    // Written before closing, so an error raised by the registry leaves the dialog open with the
    // typed name.
    EcritRegistreDoss(NomCtrleEnCoursModifPrReg, nom);
    Close();
}
