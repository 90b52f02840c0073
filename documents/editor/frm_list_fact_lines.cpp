// The editor's line commands, each on whole series: a new series through the
// line dialog, a series changed through it, deleted, moved up or down, the
// title, comment and blank rows typed in the insertion zone, and the choice
// between free entry and list-only entry.

#include "app/core/values/document_kind.h"
#include "app/core/values/money.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/line/frm_sai_ligne.h"
#include "documents/line/line_amounts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// Gates the row commands below. It is a range test, so it holds only while the kinds that have
// these commands are numbered without a gap from Facture to Reappro.
bool AvecCommandes(int Sorte) { return Sorte >= sortes::Facture && Sorte <= sortes::Reappro; }

// A number of the grid shown again with that many decimals; an empty or
// unreadable cell stays as it is.
QString Reprise(QString Texte, int Decimales)
{
    // Spaces go before the number is read, so "1 234,50" is handed on as "1234,50". If it cannot
    // be rounded, the text comes back without its spaces.
    Texte.remove(u' ');
    return ArrondiTexte(Texte, Decimales).value_or(Texte);
}

} // namespace

// An empty or unreadable cell gives 0, so rows without a number act together as series 0.
int TListFact::SerieLigne(int Ligne) const { return NextGrid1->Cell(ColPositionSerie, Ligne).trimmed().toInt(); }

// Returns a half-open range, first row and row after the last: with series 2, 3, 3, 3, 4 the
// bounds of 3 are {1, 4}. A series that is not in the grid gives {-1, -1}. Rows of another series
// standing in between are inside the range, so callers must test the series of each row.
std::pair<int, int> TListFact::BornesSerie(int Serie) const
{
    int premiere = -1, apres = -1;
    for (int r = 0; r < NextGrid1->RowCount(); ++r)
        if (SerieLigne(r) == Serie) {
            if (premiere < 0)
                premiere = r;
            apres = r + 1;
        }
    return {premiere, apres};
}

// Opens the line dialog for a new series. The number is taken before the dialog opens, and the
// dialog gets the document's kind, tax choices and entry mode together with the typed text. The
// insertion zone is emptied whichever way the dialog was closed.
void TListFact::AjoutLigne(const QString &Transm)
{
    const int sorte = Sorte();
    if (!AvecCommandes(sorte))
        return;
    IdSerie = FctIdSerie();
    auto dialogue = ui::Form::Create<TFrmSaiLigne>(*this);
    dialogue->IdTypeDocX = QString::number(sorte);
    dialogue->IdTvaHtTtcSel = IdSelectTva;
    dialogue->IdExoTva = IdLgRbtnExoTva;
    dialogue->IdDocStkGestion = IdDocXMvtStk;
    dialogue->IdLibListe = RbtnListe->Checked() ? u"Liste"_s : u"Libre"_s;
    dialogue->IdCtrlTransm = Transm;
    dialogue->IdTextTransm = EdtInsGen->Text().trimmed();
    // The dialog serves both creation and change; the visible button tells which.
    // NextGrid1DblClick shows the other one.
    dialogue->BtnValidB->show();
    dialogue->sBtnValidModif->hide();
    dialogue->ShowModal();
    EdtInsGen->SetText(QString());
}

void TListFact::EdtInsGenKeyPress(QChar &Key)
{
    LblInfoInsGen->hide();
    if (Key != u'\r')
        return;
    // Key is a reference: emptying it marks Enter as dealt with before the dialog opens.
    Key = QChar();
    if (AvecCommandes(Sorte()))
        AjoutLigne(u"Key"_s);
}

// Loads the series of the selected row into the line dialog: its title, up to five comments and
// its product row each go to their own fields. Rows are recognised by their type cell, so their
// order inside the series does not matter, and types without a field, such as SL, are passed over.
void TListFact::NextGrid1DblClick()
{
    const int sorte = Sorte();
    const int choisie = NextGrid1->SelectedRow();
    // The purchase invoice changes its split rows in a dialog of its own.
    if (NextGrid1->RowCount() == 0 || choisie < 0 || !AvecCommandes(sorte))
        return;
    ArrondisPuGlobL = RecupNbArrondisPUNextGrid();
    const int pu = DecimalesPrixUnitaire(ArrondisPuGlobL);
    const int serie = SerieLigne(choisie);
    const auto [premiere, apres] = BornesSerie(serie);
    auto dialogue = ui::Form::Create<TFrmSaiLigne>(*this);
    // Makes LireVersGrille overwrite rows instead of emptying the grid. It must be reset once the
    // dialog is closed, as the last statement does, or later reloads would keep old rows at the
    // bottom.
    EdtSTyp->SetText(u"M"_s);
    // The dialog receives the first row and the row after the last, or "D" when the series reaches
    // the end of the grid. In a grid of 5 rows, a series on rows 1 to 3 gives "1" and "4", one on
    // rows 3 and 4 gives "3" and "D".
    dialogue->EdtIdLnModif->SetText(QString::number(premiere));
    dialogue->EdtLnDer->SetText(apres >= NextGrid1->RowCount() ? u"D"_s : QString::number(apres));
    ui::Edit *const coms[] = {dialogue->EdtCom1, dialogue->EdtCom2, dialogue->EdtCom3, dialogue->EdtCom4,
                              dialogue->EdtCom5};
    const bool ttc = IdSelectTva == u"TTC"_s;
    for (int r = premiere; r < apres; ++r) {
        // BornesSerie gives only the outer bounds, so rows of another series lying between them
        // are skipped here.
        if (SerieLigne(r) != serie)
            continue;
        IdSerie = serie;
        const QString type = NextGrid1->Cell(ColPositionTypLgn, r).trimmed();
        const QString designation = NextGrid1->Cell(ColDesignation, r);
        if (type == u"T"_s) {
            dialogue->EdtTitre->SetText(designation);
        } else if (type.size() == 2 && type[0] == u'C' && type[1] >= u'1' && type[1] <= u'5') {
            // The digit runs from 1 to 5 and the array from 0: "C3" fills coms[2], which is
            // EdtCom3. The test above keeps the index inside the array.
            coms[type[1].digitValue() - 1]->SetText(designation);
        } else if (type == u"P"_s) {
            dialogue->EdtEcrLgDesignation->SetText(designation);
            dialogue->EdtQte->SetText(Reprise(NextGrid1->Cell(ColQte, r), 2));
            const QString remise = NextGrid1->Cell(ColPcRemise, r).trimmed();
            // Without a discount in the grid, the dialog keeps the content its field already has.
            if (!remise.isEmpty())
                dialogue->EdtRemise->SetText(Reprise(remise, 2));
            dialogue->EdtCodeUnite->SetText(NextGrid1->Cell(ColIdUnite, r).trimmed());
            dialogue->EdtPrdtBase->SetText(QString());
            dialogue->EdtPrdtBase->SetText(NextGrid1->Cell(ColNmIdPrdt, r).trimmed());
            dialogue->EdtPrdtExt->SetText(NextGrid1->Cell(ColIdPrdtExt, r).trimmed());
            // Only the side the document is priced on is loaded, total and unit price with tax or
            // without. Totals take 2 decimals, unit prices the number derived from the company
            // setting.
            if (ttc) {
                dialogue->EdtTotTtc->SetText(Reprise(NextGrid1->Cell(ColTotalTtc, r), 2));
                dialogue->EdtPrxUnitTTC->SetText(Reprise(NextGrid1->Cell(ColPuTtc, r), pu));
            } else {
                dialogue->EdtTotHt->SetText(Reprise(NextGrid1->Cell(ColTotalHt, r), 2));
                dialogue->EdtPU->SetText(Reprise(NextGrid1->Cell(ColPuHt, r), pu));
            }
            dialogue->EdtCodeTva->SetText(NextGrid1->Cell(ColCodeTva, r).trimmed());
            dialogue->MvtStkIciYN = Conversion12versYN(NextGrid1->Cell(ColStockable, r).trimmed());
            dialogue->MvtStkPrevYN = Conversion12versYN(NextGrid1->Cell(ColStockablePrev, r).trimmed());
        }
    }
    dialogue->BtnValidB->hide();
    dialogue->sBtnValidModif->show();
    dialogue->IdTypeSaisiDoc = IdTypeAction;
    dialogue->IdTvaHtTtcSel = IdSelectTva;
    dialogue->IdExoTva = IdLgRbtnExoTva;
    dialogue->IdDocStkGestion = IdDocXMvtStk;
    dialogue->IdTypeDocX = QString::number(sorte);
    dialogue->ShowModal();
    MajPresentNG();
    EdtInsGen->SetText(QString());
    EdtSTyp->SetText(QString());
}

// Deletes the whole series of the selected row, not just that row, after a confirmation.
void TListFact::BtnSupprimerClick()
{
    if (!AvecCommandes(Sorte()))
        return;
    const int choisie = NextGrid1->SelectedRow();
    if (choisie < 0 || choisie >= NextGrid1->RowCount()) {
        Principal->TskMessageBox(0, QString(), QString(), u"Procédez à une selection de ligne ... Merci.\r"_s,
                                 kRemarque, 0);
        ui::Abort();
    }
    const int serie = SerieLigne(choisie);
    if (Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous supprimer ces lignes ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The deletion works on TbLW and reloads the grid from it, so the grid is written there first.
    // If the write is refused, the second call is not made and the grid keeps its rows.
    if (!LW_Vers_TBProv(0) || !SuppressReclasstLW(1, 0, serie))
        return;
    // The rows have changed, so the totals are computed again, after TbLW has lost the series.
    CalcTvaSql();
    Principal->TskMessageBox(0, QString(), QString(), u"Elément(s) supprimé(s).\r"_s, kRemarque, 0);
    MajPresentNG();
}

// Adds a series of a single row: "T" for a title, "C1" for a comment, "SL" for a blank row. A
// blank row needs no text and ignores what is typed in the zone, which is emptied all the same.
// For the two others an empty text ends in a message and Abort, before a series number is taken.
void TListFact::InsererLigneDirecte(const QString &Type)
{
    if (!AvecCommandes(Sorte()))
        return;
    const QString texte = Type == u"SL"_s ? QString() : EdtInsGen->Text().trimmed();
    if (Type != u"SL"_s && texte.isEmpty()) {
        EdtInsGen->SetText(QString());
        EdtInsGen->setPlaceholderText(u"< inscrire ici une désignation - un titre ou un commentaire >"_s);
        Principal->TskMessageBox(0, QString(), QString(),
                                 Type == u"T"_s ? u"Saisir un titre.\r"_s : u"Saisir un commentaire.\r"_s, kRemarque,
                                 0);
        EdtInsGen->SetColor(QColor(192, 192, 192));
        ui::Abort();
    }
    IdSerie = FctIdSerie();
    struct Ligne {
        const char16_t *Type, *Libre, *Odd;
    };
    // Odd is the style code that MajPresentNG reads: 2 is bold and underlined, 6 italic, and "S"
    // is no digit, so the blank row keeps the font of its kind. Libre is the second sort key of
    // ReclasstLW, after the series.
    static const Ligne kLignes[] = {{u"T", u"1", u"2"}, {u"C1", u"3", u"6"}, {u"SL", u"0", u"S"}};
    const Ligne &l = Type == u"T"_s ? kLignes[0] : Type == u"C1"_s ? kLignes[1] : kLignes[2];
    // The row goes to the bottom and its series is one above the highest, so the grid stays in the
    // order in which ReclasstLW would read it back.
    const int r = NextGrid1->AddRow();
    NextGrid1->SetCell(ColNmIdDoc, r, IdNumDoc->Caption());
    NextGrid1->SetCell(ColNmIdCltFeur, r, LblIdCltFr->Caption());
    NextGrid1->SetCell(ColPositionSeq, r, LblIdSeq->Caption());
    NextGrid1->SetCell(ColPositionSerie, r, QString::number(IdSerie));
    NextGrid1->SetCell(ColAnnee, r, LgDateAnneeDoc);
    NextGrid1->SetCell(ColPositionTypLgn, r, QString::fromUtf16(l.Type));
    NextGrid1->SetCell(ColLibre, r, QString::fromUtf16(l.Libre));
    NextGrid1->SetCell(ColPositionOdd, r, QString::fromUtf16(l.Odd));
    NextGrid1->SetCell(ColDesignation, r, texte);
    EdtInsGen->SetText(QString());
    // Before the write to TbLW, because it empties the row's amount cells. The write then lets the
    // next FctIdSerie see the new series.
    MajPresentNG();
    LW_Vers_TBProv(0);
}

void TListFact::SBtnInserTitreClick() { InsererLigneDirecte(u"T"_s); }

void TListFact::SBtnInserSLClick() { InsererLigneDirecte(u"SL"_s); }

void TListFact::SBtnInserComClick() { InsererLigneDirecte(u"C1"_s); }

// Moves two series by exchanging their numbers and letting ReclasstLW read the rows back sorted.
// Exchanging 2 and 3 puts the former 3 first, without moving a row by hand. EdtSTyp must be empty
// for the reload to clear the grid; both callers see to it.
void TListFact::EchangerSeries(int S, int P)
{
    if (S == P)
        return;
    for (int r = 0; r < NextGrid1->RowCount(); ++r) {
        // Read once per row, before the cell is written, so a row that has just received P is not
        // turned back into S.
        const int serie = SerieLigne(r);
        if (serie == S)
            NextGrid1->SetCell(ColPositionSerie, r, QString::number(P));
        else if (serie == P)
            NextGrid1->SetCell(ColPositionSerie, r, QString::number(S));
    }
    if (LW_Vers_TBProv(0))
        ReclasstLW(1, 0, 0);
    MajPresentNG();
}

void TListFact::BtnDirLgHautClick()
{
    EdtSTyp->SetText(QString());
    const int choisie = NextGrid1->SelectedRow();
    if (!AvecCommandes(Sorte()) || choisie <= 0 || NextGrid1->RowCount() < 2)
        return;
    const int s = SerieLigne(choisie);
    int p = s;
    // Finds the first row of the series and takes the series of the row above. When the series
    // already starts at row 0, row 1 finds the same series above it, p equals s and EchangerSeries
    // does nothing.
    for (int r = 1; r < NextGrid1->RowCount(); ++r)
        if (SerieLigne(r) == s) {
            p = SerieLigne(r - 1);
            break;
        }
    EchangerSeries(s, p);
}

void TListFact::BtnDirNgBasClick()
{
    EdtSTyp->SetText(QString());
    const int choisie = NextGrid1->SelectedRow();
    const int n = NextGrid1->RowCount();
    if (!AvecCommandes(Sorte()) || choisie < 0 || choisie >= n - 1 || n < 2)
        return;
    // A series that holds the last row cannot go further down.
    const int s = SerieLigne(choisie);
    if (SerieLigne(n - 1) == s)
        return;
    // Relies on the grid being sorted by series: the first row with a higher number then belongs
    // to the next series. With 1, 1, 2, 4 and series 2 selected, 2 and 4 are exchanged; gaps do no
    // harm.
    for (int r = 1; r < n; ++r)
        if (SerieLigne(r) > s) {
            EchangerSeries(s, SerieLigne(r));
            return;
        }
}

// Despite the name of the stored value, "Y" records free entry and "N" list-only entry. The value
// is written only once the choice stands, that is after a yes or when the buttons are being put
// back.
void TListFact::RbtnLibClick()
{
    // "Y" means that RbtnListeClick is putting the buttons back after a refusal, so the question
    // is not asked a second time.
    if (AutomRbt == u"Y"_s) {
        EcritRegistreDoss(u"RbtnChxListeYN"_s, u"Y"_s);
        return;
    }
    if (RbtnListe->Checked())
        return;
    if (Principal->TskMessageDlgBs(
            0, u"Changement"_s, QString(),
            u"Activer la saisie libre des produits et services...\r\n\r\nEn choisissant la saisie libre, l'utilisateur "
            u"n'est pas obligé d'utiliser les produits et services enregistrés dans la base de données. Il est libre "
            u"des les utiliser ou pas.\r\n\r\nVoulez-vous activer la saisie libre ?"_s,
            ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes) {
        EcritRegistreDoss(u"RbtnChxListeYN"_s, u"Y"_s);
        return;
    }
    // The flag surrounds the call because checking the other button runs its own click handler,
    // which must see it. Resetting it afterwards lets the user's next click ask again.
    AutomRbt = u"Y"_s;
    RbtnListe->SetChecked(true);
    AutomRbt = u"N"_s;
}

// Mirror of RbtnLibClick: a refusal checks RbtnLibre again under the same AutomRbt flag, and that
// handler then records "Y".
void TListFact::RbtnListeClick()
{
    if (AutomRbt == u"Y"_s) {
        EcritRegistreDoss(u"RbtnChxListeYN"_s, u"N"_s);
        return;
    }
    if (RbtnLibre->Checked())
        return;
    if (Principal->TskMessageDlgBs(
            0, u"Changement"_s, QString(),
            u"Forcer l'utilisation de la liste des produits et services...\r\n\r\nSi l'utilisateur force l'usage de la "
            u"liste des produits et services, il ne pourra utiliser, lors des saisies, que les produits et services "
            u"enregistrés dans la base de données.\r\n\r\nVoulez-vous forcer l'utilisation de la liste ?"_s,
            ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes) {
        EcritRegistreDoss(u"RbtnChxListeYN"_s, u"N"_s);
        return;
    }
    AutomRbt = u"Y"_s;
    RbtnLibre->SetChecked(true);
    AutomRbt = u"N"_s;
}

void TListFact::FormKeyDown(int Key)
{
    if (!AvecCommandes(Sorte()))
        return;
    switch (Key) {
    case Qt::Key_F1:
        SBtnInserTitreClick();
        break;
    case Qt::Key_F2:
        SBtnInserSLClick();
        break;
    case Qt::Key_F3:
        SBtnInserComClick();
        break;
    case Qt::Key_F8:
        // The key must not get past a button that is disabled or hidden, hence the test on its
        // state.
        if (BtnAjoutLigne->isEnabled() && BtnAjoutLigne->isVisible())
            BtnAjoutClick();
        break;
    default:
        break;
    }
}
