#include "documents/openers.h"

#include "app/core/form_openers.h"
#include "documents/frm_comment.h"
#include "documents/frm_gest_mod.h"
#include "documents/frm_mod_doc.h"
#include "documents/header/frm_list_sai_fre.h"

using namespace Qt::Literals::StringLiterals;

void RegisterDocumentsForms()
{
    // The header step, for every kind: the request names the kind, the entry
    // mode, the party kind and, to modify or copy, the document and its party.
    TFormOpeners::Instance().Register(formes::SaisieEntete, [](TPrincipal &, const TFormRequest &Requete) {
        auto form = ui::Form::Create<TFrmListSaiFre>();
        form->AppliquerRequete(Requete);
        return form->ShowModal();
    });
    // The state and comment form, from a document grid ("Ppal") or from the
    // header step, which passes itself to receive the values.
    TFormOpeners::Instance().Register(u"TFrmComment"_s, [](TPrincipal &, const TFormRequest &Requete) {
        auto form = ui::Form::Create<TFrmComment>();
        form->AppliquerRequete(Requete);
        return form->ShowModal();
    });
    // The model manager, from Fichier > "Gestion Modèles".
    TFormOpeners::Instance().Register(u"TFmGestMod"_s, [](TPrincipal &, const TFormRequest &) {
        auto form = ui::Form::Create<TFmGestMod>();
        return form->ShowModal();
    });
    // The naming of a model kept from a new document; the editor passes
    // itself to receive the name.
    TFormOpeners::Instance().Register(u"TFmModDoc"_s, [](TPrincipal &, const TFormRequest &Requete) {
        auto form = ui::Form::Create<TFmModDoc>();
        form->AppliquerRequete(Requete);
        return form->ShowModal();
    });
}
