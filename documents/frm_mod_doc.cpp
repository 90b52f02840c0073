/*
 * Asks for a model name in one field and, once it is confirmed, pushes that name into the widgets
 * of the TListFact editor received with the request, then closes. Nothing is stored here: the
 * editor's own fields and its IdTypeCreaModele carry the result. AppliquerRequete therefore has to
 * run before a click for the name to reach the editor.
 */
#include "documents/frm_mod_doc.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "documents/editor/frm_list_fact.h"
#include "platform/ui/buttons.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

TFmModDoc::TFmModDoc()
{
    SetCaption(u"Création de modèle de document"_s);
    resize(460, 190);
    auto *l = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    BtnFermer = new ui::Button(this, u"BtnFermer"_s, u"✕"_s);
    BtnFermer->setToolTip(u"Fermer"_s);
    BtnValider = new ui::Button(this, u"BtnValider"_s, u"Valider"_s);
    BtnValider->setMinimumWidth(BtnValider->sizeHint().width() + 16);
    haut->addWidget(BtnFermer);
    haut->addWidget(BtnValider);
    haut->addStretch();
    l->addLayout(haut);
    LblEntete = new ui::Label(this, u"LblEntete"_s, u"  >> Nom du modèle à créer."_s);
    QFont gras = LblEntete->font();
    gras.setBold(true);
    LblEntete->setFont(gras);
    l->addWidget(LblEntete);
    l->addWidget(new ui::Label(this, u"LblNomModele"_s, u"Nom du modèle"_s));
    auto *nom = new QHBoxLayout;
    EdtNomModele = new ui::Edit(this, u"EdtNomModele"_s);
    EdtNomModele->SetMaxLength(50);
    BtnOkModele = new ui::Button(this, u"BtnOkModele"_s, u"Ok"_s);
    nom->addWidget(EdtNomModele, 1);
    nom->addWidget(BtnOkModele);
    l->addLayout(nom);
    l->addStretch();
    BtnFermer->OnClick = [this] { Close(); };
    BtnValider->OnClick = [this] { BtnOkModeleClick(); };
    BtnOkModele->OnClick = [this] { BtnOkModeleClick(); };
}

// The cast gives null when the request has no target or its target is another kind of form, and
// BtnOkModeleClick tests for that. The editor is only borrowed; this form does not delete it.
void TFmModDoc::AppliquerRequete(const TFormRequest &Requete) { FEditeur = dynamic_cast<TListFact *>(Requete.Cible); }

void TFmModDoc::BtnOkModeleClick()
{
    const QString nom = EdtNomModele->Text().trimmed();
    // The text was trimmed first, so a name made of spaces is refused like an empty one. The form
    // stays open for another try.
    if (nom.isEmpty()) {
        Principal->TskMessageBox(0, {}, {}, u"Saisir un nom de modèle ou abandonner.\r"_s,
                                 u"Remarque..."_s, 64);
        return;
    }
    // Without an editor the name goes nowhere and the form simply closes.
    if (FEditeur) {
        FEditeur->EdtListFactNmMod->SetText(nom);
        FEditeur->EdtListFactNmMod->show();
        FEditeur->LblListFactNmMod->SetCaption(u"Modèle en création"_s);
        FEditeur->LblListFactNmMod->show();
        FEditeur->BtnListFactAnnulModele->show();
        FEditeur->BtnCreerModele->hide();
        FEditeur->IdTypeCreaModele = u"C"_s;
    }
    Close();
}
