#include "documents/openers.h"

#include "documents/frm_comment.h"
#include "documents/frm_gest_mod.h"
#include "documents/frm_mod_doc.h"
#include "documents/header/frm_list_sai_fre.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TStartupForm> RegisterDocumentsForms()
{
    // The header step, for every kind: the request names the kind, the entry
    // mode, the party kind and, to modify or copy, the document and its
    // party; or another form hands over a document or a party.
    RegisterWithRequest<TFrmListSaiFre>(formes::SaisieEntete);
    // The state and comment form, from a document grid ("Ppal") or from the
    // header step, which passes itself to receive the values.
    RegisterWithRequest<TFrmComment>(formes::EtatCommentaire);
    // The model manager, from Fichier > "Gestion Modèles".
    RegisterModal<TFmGestMod>(formes::GestionModeles);
    // The naming of a model kept from a new document; the editor passes
    // itself to receive the name.
    RegisterWithRequest<TFmModDoc>(formes::ModeleDocument);
    // The editor, the line dialog, the address list and the purchase split
    // are opened directly by the forms of this folder.
    return {};
}
