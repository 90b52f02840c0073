// The editor's save: the document as its fields and grids hold it goes to
// the save rules, then back to the header step's list, and the editor
// closes without the loss question. And the other way: a stored document
// opened for modification or copy.

#include <optional>

#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/save/document_load.h"
#include "documents/save/document_save.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Overwrites cells only in rows that both sides have; rows are neither added nor removed. A short
// list leaves its missing columns empty.
void EcrireLignes(ui::Grid &G, const std::vector<QStringList> &Lignes)
{
    for (int r = 0; r < G.RowCount() && r < static_cast<int>(Lignes.size()); ++r)
        for (int c = 0; c < TListFact::NbColonnes; ++c)
            G.SetCell(c, r, Lignes[static_cast<size_t>(r)].value(c));
}

} // namespace

void TListFact::BtnContinuerClick() { NxBtnValiderContinuer(); }

// Takes a snapshot of the editor for the save. The save works on this copy, so a refused save
// leaves the editor's fields alone, and what it sets has to be copied back by the caller.
TDocumentSaisi TListFact::DocumentSaisi()
{
    TDocumentSaisi d;
    TRemiseEditeur &r = d.Remise;
    // Starts from what the header step handed over, so fields not set below keep those values. r
    // refers to the copy inside d; Remise itself does not change.
    r = Remise;
    r.Sorte = Sorte();
    r.IdNumDoc = IdNumDoc->Caption();
    r.LblIdCltFr = LblIdCltFr->Caption();
    r.LblTxtNmCltFr = LblTxtNmCltFr->Caption();
    r.LblIdEch = LblIdEch->Caption();
    r.LblIdPmt = LblIdPmt->Caption();
    r.EdtAchTTCFre = EdtAchTTCFre->Text();
    r.IdTypeAction = IdTypeAction;
    r.IdWTableDoc = IdWTableDoc;
    r.IdWTableLnDoc = IdWTableLnDoc;
    r.IdNonListBYN2 = IdNonListBYN2;
    r.Nom2 = Nom2;
    r.IdReferenceExterne = IdReferenceExterne;
    r.IdSelectTva = IdSelectTva;
    r.IdLgRbtnExoTva = IdLgRbtnExoTva;
    r.LgDateDocIso = LgDateDocIso;
    r.LgDateAnneeDoc = LgDateAnneeDoc;
    r.LgDateMoisDoc = LgDateMoisDoc;
    r.LgDateIdSemaine = LgDateIdSemaine;
    r.IdNomTableTva = IdNomTableTva;
    r.LgUtCopieDocSur = LgUtCopieDocSur;
    r.IdPrEcRefLgTbCmt = IdPrEcRefLgTbCmt;
    r.PremierLancmtModifAchat = PremierLancmtModifAchat;
    // An empty member does not erase the value that came with Remise.
    if (!IdDocXMvtStk.trimmed().isEmpty())
        r.IdDocXMvtStk = IdDocXMvtStk;
    d.Lignes = LignesGrille();
    for (int i = 0; i < NextGrid2->RowCount(); ++i)
        d.Tva.push_back(
            {NextGrid2->Cell(0, i), NextGrid2->Cell(1, i), NextGrid2->Cell(2, i), NextGrid2->Cell(3, i)});
    d.IdStrIdentifiant = IdStrIdentifiant;
    d.IdDocPresentHt = IdDocPresentHt;
    d.IdDocPresentBas = IdDocPresentBas;
    d.LblTotHT = LblTotHT->Caption();
    d.LblTotTva = LblTotTva->Caption();
    d.LblTotTtc = LblTotTtc->Caption();
    d.EtatDocAvoir = EtatDocAvoir;
    d.GestionStkYN = FctIdGestionStkYN();
    d.LPE = LPE;
    d.FresModif = FresModif;
    d.AccordPassageResteRepYN = AccordPassageResteRepYN;
    d.DejaPasse = DejaPasse;
    d.VarDocIdEtat = VarDocIdEtat;
    d.VarDocIdCmt = VarDocIdCmt;
    return d;
}

// Saves and closes the editor. Returning early leaves it open with the user's entries, which is
// what happens when SauverModele or SauverDocument does not succeed.
void TListFact::NxBtnValiderContinuer()
{
    const int k = Sorte();
    if (k < 0 || k > 9)
        return;
    // Both branches run before DocumentSaisi, which copies captions and fields as they are: the
    // totals computed here would otherwise miss the save.
    if (k == 9) {
        if (!LW_Vers_TBProv(0))
            ui::Abort();
        CalcTvaSql();
    } else {
        DetermineAvoir();
    }
    TDocumentSaisi d = DocumentSaisi();
    if (k != 9 && ModG == u"Y"_s) {
        // Model mode: the model is the whole save.
        TModeleSaisi m = ModeleSaisi();
        if (!SauverModele(*Principal, m, d))
            return;
        IdCreaModele = m.IdCreaModele;
        // Has to be set before Close, which would otherwise ask the loss question.
        OkPrFermetureParFrm = true;
        Close();
        return;
    }
    // isHidden() tells whether the box itself was hidden, while isVisible() would also be false
    // because of a hidden parent.
    if (k != 9 && !EdtListFactNmMod->isHidden())
        d.Modele = ModeleSaisi();
    // Shown from the first step on, hidden on every way out.
    std::optional<GaugeShown> jauge;
    const auto position = [&jauge](int Position) {
        if (!FrmGauge)
            return;
        // The gauge appears at the first reported position, so a save that ends before reporting
        // one never shows it. The optional destroys its GaugeShown on the early returns too.
        if (!jauge) {
            FrmGauge->ProgressBar1->SetMax(100);
            jauge.emplace(*FrmGauge);
        }
        FrmGauge->ProgressBar1->SetPosition(Position);
    };
    if (SauverDocument(*Principal, d, position) != TIssueSauvegarde::Enregistre)
        return;
    if (k != 9)
        position(100);
    // Takes the gauge away now rather than at the end of the method, before the header step and
    // the main window are updated.
    jauge.reset();
    // Brings back what the save set in its copy. This comes before the call on Entete, which hands
    // on IdStrIdentifiant.
    IdStrIdentifiant = d.IdStrIdentifiant;
    IdDocPresentHt = d.IdDocPresentHt;
    IdDocPresentBas = d.IdDocPresentBas;
    VarDocIdEtat = d.VarDocIdEtat;
    VarDocIdCmt = d.VarDocIdCmt;
    DejaPasse = d.DejaPasse;
    Remise.EnvIdNomDocument = d.Remise.EnvIdNomDocument;
    if (d.Modele)
        IdCreaModele = d.Modele->IdCreaModele;
    if (Entete)
        Entete->AjouterDocumentSaisi(IdNumDoc->Caption().trimmed(), IdStrIdentifiant.trimmed(),
                                     Remise.LgDateDocStd.trimmed(), LblTotTtc->Caption().trimmed());
    OkPrFermetureParFrm = true;
    Close();
    Principal->MajNgTabul(QString());
}

// The stored lines go to TbLW and from there to the grid, while FresModif is filled for the later
// save. A copy then has its lines renumbered, a change keeps them and notes their products in LPE.
// The totals come after both.
void TListFact::OuvrirDocumentStocke()
{
    OuvModif_Vers_TBProv(*Principal, IdWTableLnDoc, IdNumDoc->Caption(), 0, &FresModif);
    ReclasstLW(1, 0, 0);
    std::vector<QStringList> lignes = LignesGrille();
    // A lambda and not a fixed value, because a copy may change IdNumDoc below; each call reads
    // the fields as they are at that moment.
    const auto entete = [this] {
        return TValeursEnteteLignes{IdNumDoc->Caption(), LblIdCltFr->Caption(), LblIdEch->Caption(),
                                    LblIdPmt->Caption(),  LgDateAnneeDoc,       IdNomTableTva,
                                    LgDateDocIso,         LgDateIdSemaine,      LgDateMoisDoc};
    };
    if (LgUtCopieDocSur == u"Y"_s) {
        // A copy is saved as a new document under the number the header
        // step took for it, with a comment row of its own.
        IdTypeAction = u"C"_s;
        IdPrEcRefLgTbCmt = 0;
        if (Entete) {
            Entete->EdtTypeAction->SetCaption(u"C"_s);
            if (!Entete->IdRefCrDocCopieSur->Caption().trimmed().isEmpty())
                IdNumDoc->SetCaption(Entete->IdRefCrDocCopieSur->Caption().trimmed());
        }
        if (ReindexNG(*Principal, IdWTableLnDoc, entete(), lignes)) {
            EcrireLignes(*NextGrid1, lignes);
            LW_Vers_TBProv(0);
        }
    } else {
        LPE = ProduitsDesLignes(lignes);
    }
    ui::RunHandler([this] { CalcTvaSql(); });
    // Puts the header values into the lines after both branches. This reaches the grid only; TbLW
    // is not written again here.
    ValeursEnteteDansLignes(entete(), lignes);
    EcrireLignes(*NextGrid1, lignes);
}
