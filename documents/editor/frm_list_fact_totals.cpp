// The totals and the VAT per rate of the lines of TbLW, the credit
// note an invoice below zero becomes, and the totals of a purchase invoice
// from its split rows.

#include "app/core/services/query_close_guard.h"
#include "app/core/values/credit_note.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/vat_breakdown.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "documents/editor/frm_list_fact.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns a database null into an empty string, so the purchase total can pass the result on as
// plain text.
QString Lire(const TKLDQuery &Q, int Champ)
{
    const auto &f = Q.Fields(Champ);
    return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
}

} // namespace

// Recomputes the totals of the lines in TbLW. VentilerTva produces one result, and the grid rows,
// the statements of RemplissageTbStTva and the three captions are all taken from it, which keeps
// them in agreement. A purchase invoice is computed from its split rows instead.
void TListFact::CalcTvaSql()
{
    if (Sorte() == sortes::FactureAchat) {
        CalcTvaAchats();
        return;
    }
    NextGrid2->ClearRows();
    // The count comes back as text, hence the trim and the comparison with "0". Without a 'P' line
    // the grid stays cleared, the captions read 0,00 and the rest of the method is skipped.
    if (Principal->InterroX(u"Select COUNT(TbLg_Position_TypLgn) from TbLW where TbLg_Position_TypLgn = 'P'"_s)
            .trimmed() == u"0"_s) {
        for (ui::Label *l : {LblTotHT, LblTotTva, LblTotTtc})
            l->SetCaption(u"0,00"_s);
        return;
    }
    // The series named is the one validated at hand-over.
    const TVentilationTva v =
        VentilerTva(LignesTaxables(*Principal, u"TbLW"_s, QuotedStr(IdNumDoc->Caption().trimmed())),
                    TauxDeSerie(*Principal, IdNomTableTva), IdSelectTva == u"TTC"_s);
    // Painting is suspended while the rows are added, so the grid is redrawn once when updates are
    // enabled again.
    NextGrid2->setUpdatesEnabled(false);
    for (const TTauxVentile &t : v.Taux) {
        const int r = NextGrid2->AddRow();
        NextGrid2->SetCell(0, r, QString::number(t.Code));
        NextGrid2->SetCell(1, r, t.Taux.Affiche());
        NextGrid2->SetCell(2, r, t.Ht.Affiche());
        NextGrid2->SetCell(3, r, t.Tva.Affiche());
    }
    NextGrid2->setUpdatesEnabled(true);
    TKLDQuery &q5 = *Principal->qQuery5;
    for (const QString &sql : RemplissageTbStTva(v, Principal->OK_DECIMAL_THOUSND_YN))
        ExecuterEtFermer(q5, sql);
    LblTotHT->SetCaption(v.Ht.Affiche());
    LblTotTva->SetCaption(v.Tva.Affiche());
    LblTotTtc->SetCaption(v.Ttc.Affiche());
    // This must come after the captions are set, because DetermineAvoir reads the total back from
    // LblTotTtc.
    if (Sorte() == sortes::Facture || Sorte() == sortes::Avoir)
        DetermineAvoir();
    MajPresentNG();
}

// Chooses between credit note and invoice wording from the total shown in LblTotTtc. A displayed
// -120,00 switches to the credit note captions, and a later 80,00 restores the invoice ones.
void TListFact::DetermineAvoir()
{
    const int sorte = Sorte();
    // A model's lines are entered as invoice lines, but under the model's
    // own captions.
    if (!sortes::EnTablesFacture(sorte) || ModG == u"Y"_s)
        return;
    const bool creation = IdTypeAction == u"C"_s;
    EtatDocAvoir = avoir::EstAvoir(MontantAffiche(LblTotTtc->Caption()));
    if (EtatDocAvoir) {
        SetCaption(u"Création / Modification d'un avoir."_s);
        LblDate->SetCaption(u"Date de l'avoir: "_s);
        LblNumDoc->SetCaption(u"N° Avoir: "_s);
        NxHeaderPanel1->SetCaption(QString(32, u' ') + u">   Total Avoir   <"_s);
        LblAvoir->show();
        // Only "C" and "M" have a heading of their own; another action leaves GroupHeadLF as it
        // is.
        if (creation)
            GroupHeadLF->SetCaption(u"  AVOIR - CREATION"_s);
        else if (IdTypeAction == u"M"_s)
            GroupHeadLF->SetCaption(u"  AVOIR - MODIFICATION"_s);
        return;
    }
    // If AppliquerLibellesFacture does not complete, the built-in invoice wording is applied, so
    // that no credit note caption remains from an earlier total.
    if (!ui::RunHandler([this] { AppliquerLibellesFacture(); })) {
        SetCaption(u"Création / Modification d'une facture."_s);
        LblDate->SetCaption(u"Date de facture: "_s);
        LblNumDoc->SetCaption(u"N° de facture: "_s);
        NxHeaderPanel1->SetCaption(QString(32, u' ') + u">   Total Facture   <"_s);
        LblAvoir->hide();
        GroupHeadLF->SetCaption(creation ? u"  FACTURE - CRÉATION"_s : u"  FACTURE - MODIFICATION"_s);
    }
}

// Answers "N" as soon as a detailed split row holds an amount, "Y" when none does, and an empty
// text when there are fewer than three charges. The last two charges are left out: with 24 of
// them, rows 0 to 21 are tested, and 22 and 23 belong to the quick entry.
QString TListFact::ControleColsVentils()
{
    if (LstCharges.size() < 3)
        return {};
    for (int r = 0; r <= LstCharges.size() - 3 && r < NextGrid1->RowCount(); ++r) {
        const QString v = NextGrid1->Cell(ColTotalHt, r).trimmed();
        if (v != u"0"_s && v != u"0,00"_s)
            return u"N"_s;
    }
    return u"Y"_s;
}

// Keeps the quick entry and the detailed split from being used together, then copies the quick
// amounts into their grid rows. A conflict shows a message and leaves the grid unchanged.
void TListFact::ControleAchatsVentil()
{
    const auto rempli = [](ui::Edit *e) {
        const QString t = e->Text().trimmed();
        return !t.isEmpty() && t != u"0"_s && t != u"0,00"_s;
    };
    const QString kRemarque = u"Remarque..."_s;
    const QString choisir = u"Choisir entre répartition rapide et répartition détaillée...\rRemettre la saisie "
                            u"rapide ou la saisie détaillée à zéro..."_s;
    for (ui::Edit *e : {EdtAchRapHt, EdtAchRapTva})
        if (rempli(e) && ControleColsVentils() == u"N"_s) {
            Principal->TskMessageBox(0, QString(), QString(), choisir, kRemarque, 0);
            return;
        }
    struct Rapide {
        ui::Edit *Edit;
        int Ligne;
        QString Message;
    };
    for (const Rapide &r : {Rapide{EdtAchRapHt, 22, u"Revoir la valeur HT Saisie [Saisie rapide]. Merci.\r"_s},
                            Rapide{EdtAchRapTva, 23, u"Revoir la valeur de Tva Saisie [Saisie rapide]. Merci.\r"_s}}) {
        if (r.Ligne >= NextGrid1->RowCount())
            continue;
        // A blank or zero field resets its row, otherwise an amount erased by the user would still
        // count in the totals.
        if (!rempli(r.Edit)) {
            NextGrid1->SetCell(ColTotalHt, r.Ligne, u"0,00"_s);
            continue;
        }
        // An unreadable amount stops the handler here, before its row is overwritten.
        const auto v = TMontant::LireValeur(r.Edit->Text());
        if (!v) {
            Principal->TskMessageBox(0, QString(), QString(), r.Message, kRemarque, 0);
            ui::Abort();
        }
        NextGrid1->SetCell(ColTotalHt, r.Ligne, v->Affiche());
    }
}

// Compares the supplier's total with what has been split. With 120,00 typed and 100,00 split,
// 20,00 remains, the field turns red and the flag is "N"; only a remainder of exactly zero gives
// green and "Y", so splitting too much is refused as well.
void TListFact::MajResteARepartir(const TMontant &Reparti)
{
    const TMontant reste = MontantAffiche(EdtAchTTCFre->Text()) - Reparti;
    EdtAchRestRep->SetText(reste.Affiche());
    EdtAchRestRep->SetColor(reste.EstNul() ? QColor(0, 255, 0) : QColor(249, 134, 134));
    AccordPassageResteRepYN = reste.EstNul() ? u"Y"_s : u"N"_s;
}

void TListFact::CalcTvaAchats()
{
    const bool fini = ui::RunHandler([this] {
        // On the first run the grid is the source and fills the quick fields, without their
        // thousands spaces; later runs copy the other way. The flag is cleared below so that this
        // happens once.
        if (PremierLancmtModifAchat) {
            if (NextGrid1->RowCount() >= 24) {
                EdtAchRapHt->SetText(NextGrid1->Cell(ColTotalHt, 22).remove(u' '));
                EdtAchRapTva->SetText(NextGrid1->Cell(ColTotalHt, 23).remove(u' '));
            }
        } else {
            ControleAchatsVentil();
        }
        PremierLancmtModifAchat = false;
        if (!LW_Vers_TBProv(0))
            ui::Abort();
        // The split rows hold the amounts including tax; rows 1 to 3 and 24
        // the VAT.
        TMontant tva;
        // The indexes start at zero: 23 is the row that the quick VAT field fills.
        for (int ligne : {0, 1, 2, 23})
            if (ligne < NextGrid1->RowCount())
                tva += MontantAffiche(NextGrid1->Cell(ColTotalHt, ligne));
        LblTotTva->SetCaption(tva.Affiche());
        TKLDQuery &q5 = *Principal->qQuery5;
        q5.Close();
        q5.SetSQLText("SELECT e1.\"TbLg_Total_HT\" FROM \"TbLW\" e1");
        TMontant ttc;
        {
            // The guard covers the opening and the reading loop; the normal path closes the query
            // itself just after.
            TFermeRequeteSurErreur fermeture(q5);
            q5.Open();
            for (q5.First(); !q5.Eof(); q5.Next())
                ttc += MontantAffiche(Lire(q5, 0));
        }
        q5.Close();
        LblTotTtc->SetCaption(ttc.Affiche());
        // The amount before tax is obtained by subtraction, so the three captions add up: 120,00
        // less 20,00 of VAT shows 100,00.
        LblTotHT->SetCaption((ttc - tva).Affiche());
        MajResteARepartir(ttc);
    });
    if (!fini)
        ui::ShowMessage(u"Erreur Répartition et calcul TVA. Vérifier formatage saisie."_s);
}
