// The editor and line models: the editor in model mode (its captions, the
// lines of the model modified), a document started from a model, and the
// model name box that keeps a new document's lines as a model too.

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/save/document_load.h"
#include "documents/save/model_save.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The series table a model gets when the current one cannot be read: no
// table, so no totals are computed on it.
const QString kSansTableTva = u"TbTvaXXX"_s;

} // namespace

// Replaces the grid's rows with the lines of the model IdModele. The result is that of the read,
// so callers can stop before working on an incomplete grid.
bool TListFact::ChargerLignesModele(int IdModele)
{
    const bool ok = ReclasstLW(3, 0, IdModele);
    // A modified model's loaded lines are the ones its save replaces, also
    // when the load stopped part-way.
    if (ModSiInsertUpdt == u"UPDATE"_s) {
        // Keeps the first column of each row, emptied first so that lines of an earlier load do
        // not stay in the list. It is read here, before OuvrirModeModele lets ReindexModele
        // rewrite cells.
        FresModif.clear();
        for (int r = 0; r < NextGrid1->RowCount(); ++r)
            FresModif << NextGrid1->Cell(0, r);
    }
    return ok;
}

// A model belongs to no document and no customer or supplier, so its lines carry 0 in both
// columns. Only the grid changes; the caller writes TbLW afterwards.
void TListFact::ReindexModele()
{
    for (int r = 0; r < NextGrid1->RowCount(); ++r) {
        NextGrid1->SetCell(ColNmIdDoc, r, u"0"_s);
        NextGrid1->SetCell(ColNmIdCltFeur, r, u"0"_s);
    }
}

// Any IdTypeCreaModele other than "M" counts as a creation and is set to "C", which ends the work
// here. For a change the order matters: load the lines, reset their references, mirror them in
// TbLW, then compute the totals. Each step runs only if the one before it succeeded.
void TListFact::OuvrirModeModele()
{
    EdtListFactNmMod->SetText(ModNomModele);
    EdtListFactNmMod->show();
    LblListFactNmMod->show();
    const bool nouveau = IdTypeCreaModele != u"M"_s;
    GroupHeadLF->SetCaption(nouveau ? u"CREATION D'UN MODELE DE DOCUMENT"_s : u"MODIFICATION D'UN MODELE DE DOCUMENT"_s);
    SetCaption(nouveau ? u"Création de modèles de documents"_s : u"Modification d'un modèle de document"_s);
    LblTxtTiersPanHt->hide();
    NxHeaderPanel1->SetCaption(QString(32, u' ') + u">   Total Document   <"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{LblTxtNmCltFr, LblDate, LblDateDoc, LblNumDoc, IdNumDoc,
                                                       BtnListFactAnnulModele, BtnCreerModele})
        w->hide();
    // Set before the early return, so both modes have the price basis that ModeleSaisi later hands
    // to the save.
    ModPosHtTtc = IdSelectTva;
    if (nouveau) {
        IdTypeCreaModele = u"C"_s;
        return;
    }
    IdCreaModele = ModIdRefModeleUpdt.trimmed();
    bool ok = false;
    const int id = IdCreaModele.toInt(&ok);
    // An identifier that is no integer leaves the grid as it is instead of asking for model 0.
    if (!ok || !ChargerLignesModele(id))
        return;
    ReindexModele();
    if (!LW_Vers_TBProv(0))
        return;
    if (IdNomTableTva.trimmed() == kSansTableTva)
        return;
    ui::RunHandler([this] { CalcTvaSql(); });
}

// The model's lines are loaded into the grid, renumbered for the current document in a copy,
// written back and mirrored in TbLW before the totals are computed. A failure at one step stops
// the following ones.
void TListFact::OuvrirDepuisModele()
{
    if (!ChargerLignesModele(Remise.LgUtIdRefModele))
        return;
    std::vector<QStringList> lignes = LignesGrille();
    const TValeursEnteteLignes entete{IdNumDoc->Caption(), LblIdCltFr->Caption(), LblIdEch->Caption(),
                                      LblIdPmt->Caption(),  LgDateAnneeDoc,       IdNomTableTva,
                                      LgDateDocIso,         LgDateIdSemaine,      LgDateMoisDoc};
    if (!ReindexNG(*Principal, IdWTableLnDoc, entete, lignes))
        return;
    // lignes is indexed by grid row, so it must still hold at least as many rows as the grid after
    // ReindexNG. value(c) gives an empty text where a row is too short.
    for (int r = 0; r < NextGrid1->RowCount(); ++r)
        for (int c = 0; c < NbColonnes; ++c)
            NextGrid1->SetCell(c, r, lignes[static_cast<size_t>(r)].value(c));
    if (!LW_Vers_TBProv(0))
        return;
    ui::RunHandler([this] { CalcTvaSql(); });
}

TModeleSaisi TListFact::ModeleSaisi() const
{
    TModeleSaisi m;
    m.ModG = ModG;
    m.IdTypeCreaModele = IdTypeCreaModele;
    m.IdCreaModele = IdCreaModele;
    m.ModIdRefModeleUpdt = ModIdRefModeleUpdt;
    m.Nom = EdtListFactNmMod->Text();
    m.ModNomModele = ModNomModele;
    m.ModEstVisibleYN = ModEstVisibleYN;
    m.ModInfoTypeDocs = ModInfoTypeDocs;
    // The table lets the loop copy nine separate members into an array; ModVsblDoc1 goes to index
    // 0 and ModVsblDoc9 to index 8, so its order must not change.
    const QString *vsbl[] = {&ModVsblDoc1, &ModVsblDoc2, &ModVsblDoc3, &ModVsblDoc4, &ModVsblDoc5,
                             &ModVsblDoc6, &ModVsblDoc7, &ModVsblDoc8, &ModVsblDoc9};
    for (int i = 0; i < 9; ++i)
        m.ModVsblDoc[i] = *vsbl[i];
    // In model mode the basis is the one noted when the mode was opened; a model kept along with a
    // document follows the document's current choice.
    m.ModPosHtTtc = ModG == u"Y"_s ? ModPosHtTtc : IdSelectTva;
    m.ModDescriptifLanctYN = ModDescriptifLanctYN;
    m.ModDescriptif = ModDescriptif;
    m.FresModif = FresModif;
    return m;
}

void TListFact::BtnCreaListFactModClick()
{
    TFormRequest r;
    r.Cible = this;
    TFormOpeners::Instance().Open(*Principal, formes::ModeleDocument, r);
}

// Hiding the name box is what cancels the model: NxBtnValiderContinuer adds one to the save only
// while the box is not hidden.
void TListFact::BtnListFactAnnulModeleClick()
{
    EdtListFactNmMod->hide();
    LblListFactNmMod->hide();
    BtnListFactAnnulModele->hide();
    BtnCreerModele->show();
}
