/*
 * Adapts the shared document editor to purchase invoices. PresentationAchat arranges the columns
 * and panels, fills the editor's label and account lists once, then has ChargerLignesAchat build
 * the rows from them. ModifLigneAchat later reads the number stored in a row to decide whether it
 * may be edited, and hands it to the allocation dialog. The editor's grid is the state all three
 * share.
 */
#include "documents/purchase/purchase_layout.h"

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/purchase/frm_ligne_achat.h"
#include "documents/purchase/purchase_rows.h"

using namespace Qt::Literals::StringLiterals;

void PresentationAchat(TListFact &f)
{
    ui::Grid &g = *f.NextGrid1;
    // Hiding every column first means that a column added to the grid stays hidden here unless it
    // is shown explicitly. The hidden ones still carry the values that ChargerLignesAchat sets.
    for (int c = 0; c < TListFact::NbColonnes; ++c)
        g.setColumnHidden(c, true);
    g.setColumnHidden(TListFact::ColPositionSerie, false);
    g.horizontalHeaderItem(TListFact::ColPositionSerie)->setText(u"Ligne"_s);
    g.setColumnHidden(TListFact::ColDesignation, false);
    g.setColumnHidden(TListFact::ColTotalHt, false);
    QFont gras = g.font();
    gras.setBold(true);
    g.horizontalHeaderItem(TListFact::ColTotalHt)->setFont(gras);

    for (QWidget *w : std::initializer_list<QWidget *>{f.PnlCommandes, f.PnlInsertion, f.NextGrid2, f.BtnMonterBis,
                                                       f.BtnDescendreBis, f.GbxOptionSaisie, f.BtnCreerModele,
                                                       f.BtnValidIcone, f.LblAvoir})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{f.PnlVentilRapide, f.PnlAchats, f.BtnValiderAchat})
        w->show();
    // No line menu on the split rows.
    g.setContextMenuPolicy(Qt::NoContextMenu);

    // The lists belong to the editor and are appended to, so filling them again on a second call
    // would double the split rows, 24 becoming 48.
    if (f.LstCharges.isEmpty())
        for (const PurchaseChargeRow &r : PurchaseChargeRows()) {
            f.LstCharges << QString::fromUtf16(r.Label);
            f.LstCpteCharges << QString::fromUtf16(r.Account);
        }
    if (!f.LstCharges.isEmpty())
        ChargerLignesAchat(f);
}

void ChargerLignesAchat(TListFact &f)
{
    ui::Grid &g = *f.NextGrid1;
    ui::GridUpdate miseAJour(g);
    // Reloading discards the amounts already split: each row starts again at "0".
    g.ClearRows();
    for (int i = 0; i < f.LstCharges.size(); ++i) {
        // Labels and accounts are paired by index, so a label without its account stops the
        // loading before a row is added for it.
        if (i >= f.LstCpteCharges.size()) {
            ui::ShowMessage(u"Erreur Chargt Ng Achat - Voir ordre procédures"_s);
            return;
        }
        const int r = g.AddRow();
        g.SetCell(TListFact::ColPositionSerie, r, NumeroLigneAchat(i + 1));
        g.SetCell(TListFact::ColDesignation, r, f.LstCharges[i]);
        g.SetCell(TListFact::ColIdCpta, r, f.LstCpteCharges[i]);
        g.SetCell(TListFact::ColTotalHt, r, u"0"_s);
        g.SetCell(TListFact::ColNmIdDoc, r, f.IdNumDoc->Caption());
        g.SetCell(TListFact::ColNmIdCltFeur, r, f.LblIdCltFr->Caption());
        g.SetCell(TListFact::ColCodeEch, r, f.LblIdEch->Caption());
        g.SetCell(TListFact::ColCodePmt, r, f.LblIdPmt->Caption());
        g.SetCell(TListFact::ColAnnee, r, f.LgDateAnneeDoc);
        g.SetCell(TListFact::ColTvaNmTb, r, f.IdNomTableTva);
        g.SetCell(TListFact::ColImpNmTb, r, u"NoTbImp"_s);
        g.SetCell(TListFact::ColDateIsoFmt, r, f.LgDateDocIso);
        g.SetCell(TListFact::ColIdSemaine, r, f.LgDateIdSemaine);
        g.SetCell(TListFact::ColIdMois, r, f.LgDateMoisDoc);
        QFont gras = g.font();
        gras.setBold(true);
        // item() takes the row first, then the column, the reverse of SetCell and Cell.
        g.item(r, TListFact::ColTotalHt)->setFont(gras);
    }
}

void ModifLigneAchat(TListFact &f)
{
    ui::Grid &g = *f.NextGrid1;
    const int ligne = g.SelectedRow();
    if (ligne < 0 || ligne >= g.RowCount())
        return;
    const QString numero = g.Cell(TListFact::ColPositionSerie, ligne).trimmed();
    // The number comes from the cell's text, not the grid index: the third row has index 2, holds
    // "003" and gives 3. The dialog takes 1 off again to find the row.
    const int n = EntierStrict(numero);
    if (n >= kPremiereLigneRapide) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Modifiez les valeurs saisies de la zone répartition rapide. [En haut à droite]\r"
                                 u"Mettre les valeurs à 0 si nécessaire."_s,
                                 u"Remarque..."_s, 64);
        ui::Abort();
    }
    // The "M" mark stays in the editor for as long as the dialog is shown, and is cleared
    // afterwards whether the user validated or cancelled.
    f.EdtSTyp->SetText(u"M"_s);
    {
        auto dialogue = ui::Form::Create<TFrmLigneAchat>(f);
        dialogue->EdtIdLnAchat->SetText(QString::number(n));
        dialogue->EdtLgnId->SetText(numero);
        dialogue->EdtLngIntitule->SetText(g.Cell(TListFact::ColDesignation, ligne));
        // "D" stands for the last row of the grid; otherwise the text is the index of the next
        // row, so index 2 of 24 rows gives "3".
        dialogue->EdtLnDer->SetText(ligne + 1 >= g.RowCount() ? u"D"_s : QString::number(ligne + 1));
        dialogue->BtnValidLgAchat->hide();
        dialogue->BtnModifLgAchat->show();
        dialogue->ShowModal();
    }
    f.EdtSTyp->SetText(QString());
    f.EdtInsGen->SetText(QString());
}
