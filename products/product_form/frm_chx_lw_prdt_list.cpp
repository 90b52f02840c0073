// The product list: its load, the search controls, the stock value, the
// selected row's detail, evaluation and icon, printing and the row actions.

#include <QDateTime>
#include <QLocale>

#include "app/core/values/document_kind.h"
#include "app/core/values/field_text.h"
#include "app/core/values/money.h"
#include "app/core/services/now.h"
#include "app/core/values/number_text.h"
#include "app/core/openers/pick_targets.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/frm_maj_stock.h"
#include "products/product_list_query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// A field as the list shows it: numbers with the decimal comma.
QString Texte(const TField &Field)
{
    // A null field gives an empty cell, which keeps it distinct from a stored 0.
    if (Field.IsNull())
        return QString();
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0,3 and 12.5 as 12,5.
    // The 'g' format drops trailing zeros and turns to an exponent for very small or very large
    // values.
    if (Field.DataType() == ftFloat)
        return QString::number(Field.AsFloat(), 'g', 15).replace(u'.', u',');
    return TexteChamp(Field);
}

} // namespace

// Wires the list's controls to their handlers. The search controls all end in ChargtLwPrdts with
// the trimmed search text, so the list has a single loading path.
void TFrmChxLwPrdtBase::ConnecterListe()
{
    sSpeedButton5->OnClick = [this] { Close(); };
    sSpeedButton9->OnClick = [this] { NxToolButton3Click(); };
    sSpeedButton8->OnClick = [this] { sSpeedButton8Click(); };
    BtnPnlPrdtMajStk->OnClick = [this] { BtnPnlPrdtMajStkClick(); };
    BtnRechercherPrdts->OnClick = [this] { BtnRechercherPrdtsClick(); };
    BtnTtAfficher->OnClick = [this] { BtnTtAfficherClick(); };
    EdtRechPrdt->OnKeyPress = [this](QChar &Key) {
        // The search starts on Return, not at each character typed.
        if (Key == u'\r')
            ChargtLwPrdts(EdtRechPrdt->Text().trimmed());
    };
    Radio_Com->OnClick = [this] { ChargtLwPrdts(EdtRechPrdt->Text().trimmed()); };
    Radio_Cont->OnClick = [this] { ChargtLwPrdts(EdtRechPrdt->Text().trimmed()); };
    CbxChxChp->OnChange = [this] { CbxChxChpChange(); };
    // Typed characters choose nothing: only an item is picked.
    CbxChxChp->OnKeyPress = [](QChar &Key) { Key = QChar(); };
    ChkGarderSelection->OnClick = [this] { ChkGarderSelectionClick(); };
    // The stock value checkbox may not exist on this form, so its pointer is tested here and in
    // ChargtLwPrdts.
    if (Aff_Val_STK)
        Aff_Val_STK->OnClick = [this] { Aff_Val_STKClick(); };
    NextGrid1->OnClick = [this] { NextGrid1Click(); };
    NextGrid1->OnDblClick = [this] { NextGrid1DblClick(); };
    NextGrid1->OnKeyUp = [this](int Key) { NextGrid1KeyUp(Key); };
}

// Builds the query from the search controls, runs it on Principal's shared query and fills the
// grid row by row. The total and the text to print are handled here too, so each reload keeps them
// in step with the rows shown.
void TFrmChxLwPrdtBase::ChargtLwPrdts(const QString &qoa)
{
    const TRechercheProduits recherche{qoa, CbxChxChp->ItemIndex(), Radio_Com->Checked(), Variante.CopieRapide};
    NextGrid1->ClearRows();
    const bool valeur = Aff_Val_STK && Aff_Val_STK->Checked();
    // Running total of the stock value, kept as text with a decimal comma. RemplirLigne reads it
    // and writes it back for each row.
    QString V = u"0"_s;
    if (Aff_Val_STK) {
        // The old total is cleared before the query, so it does not stay on screen when the option
        // is off.
        sStatusBar1->SetPanelText(0, QString());
        LabelValGlobStk->SetCaption(QString());
    }
    const QString sql = RequeteListeProduits(recherche);
    TPrincipal &p = *Principal;
    p.tCurTable->Close();
    p.tCurTable->SetTableName("TbPrdt");
    TKLDQuery &q = *p.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.Open();
    {
        // The update guard lasts until the end of this block. Sorting is off during the fill
        // because a sort could move a row while RemplirLigne is still writing to it by index.
        ui::GridUpdate update(*NextGrid1);
        NextGrid1->SetSortable(false);
        // A null pointer tells RemplirLigne to leave out the stock value.
        for (q.First(); !q.Eof(); q.Next())
            RemplirLigne(NextGrid1->AddRow(), q, valeur ? &V : nullptr);
        NextGrid1->SetSortable(true);
    }
    q.Close();
    // Kept for NxToolButton3Click, which prints from this text. It is replaced once the rows are
    // loaded, so a load that throws leaves the previous query in place.
    DerniereRqLanceePrImprPrdt = sql;
    if (valeur) {
        const QString ligne = u"Liste affichée > Valeur stock: "_s + V + u" [ Px Achat * Qté Stk. ] "_s;
        sStatusBar1->SetPanelText(0, ligne);
        LabelValGlobStk->SetCaption(ligne);
    }
}

void TFrmChxLwPrdtBase::RemplirLigne(int Row, const TKLDQuery &Q, QString *V)
{
    // Grid column -> query field; the column 8 stays empty.
    static const int champs[] = {0, 1, 2, 3, 4, 5, 7, 6, -1, 8, 9, 10, 5, 11, 12, 13, 14, 15, 16, 17, 18};
    // The table crosses over at columns 6 and 7, which read fields 7 and 6, and field 5 serves
    // both columns 5 and 12. NextGrid1Click reads the cells by these column numbers, so a change
    // here must be carried over there.
    for (int col = 0; col < 21; ++col) {
        if (champs[col] < 0)
            continue;
        const TField &f = Q.Fields(champs[col]);
        if (col == 4 || col == 5) {
            // A null quantity leaves the cell unset instead of showing a zero.
            if (!f.IsNull())
                NextGrid1->SetCell(col, Row, FloatToFixed(f.AsFloat(), 3));
        } else if (col == 6) {
            // A null evaluation is shown as a rating of 0.
            NextGrid1->SetRating(col, Row, f.IsNull() ? 0 : f.AsInteger());
        } else if (col == 7) {
            // The number stays in the cell for sorting and the menus; only
            // its icon shows.
            NextGrid1->SetCell(col, Row, Texte(f));
            NextGrid1->item(Row, col)->setForeground(Qt::transparent);
            // Numbers 0 to 14 have an icon. Any other number stays in the cell as transparent
            // text, without a picture.
            if (!f.IsNull() && f.AsInteger() >= 0 && f.AsInteger() <= 14)
                NextGrid1->SetImage(col, Row, Icone(f.AsInteger()));
        } else {
            NextGrid1->SetCell(col, Row, Texte(f));
        }
    }
    if (!V)
        return;
    // Brings a field to the form the amount calculation takes: spaces are removed and an empty
    // field becomes "0".
    auto normal = [](const TField &f) {
        QString t = StringRe(Texte(f), Principal->OK_DECIMAL_THOUSND_YN).remove(u' ').trimmed();
        return t.isEmpty() ? u"0"_s : t;
    };
    // Field 14 is the purchase price, shown in column 16, and field 4 the quantity in stock.
    const QString P = normal(Q.Fields(14));
    const QString Qte = normal(Q.Fields(4));
    // The row's value is a line amount, exact and half away from zero to
    // the cent; the total adds the rows' cents.
    const auto texte = [](const TMontant &M) { return M.Sql().replace(u'.', u','); };
    QString R = u"0"_s;
    // Both results are tested before use. With a quantity of 3 and a price of 2,335 the product
    // 7,005 is rounded to 7,01, and a total of 10 becomes 17,01. If the line cannot be calculated,
    // R stays "0" and the total does not grow.
    const auto valeur = MontantLigne(Qte, P, QString());
    const auto total = TMontant::LireValeur(*V);
    if (valeur && total) {
        R = texte(*valeur);
        *V = texte(*total + *valeur);
    } else if (total) {
        *V = texte(*total);
    }
    // Appended to what the loop above put in column 3, so this must come after it.
    NextGrid1->SetCell(3, Row,
                       NextGrid1->Cell(3, Row) + u" [ "_s + u"Px Achat: "_s + P + u" > "_s + u" Stk Actuel: "_s + Qte +
                           u" > Valeur Stk: "_s + R + u" ]"_s);
}

void TFrmChxLwPrdtBase::BtnRechercherPrdtsClick() { ChargtLwPrdts(EdtRechPrdt->Text().trimmed()); }

void TFrmChxLwPrdtBase::BtnTtAfficherClick()
{
    // The field is emptied as well as the search, because the other controls reload from its text.
    EdtRechPrdt->SetText(QString());
    ChargtLwPrdts(QString());
}

void TFrmChxLwPrdtBase::CbxChxChpChange()
{
    // Non-empty while FormShow restores the controls. Without this test the restoring would start
    // a load and write the settings back.
    if (!CbxBlocOuverture_YN.isEmpty())
        return;
    ChargtLwPrdts(EdtRechPrdt->Text().trimmed());
    EcritRegistreDoss(u"LocalProdMaintenir"_s, QString::number(CbxChxChp->ItemIndex()));
}

void TFrmChxLwPrdtBase::ChkGarderSelectionClick()
{
    if (!CbxBlocOuverture_YN.isEmpty())
        return;
    // The current field is stored along with the choice, so the next opening can restore it even
    // if the combo is not touched again.
    EcritRegistreDoss(u"RechProdMaintenir"_s, ChkGarderSelection->Checked() ? u"Y"_s : u"N"_s);
    EcritRegistreDoss(u"LocalProdMaintenir"_s, QString::number(CbxChxChp->ItemIndex()));
}

void TFrmChxLwPrdtBase::Aff_Val_STKClick()
{
    if (!CbxBlocOuverture_YN.isEmpty())
        return;
    EcritRegistreDoss(u"Dmde_Aff_VALSTK_YN"_s, Aff_Val_STK->Checked() ? u"Y"_s : u"N"_s);
    ChargtLwPrdts(EdtRechPrdt->Text().trimmed());
    // The reload has replaced the rows, so the detail of the row picked before is cleared.
    PnlMiseAZero();
}

// Shows the selected row's detail from the grid's cells alone, without a query. The keyboard and
// wheel handlers call it too, so every way of moving the selection refreshes the panel.
void TFrmChxLwPrdtBase::NextGrid1Click()
{
    const int row = NextGrid1->SelectedRow();
    if (NextGrid1->RowCount() == 0 || row < 0)
        return;
    auto cell = [&](int col) { return NextGrid1->Cell(col, row); };
    InfLabelPrixHT->SetCaption(u"Prix Vente HT: "_s + cell(9));
    InfLabelPrixTTC->SetCaption(u"Prix Vente TTC: "_s + cell(10));
    InfLabelPrixAchHT->SetCaption(u"Prix Achat HT: "_s + cell(16));
    InfLabelQteStock->SetCaption(u"En Stock: "_s + cell(4));
    InfLabelRemise->SetCaption(u"Remise vente: "_s + cell(14));
    InfLabelStkCde->SetCaption(u"Stock Cde: "_s + cell(5));
    InfLabelImgYN->SetCaption(cell(15));
    InfLabelImgLien->SetCaption(cell(13));
    LblExtension->SetCaption(cell(17));
    LblZoomPnl->SetCaption(cell(18));
    LblPictPnlWidth->SetCaption(cell(19));
    LblPictPnlHeight->SetCaption(cell(20));
    FlxPanel->SetCaption(cell(3));
    FlxPanel->setToolTip(cell(3));
    FlxPanelIMG->SetCaption(cell(3));
    ApercuLigne(row);
}

void TFrmChxLwPrdtBase::NextGrid1KeyUp(int Key)
{
    // Handled on key release, when the grid has already moved its selection, so the detail is that
    // of the new row.
    if (Key == Qt::Key_Up || Key == Qt::Key_Down)
        NextGrid1Click();
    else if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        NextGrid1DblClick();
}

void TFrmChxLwPrdtBase::DeplacerSelection(int Step)
{
    const int rows = NextGrid1->RowCount();
    // The clamp below needs at least one row: with none, its upper bound would be -1, under the
    // lower one.
    if (rows == 0)
        return;
    // Keeps the selection inside the list: with 10 rows, a step of 1 from row 9 stays on 9, and
    // with nothing selected (-1) it goes to row 0.
    const int row = std::clamp(NextGrid1->SelectedRow() + Step, 0, rows - 1);
    NextGrid1->SetSelectedRow(row);
    NextGrid1Click();
}

void TFrmChxLwPrdtBase::PnlMiseAZero()
{
    // Puts neutral captions back and hides the picture, for when no row's detail applies any more.
    InfLabelPrixHT->SetCaption(u" - Prix Vente HT - "_s);
    InfLabelPrixTTC->SetCaption(u" - Prix Vente Ttc - "_s);
    InfLabelPrixAchHT->SetCaption(u" - Prix Achat - "_s);
    InfLabelQteStock->SetCaption(u" - En Stock - "_s);
    InfLabelRemise->SetCaption(u" - Remise vente - "_s);
    InfLabelStkCde->SetCaption(u" - Stock Cde - "_s);
    for (ui::Label *l : {InfLabelImgYN, InfLabelImgLien, LblExtension, LblZoomPnl, LblPictPnlWidth, LblPictPnlHeight,
                         LblImgNomPrdt})
        l->SetCaption(QString());
    FlxPanel->SetCaption(QString());
    FlxPanelIMG->SetCaption(u"- Image -"_s);
    PnlImgFlt->hide();
}

void TFrmChxLwPrdtBase::NextGrid1DblClick()
{
    const int row = NextGrid1->SelectedRow();
    if (row < 0 || NextGrid1->RowCount() == 0)
        return;
    // The opening mode decides the action: "S" counts the stock, "D" and "T" hand the product to
    // the form that asked for it, and the others edit it.
    if (TypeOuverture == u"S"_s) {
        InventaireEtRechargement(row);
        return;
    }
    if (TypeOuverture != u"D"_s && TypeOuverture != u"T"_s) {
        // May still hold the product id given at opening; it is cleared so that the edit starts
        // from the list.
        MdfExterne.clear();
        NxBtnModifierClick();
        return;
    }
    try {
        // Only the form that opened this one receives the product.
        auto *cible = dynamic_cast<TProductPickTarget *>(Cible);
        // A missing receiver and one that does not take products end in the same message below.
        // The form then stays open, because that path returns before Close().
        if (!cible)
            throw std::runtime_error("no receiver");
        cible->RecevoirProduit(NextGrid1->Cell(0, row).trimmed());
    } catch (const std::exception &) {
        ui::ShowMessage(u"Sélection invalide"_s);
        return;
    }
    Close();
}

// Stores an evaluation or an icon for the selected product, then corrects the one cell in the
// grid, which spares a reload and keeps the selection.
void TFrmChxLwPrdtBase::MajChangementIconEvaluationNG(int, const QString &EvalOuPicto, int SelectionUtils)
{
    const int row = NextGrid1->SelectedRow();
    TPrincipal &p = *Principal;
    if (row < 0) {
        p.TskMessageBox(0, QString(), QString(), u"Procédez à une selection de ligne ...\r"_s, kRemarque, 64);
        // Stops the caller as well, after the message has been shown; a plain return would let it
        // carry on.
        throw SilentAbort();
    }
    const bool eval = EvalOuPicto == u"Eval"_s;
    const QString valeur = QString::number(SelectionUtils);
    p.tCurTable->Close();
    p.tCurTable->SetTableName(IdCTableTiers.toStdString());
    TKLDQuery &q = *p.qQuery;
    q.Close();
    q.SetSQLText(TrimSql((eval ? u"UPDATE TbPrdt SET TbPrdt_EvalFlags = "_s : u"UPDATE TbPrdt SET TbPrdt_EvalPicto = "_s) +
                         QuotedStr(valeur) + u" WHERE TbPrdt_NmIdPrdt = "_s + QuotedStr(NextGrid1->Cell(0, row)))
                     .toStdString());
    // The table is written before the grid, so a statement that throws leaves the old value on
    // screen.
    q.ExecSQL();
    q.Close();
    if (eval) {
        NextGrid1->SetRating(6, row, SelectionUtils);
    } else {
        // The number is replaced along with its icon, because the hidden text is what the column
        // sorts by.
        NextGrid1->SetCell(7, row, valeur);
        NextGrid1->SetImage(7, row, Icone(SelectionUtils));
    }
}

void TFrmChxLwPrdtBase::NxToolButton3Click()
{
    TPrincipal &p = *Principal;
    if (NextGrid1->RowCount() == 0) {
        p.TskMessageBox(0, QString(), QString(), u"Rien à imprimer ...\r"_s, kRemarque, 64);
        return;
    }
    const QDateTime maintenant = Maintenant();
    // A fixed French locale keeps the printed date and time the same whatever the system's
    // settings.
    const QLocale fr(QLocale::French, QLocale::France);
    p.NomSocieteEnCoursImpr = p.NomDeLaSocieteOuverte;
    p.NomDocumentImpr = u"Liste des produits - services"_s;
    p.HeureImpression = fr.toString(maintenant.time(), QLocale::ShortFormat);
    p.DateImpression = fr.toString(maintenant.date(), u"dd/MM/yyyy"_s);
    p.CriteresImpression = u"Voir sélection ..."_s;
    // Prints the query of the last load, so text typed in the search field since then has no
    // effect.
    p.EnvoiImpression(sortes::ListeProduits, u"TbPrdt"_s, DerniereRqLanceePrImprPrdt);
}

void TFrmChxLwPrdtBase::sSpeedButton8Click()
{
    if (NextGrid1->RowCount() == 0)
        return;
    if (NextGrid1->SelectedRow() < 0) {
        Principal->TskMessageBox(0, QString(), QString(), u"Sélectionner une ligne.\r"_s, kRemarque, 64);
        return;
    }
    InventaireEtRechargement(NextGrid1->SelectedRow());
}

void TFrmChxLwPrdtBase::BtnPnlPrdtMajStkClick()
{
    if (NextGrid1->RowCount() == 0)
        return;
    if (NextGrid1->SelectedRow() < 0) {
        Principal->TskMessageBox(0, QString(), QString(), u"Procédez à une selection de ligne ...\r"_s, kRemarque, 64);
        throw SilentAbort();
    }
    // Unlike sSpeedButton8Click, this opens the count without reloading the list afterwards.
    InventaireLigne(NextGrid1->SelectedRow());
}

// Passes the row's cells to the stock dialog and waits for it. True means it was closed with OK;
// any other ending gives false.
bool TFrmChxLwPrdtBase::InventaireLigne(int Row)
{
    auto dialogue = ui::Form::Create<TFrmMajStock>();
    // Gives the dialog access to this form, where it writes the new count back.
    dialogue->Demandeur = this;
    dialogue->IdEcranDde = u"Liste"_s;
    dialogue->IdPrdtTransft = NextGrid1->Cell(0, Row).trimmed();
    dialogue->LblNomProduit->SetCaption(NextGrid1->Cell(3, Row).trimmed());
    dialogue->LblRefIntPrdt->SetCaption(NextGrid1->Cell(1, Row).trimmed());
    dialogue->LblRefExtPrdt->SetCaption(NextGrid1->Cell(2, Row).trimmed());
    dialogue->LblQteActuelle->SetCaption(NextGrid1->Cell(4, Row).trimmed());
    dialogue->EdtLgnRetour->SetText(QString::number(Row));
    dialogue->IdCTablePrdt = u"TbPrdt"_s;
    return dialogue->ShowModal() == ui::mrOk;
}

void TFrmChxLwPrdtBase::InventaireEtRechargement(int Row)
{
    const bool compte = InventaireLigne(Row);
    // The quick-entry copy keeps its list as the dialog left it.
    if (!Variante.CopieRapide) {
        // The reload shows the stored quantity with three decimals; the label
        // keeps the count as the dialog wrote it back.
        const QString ecrit = InfLabelQteStock->Caption();
        ChargtLwPrdts(EdtRechPrdt->Text().trimmed());
        // Resets the quantity label too, which is why its caption was copied first. The copy is
        // put back only when the dialog ended with OK.
        PnlMiseAZero();
        if (compte)
            InfLabelQteStock->SetCaption(ecrit);
    }
}
