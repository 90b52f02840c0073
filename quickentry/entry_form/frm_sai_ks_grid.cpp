// The quick entry's grid: its rows and their copy into the work table, the
// cell validators and the line computation, the unit, rate and style
// cells, the key filters and Enter, the deferred remark, the products
// placed from the picker or a barcode, and the deletion of a series.

#include <QHeaderView>
#include <QMetaObject>
#include <QScopeGuard>
#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "app/core/openers/form_openers.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/vat_statistics.h"
#include "app/principal/principal.h"
#include "quickentry/amounts.h"
#include "quickentry/entry_form/frm_sai_ks.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

const QString kSelecteurProduits = formes::SelecteurProduitsRapide;

// Runs F; false when it failed, whatever the failure (the steps whose
// failures are ignored).
template <typename F>
bool Essayer(F &&f)
{
    // Nothing is rolled back on failure: what f wrote before it threw stays written. Callers
    // therefore either prepare a fallback beforehand or repair the result when they get false.
    try {
        f();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// Replaces every row with the prepared ones, so whatever was typed is lost. The qualified call is
// needed because this method hides the function of the same name.
void TFrmSaiKs::PreparationGrille()
{
    EcrireGrille(saisierapide::PreparationGrille());
}

Lignes TFrmSaiKs::LireGrille() const
{
    // Each row is sized to kColonnes beforehand, since the loop assigns cells by index and adds
    // none.
    Lignes L(static_cast<size_t>(cxGrid1->RowCount()), Ligne(kColonnes));
    for (int r = 0; r < cxGrid1->RowCount(); ++r)
        for (int c = 0; c < kColonnes; ++c)
            L[static_cast<size_t>(r)][c] = cxGrid1->Cell(c, r);
    return L;
}

void TFrmSaiKs::EcrireGrille(const Lignes &L)
{
    // Lives until the method returns, so the resize and all the cell writes fall within one grid
    // update.
    ui::GridUpdate u(*cxGrid1);
    // The grid takes exactly the row count of L, and the resize comes first so that each row
    // written below exists.
    cxGrid1->SetRowCount(static_cast<int>(L.size()));
    for (int r = 0; r < static_cast<int>(L.size()); ++r)
        for (int c = 0; c < kColonnes; ++c)
            cxGrid1->SetCell(c, r, L[static_cast<size_t>(r)].value(c));
}

// Returns the position just after the last row in use, found by scanning upwards: with row 4 the
// last one filled it gives 5, which is also the first free row. An empty grid gives 0 and a grid
// whose last row is used gives RowCount(), which is no valid row. Only the listed columns count,
// so a row holding nothing but a remark or a series number is still free.
int TFrmSaiKs::DernLigne_UtilsId() const
{
    const bool ttc = RbtnChxTvaTTC->Checked();
    const int colonnes[] = {ColIdPrdtExt, ColDesignation, ColQte,    ColTxtUnite, ColRemise,
                            ttc ? ColPuTtc : ColPuHt, ttc ? ColTotalTtc : ColTotalHt, ColCbxTva, ColIdStyle};
    for (int i = cxGrid1->RowCount() - 1; i >= 0; --i)
        for (int c : colonnes)
            if (!cxGrid1->Cell(c, i).isEmpty())
                return i + 1;
    return 0;
}

// Turns a position from 0 to 9 into a grid column. Positions 5 and 6 follow the price basis, so 5
// gives ColPuTtc when prices include VAT and ColPuHt otherwise. An unknown position gives column
// 0, not an error value.
int TFrmSaiKs::ReindexColsPos(int ColIdx) const
{
    const bool ttc = BaseTtc();
    switch (ColIdx) {
    case 0: return ColIdPrdtExt;
    case 1: return ColDesignation;
    case 2: return ColQte;
    case 3: return ColTxtUnite;
    case 4: return ColRemise;
    case 5: return ttc ? ColPuTtc : ColPuHt;
    case 6: return ttc ? ColTotalTtc : ColTotalHt;
    case 7: return ColCbxTva;
    case 8: return ColIdStyle;
    case 9: return ColControleS;
    default: return 0;
    }
}

void TFrmSaiKs::InitCbxTvaL()
{
    // Stored before the list is loaded, because ChargerTauxSerie reads the field. Once it is
    // filled, SuivreDateSerieTva also starts to react to date changes.
    NOM_UNIQ_TB_TVA = NomTbTvaEtChgtBasclt();
    ChargerTauxSerie();
}

void TFrmSaiKs::SuivreDateSerieTva()
{
    // Nothing before the form has chosen its first series.
    if (NOM_UNIQ_TB_TVA.isEmpty())
        return;
    const QString serie = NomTbTvaEtChgtBasclt();
    if (serie == NOM_UNIQ_TB_TVA)
        return;
    // The field must change before the calls below: the rate list and the totals are both computed
    // from it, not from the local variable.
    NOM_UNIQ_TB_TVA = serie;
    ChargerTauxSerie();
    // The lines keep their VAT codes, now read in the new series: the
    // screen, the stored lines and the page then have one rate.
    bool produits = false;
    {
        ui::GridUpdate u(*cxGrid1);
        for (int r = 0; r < cxGrid1->RowCount(); ++r) {
            const QString code = cxGrid1->Cell(ColCodeTva, r).trimmed();
            if (code.isEmpty())
                continue;
            // Stays empty when the lookup throws: the line then loses its displayed rate but keeps
            // its code. The series name goes into the query as a table name, hence the pass
            // through SerieTvaSure, while the code is quoted as a value.
            QString nom;
            Essayer([&] {
                nom = Principal->InterroX(u"SELECT TbTva_NomCrt FROM "_s + SerieTvaSure(*Principal->qQueryX, serie) +
                                          u" WHERE TbTva_Id = "_s + QuotedStr(code));
            });
            cxGrid1->SetCell(ColCbxTva, r, nom.trimmed());
            // Only product lines carry the name of their series, and only they call for a new copy
            // and new totals.
            if (cxGrid1->Cell(ColTypLgn, r) == u"P"_s) {
                cxGrid1->SetCell(ColTvaNmTb, r, serie);
                produits = true;
            }
        }
    }
    if (produits)
        Essayer([this] {
            LW_Vers_TBProvK(0);
            CalcTvaSql();
        });
}

void TFrmSaiKs::ChargerTauxSerie()
{
    // The undetermined entry comes first whatever happens, so the list is never empty. After a
    // failure the rates already read are kept and the error entry is added behind them.
    QStringList items{kNonDetermine};
    const bool lu = Essayer([&] {
        Principal->ChargtTslCbxTx(SerieTvaSure(*Principal->qQueryX, NOM_UNIQ_TB_TVA));
        for (int i = 0; i < Principal->TslCbx.Count(); ++i)
            items << Principal->TslCbx.Strings(i);
    });
    if (!lu)
        items << kErreur;
    cxGrid1->SetColumnItems(ColCbxTva, items);
}

void TFrmSaiKs::InitCbxUniteL()
{
    QStringList items{kNonDetermine};
    const bool lu = Essayer([&] {
        Principal->ChargtTslCbx(u"TbUnite"_s);
        for (int i = 0; i < Principal->TslCbx.Count(); ++i)
            items << Principal->TslCbx.Strings(i);
        if (Principal->TslCbx.Count() > 0)
            items << QString();
    });
    // Unlike the rate list, a failed read drops the units already gathered and leaves the error
    // entry alone.
    cxGrid1->SetColumnItems(ColTxtUnite, lu ? items : QStringList{kErreur});
}

void TFrmSaiKs::Remarque(const QString &Texte)
{
    // The text is shared, not captured: when one event sets several remarks, each queued call
    // writes the last one. TentativesCalculs relies on this, blanking the remark first and setting
    // the real one later. The queued call has this form as its context, so Qt drops it if the form
    // is destroyed first.
    TxtErreur = Texte;
    // Written once the running event is over, so that the grid's own
    // editing has ended and the last remark set is the one shown.
    QMetaObject::invokeMethod(this, [this] { ui::RunHandler([this] { SetFocusRow(); }); }, Qt::QueuedConnection);
}

void TFrmSaiKs::SetFocusRow()
{
    // Only a refused value takes the focus back to its cell, a price's in
    // edit mode; after any other remark the user goes on from the cell that
    // Tab or Enter reached. A refusal whose row is gone is forgotten with it.
    const bool retour = std::exchange(FRetourCellule, false);
    // The row may have gone between the posting of the remark and this call, for instance after a
    // reload with fewer rows.
    if (FcsRows < 0 || FcsRows >= cxGrid1->RowCount())
        return;
    // The column may have been hidden since, as the two price columns depend on the basis. Mind
    // the argument order: EditCell and SetCell take the column first, setCurrentCell the row
    // first.
    if (retour && FcsCols > 0 && !cxGrid1->isColumnHidden(FcsCols)) {
        if (FcsCols == ColPuHt || FcsCols == ColPuTtc)
            cxGrid1->EditCell(FcsCols, FcsRows);
        else
            cxGrid1->setCurrentCell(FcsRows, FcsCols);
    }
    cxGrid1->SetCell(ColControleS, FcsRows, TxtErreur);
}

void TFrmSaiKs::CelluleValidee(int Colonne, int Ligne, const QString &Texte)
{
    // Recorded before any branch, because the list handlers, AnnulerLigne, TentativesCalculs and
    // the deferred remark all work on FcsRows rather than on a parameter.
    FcsCols = Colonne;
    FcsRows = Ligne;
    const bool ttc = BaseTtc();
    const int prix = ttc ? ColPuTtc : ColPuHt;
    const int total = ttc ? ColTotalTtc : ColTotalHt;
    const QString valeur = Texte.trimmed();
    const auto effacerRemarque = [&] { cxGrid1->SetCell(ColControleS, Ligne, QString()); };
    // A value that does not convert, or a computation that failed: the
    // column's remark and message, the typed text kept.
    const auto erreur = [&](const QString &Remarque_, const QString &Message) {
        ui::ShowMessage(Message);
        // Set before the remark is posted, since SetFocusRow consumes the flag on its first run.
        FRetourCellule = true;
        Remarque(Remarque_);
    };
    const auto calcul = [&](const QString &Quoi, const QString &Erreur, const QString &Message) {
        if (!NombreCellule(valeur)) {
            erreur(Erreur, Message);
            return;
        }
        // A refused cell is swallowed inside, so the run counts as done and this column gets no
        // error of its own. Any other failure makes the result false, and the column's remark then
        // replaces the general one left by TentativesCalculs.
        const bool fait = ui::RunHandler([&] {
            try {
                TentativesCalculs(Ligne, Quoi, Texte);
            } catch (const TCelluleRefusee &) {
                // The cell at fault has been named: this one is not.
            }
        });
        if (!fait)
            erreur(Erreur, Message);
    };
    switch (Colonne) {
    case ColQte:
        // Emptying the quantity of a computed line undoes the line, its price included. A line
        // without a total has nothing to undo and is left as it is.
        if (valeur.isEmpty()) {
            if (!cxGrid1->Cell(total, Ligne).isEmpty())
                AnnulerLigne(true);
            return;
        }
        effacerRemarque();
        // A valid quantity without a price only asks for the price: 3 typed first gives "Saisir PU
        // HT" and no computation. A text that is no number goes on to calcul instead, which
        // refuses it.
        if (cxGrid1->Cell(prix, Ligne).isEmpty() && NombreCellule(valeur)) {
            Remarque(ttc ? u"Saisir PU TTC"_s : u"Saisir PU HT"_s);
            return;
        }
        calcul(u"QTE"_s, u"Erreur Quantité"_s, u"Quantité - Revoir la saisie."_s);
        return;
    case ColPuHt:
    case ColPuTtc: {
        // The price column of the other basis is ignored, so a line is only ever computed from the
        // price of the basis in force.
        if ((Colonne == ColPuTtc) != ttc)
            return;
        const QString nom = ttc ? u"PU TTC"_s : u"PU HT"_s;
        if (valeur.isEmpty()) {
            // The mirror of the quantity case: here the price is already empty, so it is the
            // quantity that gets cleared with the rest.
            if (!cxGrid1->Cell(total, Ligne).isEmpty())
                AnnulerLigne(false);
            return;
        }
        effacerRemarque();
        if (cxGrid1->Cell(ColQte, Ligne).isEmpty() && NombreCellule(valeur)) {
            Remarque(u"Saisir Quantité"_s);
            return;
        }
        calcul(ttc ? u"PU_TTC"_s : u"PU_HT"_s, u"Erreur "_s + nom, nom + u" - Revoir la saisie."_s);
        return;
    }
    case ColRemise:
        if (valeur.isEmpty())
            return;
        effacerRemarque();
        if (cxGrid1->Cell(prix, Ligne).isEmpty() && NombreCellule(valeur)) {
            Remarque(ttc ? u"Saisir PU TTC"_s : u"Saisir PU HT"_s);
            return;
        }
        calcul(u"REM"_s, u"Erreur Remise"_s, u"Remise - Revoir la saisie."_s);
        return;
    case ColIdPrdtExt:
    case ColDesignation:
        effacerRemarque();
        return;
    case ColTxtUnite: CbxChoixUniteChange(Texte); return;
    case ColCbxTva: CbxTxTvaSChange(Texte); return;
    case ColIdStyle: CbxStyleSChange(Texte); return;
    default: return;
    }
}

// Recomputes one line, then the work table and the totals. QuoiAffiche names the cell being
// validated, whose text is taken from ValAffiche; the other values come from the grid. With "QTE"
// and "3", the quantity is 3 while price and discount are read from their cells. An empty
// QuoiAffiche reads everything from the grid.
void TFrmSaiKs::TentativesCalculs(int LigneEnCours, const QString &QuoiAffiche, const QString &ValAffiche)
{
    TEMP_FRM_PRDT = false;
    cxGrid1->setEnabled(false);
    BtnImprimer->setEnabled(false);
    // Gives the grid and the print button back. It is called by hand on both catch paths and at
    // the end, so a new way out of this method must call it too.
    const auto fin = [this] {
        cxGrid1->setEnabled(true);
        TEMP_FRM_PRDT = false;
        BtnImprimer->setEnabled(true);
    };
    // The total goes to LigneEnCours, but the type, the series and the remark go to FcsRows, so
    // both must be the same row. Outside a scan the callers have seen to it already.
    if (PASSAGE_SCAN_YN == u"Y"_s)
        FcsRows = LigneEnCours;
    const bool ttc = BaseTtc();
    try {
        ui::GridUpdate u(*cxGrid1);
        Remarque(QString());
        // Both marks are withdrawn first and put back only when the line is complete, so an
        // incomplete line does not keep those of an earlier computation.
        cxGrid1->SetCell(ColNmIdDoc, FcsRows, QString());
        cxGrid1->SetCell(ColTvaNmTb, FcsRows, QString());
        const int prix = ttc ? ColPuTtc : ColPuHt;
        const auto texte = [&](const QString &Quoi, int Colonne) {
            return QuoiAffiche == Quoi ? ValAffiche : cxGrid1->Cell(Colonne, LigneEnCours);
        };
        const TCalculLigne r = CalculerLigne(texte(u"QTE"_s, ColQte), texte(ttc ? u"PU_TTC"_s : u"PU_HT"_s, prix),
                                             texte(u"REM"_s, ColRemise), ttc, cxGrid1->Cell(ColCodeTva, LigneEnCours),
                                             cxGrid1->Cell(ColDesignation, FcsRows));
        // A total can come together with a remark, for a line that can be computed but still lacks
        // something; it is shown in both cases.
        if (r.Total)
            cxGrid1->SetCell(ttc ? ColTotalTtc : ColTotalHt, LigneEnCours, *r.Total);
        if (!r.Remarque.isEmpty()) {
            Remarque(r.Remarque);
        } else {
            // Only a line without remark becomes a product line. These marks must be in the grid
            // before the copy below, and the copy must precede CalcTvaSql, which is given no lines
            // and works from what has been stored.
            cxGrid1->SetCell(ColTypLgn, FcsRows, u"P"_s);
            cxGrid1->SetCell(ColNmIdDoc, FcsRows, u"0"_s);
            cxGrid1->SetCell(ColTvaNmTb, FcsRows, NOM_UNIQ_TB_TVA);
            LW_Vers_TBProvK(0);
            CalcTvaSql();
            Remarque(QString());
        }
    } catch (const TCelluleRefusee &) {
        // The controls are freed before the exception goes on to the caller; CelluleValidee stops
        // it there without adding a message.
        fin();
        throw;
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur Calculs"_s);
        Remarque(u"Calculs impossibles. "_s + POUR_MEMO_IDPOS_LGN);
        fin();
        ui::Abort();
    }
    fin();
}

// Undoes a computed line after its quantity or its price was emptied. ViderPrix tells which of the
// two remains to be cleared: true for the price, false for the quantity. Product reference,
// description and unit stay, so the line can be typed again.
void TFrmSaiKs::AnnulerLigne(bool ViderPrix)
{
    const bool ttc = BaseTtc();
    {
        ui::GridUpdate u(*cxGrid1);
        cxGrid1->SetCell(ViderPrix ? (ttc ? ColPuTtc : ColPuHt) : ColQte, FcsRows, QString());
        for (int c : {ttc ? ColTotalTtc : ColTotalHt, ColControleS, ColCodeTva, ColCbxTva, ColRemise, ColTypLgn,
                      ColNmIdDoc, ColTvaNmTb})
            cxGrid1->SetCell(c, FcsRows, QString());
    }
    // The line is already cleared on screen; copying the grid again takes its amounts out of the
    // totals as well.
    Essayer([this] {
        LW_Vers_TBProvK(0);
        CalcTvaSql();
    });
}

void TFrmSaiKs::CbxTxTvaSChange(const QString &TxtCbxTva)
{
    ui::GridUpdate u(*cxGrid1);
    cxGrid1->SetCell(ColControleS, FcsRows, QString());
    // Two cases end in "Tva Invalide": a substitute entry of the list, which is not looked up at
    // all, and a lookup that throws. Both leave the line without a VAT code and skip the
    // computation.
    const bool ok = !Substitut(TxtCbxTva) && Essayer([&] {
        const QString code = Principal->InterroX(u"SELECT TbTva_Id FROM "_s + SerieTvaSure(*Principal->qQueryX, NOM_UNIQ_TB_TVA) +
                                                 u" WHERE TbTva_NomCrt = "_s + QuotedStr(TxtCbxTva));
        cxGrid1->SetCell(ColCodeTva, FcsRows, code.trimmed());
        cxGrid1->SetCell(ColControleS, FcsRows, QString());
    });
    if (!ok) {
        cxGrid1->SetCell(ColCodeTva, FcsRows, QString());
        cxGrid1->SetCell(ColControleS, FcsRows, u"Tva Invalide"_s);
        return;
    }
    // No cell is being typed here, so the two empty texts make the computation read quantity,
    // price and discount from the grid.
    TentativesCalculs(FcsRows, QString(), QString());
}

void TFrmSaiKs::CbxChoixUniteChange(const QString &Texte)
{
    // Stays empty for a substitute, an empty text or a failed lookup. It is written in every case,
    // so the cell never keeps the id of the unit chosen before.
    QString id;
    if (Substitut(Texte)) {
        // The list's empty entry is no unit: the cell is left without one.
        cxGrid1->SetCell(ColTxtUnite, FcsRows, QString());
    } else if (!Texte.isEmpty()) {
        Essayer([&] {
            id = Principal->InterroX(u"SELECT IdRef FROM TbUnite WHERE Designation = "_s + QuotedStr(Texte)).trimmed();
        });
    }
    cxGrid1->SetCell(ColIdUnite, FcsRows, id);
}

void TFrmSaiKs::CbxStyleSChange(const QString &Texte)
{
    // A product line has no style: passing through its empty style cell
    // is not choosing one.
    if (cxGrid1->Cell(ColTypLgn, FcsRows) == u"P"_s) {
        if (Texte.isEmpty())
            return;
        ui::ShowMessage(u"Style non appliqué sur cette ligne.\rUne ligne produit ne peut pas avoir de style."_s);
        cxGrid1->SetCell(ColIdStyle, FcsRows, QString());
        return;
    }
    // An empty Type leaves the line's type as it stands; the other two columns are always written.
    const auto mettre = [&](const QString &Type, const QString &Odd, const QString &Libre) {
        if (!Type.isEmpty())
            cxGrid1->SetCell(ColTypLgn, FcsRows, Type);
        cxGrid1->SetCell(ColOdd, FcsRows, Odd);
        cxGrid1->SetCell(ColLibre, FcsRows, Libre);
    };
    // A text that matches none of these styles changes nothing on the line.
    if (Texte == u"Titre"_s)
        mettre(u"T"_s, u"2"_s, u"1"_s);
    else if (Texte == u"Commentaire"_s)
        mettre(u"C"_s, u"6"_s, u"3"_s);
    else if (Texte == u"Neutre"_s || Texte.isEmpty())
        mettre(QString(), u"5"_s, u"2"_s);
}

void TFrmSaiKs::cxGridTableView1EditKeyPress(int Colonne, QChar &Key)
{
    if (Colonne == ColControleS) {
        Key = QChar();
        return;
    }
    if (Colonne == ColQte || Colonne == ColRemise || Colonne == ColPuHt || Colonne == ColPuTtc ||
        Colonne == ColTotalHt || Colonne == ColTotalTtc) {
        // Must come before the filter below, which would reject the point. It lets the keypad's
        // point serve as the decimal separator: 12.5 is entered as 12,5.
        if (Key == u'.')
            Key = u',';
        // The filter sees one key at a time, so it cannot prevent a text such as 1,,2. Whether the
        // whole text is a number is decided by NombreCellule on validation.
        if (!(Key.isDigit() || Key == u',' || Key == u'-' || Key == u'\b'))
            Key = QChar();
    } else if (Colonne == ColTxtUnite || Colonne == ColCbxTva || Colonne == ColIdStyle) {
        // Filled from their lists only.
        if (Key != u'\b' && Key != u'.')
            Key = QChar();
    }
}

// Moves the editor to the next cell to fill. Totals are computed, so the path goes from the price
// straight to the rate, and from the style to the first cell of the next row. On the last row the
// style cell is the end of the path.
void TFrmSaiKs::cxGridTableView1EditKeyDown(int Colonne)
{
    // While a scanned product is being placed, the method that places it decides where the cursor
    // goes.
    if (PASSAGE_SCAN_YN == u"Y"_s)
        return;
    const int r = cxGrid1->currentRow();
    const int prix = BaseTtc() ? ColPuTtc : ColPuHt;
    int suivante = -1;
    if (Colonne == ColIdPrdtExt)
        suivante = ColDesignation;
    else if (Colonne == ColDesignation)
        suivante = ColQte;
    else if (Colonne == ColQte)
        suivante = ColTxtUnite;
    else if (Colonne == ColTxtUnite)
        // Chosen from its list, which goes on by itself: Enter takes the unit
        // shown and the user stays in the list.
        suivante = ColTxtUnite;
    else if (Colonne == ColRemise)
        suivante = prix;
    else if (Colonne == prix)
        suivante = ColCbxTva;
    else if (Colonne == ColCbxTva)
        suivante = ColIdStyle;
    if (suivante >= 0) {
        cxGrid1->EditCell(suivante, r);
    } else if (Colonne == ColIdStyle && r + 1 < cxGrid1->RowCount()) {
        cxGrid1->EditCell(ColIdPrdtExt, r + 1);
    }
}

void TFrmSaiKs::cxGridTableView1EditChange(int Colonne)
{
    // A unit chosen goes straight on to the discount.
    if (Colonne != ColTxtUnite || cxGrid1->currentColumn() != ColTxtUnite)
        return;
    const auto unite = cxGrid1->EditorText();
    if (!unite)
        return;
    // Read before the editor closes, so that the jump to the discount stays on the line whose unit
    // was chosen.
    const int r = cxGrid1->currentRow();
    cxGrid1->CloseEditor(unite);
    cxGrid1->EditCell(ColRemise, r);
}

void TFrmSaiKs::cxGridTableView1MouseWheel(int Delta)
{
    if (Delta == 0 || cxGrid1->RowCount() == 0)
        return;
    // One row per wheel event, whatever the size of Delta; a negative one goes down. The clamp
    // holds the first and last rows, and turns a missing current row (-1) into row 0 in either
    // direction.
    const int r = std::clamp(cxGrid1->currentRow() + (Delta < 0 ? 1 : -1), 0, cxGrid1->RowCount() - 1);
    const int c = cxGrid1->currentColumn();
    // Without a visible current column the description is used, so the current cell is never set
    // in a hidden column.
    cxGrid1->setCurrentCell(r, c >= 0 && !cxGrid1->isColumnHidden(c) ? c : ColDesignation);
}

void TFrmSaiKs::cxGridTableView1CellClick()
{
    GbxTvaExoMention->hide();
    GbxChxHtTtc->hide();
}

void TFrmSaiKs::CalcTvaSql()
{
    // Computed from the work table, so a change in the grid counts only after LW_Vers_TBProvK has
    // copied it.
    Totaux = saisierapide::CalcTvaSql(*Principal, NOM_UNIQ_TB_TVA, BaseTtc());
    IdRbtnChoixTva = BaseTtc() ? u"TTC"_s : u"HT"_s;
    // Emptied first because the loop appends one row per rate; otherwise the earlier rates would
    // remain above the new ones.
    NextGrid2->ClearRows();
    for (const TLigneTva &t : Totaux.Tva) {
        const int r = NextGrid2->AddRow();
        NextGrid2->SetCell(0, r, t.Code);
        NextGrid2->SetCell(1, r, t.Taux);
        NextGrid2->SetCell(2, r, t.TotalHt);
        NextGrid2->SetCell(3, r, t.TotalTva);
    }
    LblTotHT->SetCaption(Totaux.TotHT);
    LblTotTva->SetCaption(Totaux.TotTva);
    LblTotTtc->SetCaption(Totaux.TotTtc);
}

void TFrmSaiKs::LW_Vers_TBProvK(int Depart)
{
    saisierapide::LW_Vers_TBProvK(*Principal, LireGrille(), Depart, BaseTtc());
}

// Rebuilds the whole grid from the work table. Callers first copy the grid with LW_Vers_TBProvK,
// or lines typed since the last copy would disappear.
void TFrmSaiKs::TbProv_Vers_LWK()
{
    BtnImprimer->setEnabled(false);
    // The destructor enables the print button again even when the reload throws.
    struct Reactiver {
        ui::Button *B;
        ~Reactiver() { B->setEnabled(true); }
    } reactiver{BtnImprimer};
    EcrireGrille(saisierapide::TbProv_Vers_LWK(*Principal, FDecimalesPu));
}

void TFrmSaiKs::LancementFrmProduits()
{
    if (!TFormOpeners::Instance().Has(kSelecteurProduits))
        return;
    TEMP_FRM_PRDT = true;
    // The print button stays blocked for as long as Open runs, and the guard lifts this on an
    // exception too.
    const auto liberer = qScopeGuard([this] { TEMP_FRM_PRDT = false; });
    const int p = std::max(0, cxGrid1->currentRow());
    // The product chosen will cause a reload from the work table, so the lines typed so far must
    // be stored before the picker opens.
    LW_Vers_TBProvK(-1);
    // Remembers the series of the current row: RecuperationProduits writes the product under this
    // number, replacing the rows that bear it.
    ID_ROW_RCP_PRDT = cxGrid1->Cell(ColSerie, p);
    TOuvertureListeProduits liste;
    liste.Mode = TModeProduits::Document;
    TFormRequest r;
    r.Remettre(liste);
    // The picker hands its choice back through RecevoirProduit on this target.
    r.Cible = this;
    TFormOpeners::Instance().Open(*Principal, kSelecteurProduits, r);
}

void TFrmSaiKs::RecevoirProduit(const QString &IdProduit) { RecuperationProduits(IdProduit); }

void TFrmSaiKs::RecuperationProduits(const QString &StrIdProduit)
{
    const QString id = StrIdProduit.trimmed();
    if (id.isEmpty())
        return;
    const bool ttc = BaseTtc();
    const TProduitRapide p = ReportDonneePrdt(*Principal, id, ttc, FDecimalesPu);
    // Both the product's own flag and the general setting must say Y; the setting defaults to N.
    // The alert only informs, and the product is placed all the same.
    if (p.MsgAlerteActifYNPrdt == u"Y"_s &&
        Reglage(u"Doss_MsgActivPrdtsYN"_s, u"TbDoss_MsgActivPrdtsYN"_s, u"N"_s) == u"Y"_s) {
        NxAlertWindow1->SetCaption(u"Message / produit - service."_s);
        NxAlertWindow1->SetText(p.MsgAlerteTextePrdt);
        NxAlertWindow1->Popup();
    }
    // The series' new rows must fit in the 490 rows a reload keeps, with
    // the rows of the other series, or a typed line would be dropped.
    int nouvelles = p.EdtEcrLgDesignation.trimmed().isEmpty() ? 0 : 1;
    if (!p.EdtTitre.trimmed().isEmpty())
        ++nouvelles;
    // Searches from the fifth comment down, and the highest one filled sets the count, because
    // blank ones before it take a row too. With only the third filled, k stops at 3 and adds 3
    // rows; with a title and a description the series needs 5.
    for (int k = 5; k >= 1; --k)
        if (!p.EdtCom[k - 1].trimmed().isEmpty()) {
            nouvelles += k;
            break;
        }
    int anciennes = 0, utilisees = DernLigne_UtilsId();
    for (int r = 0; r < cxGrid1->RowCount(); ++r)
        if (cxGrid1->Cell(ColSerie, r) == ID_ROW_RCP_PRDT && r < utilisees)
            ++anciennes;
    // The rows about to be replaced are deducted. With 488 rows used, 1 of them in this series,
    // and 5 new ones, 492 exceeds 490 and the product is refused; with 3 new ones it is exactly
    // 490 and passes.
    if (utilisees - anciennes + nouvelles > kLignesRecharge) {
        // Refused before anything of the product is written, so the series keeps its present rows.
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Plus de place dans la grille pour ce produit.\rSupprimez des lignes."_s,
                                 u"Remarque..."_s, 64);
        ui::Abort();
    }
    ui::GridUpdate u(*cxGrid1);
    // Writes the product into the work table, not the grid, and returns the mark by which
    // PosLigne_QteProduit finds its row. The reload must therefore come before that search.
    POUR_MEMO_IDPOS_LGN = EcrireSerieProduit(*Principal, p, ID_ROW_RCP_PRDT, PASSAGE_SCAN_YN == u"Y"_s, ttc,
                                             NOM_UNIQ_TB_TVA, FDecimalesPu);
    TbProv_Vers_LWK();
    const int r = PosLigne_QteProduit();
    // A picked product waits for its quantity, with the cursor placed there. A scanned one is
    // computed at once from the cells just loaded, so that scanning can go on without typing.
    if (PASSAGE_SCAN_YN != u"Y"_s) {
        FcsRows = r;
        FcsCols = ColQte;
        cxGrid1->setCurrentCell(r, ColQte);
        cxGrid1->SetCell(ColControleS, r, u"Saisir une Quantité"_s);
    } else {
        FcsRows = r;
        TentativesCalculs(r, QString(), QString());
    }
}

int TFrmSaiKs::PosLigne_QteProduit() const
{
    int r = 0;
    // The whole grid is searched and the last match wins; without a match the result is row 0.
    for (int i = 0; i < cxGrid1->RowCount(); ++i)
        if (cxGrid1->Cell(ColImpNmTb, i) == POUR_MEMO_IDPOS_LGN)
            r = i;
    return r;
}

void TFrmSaiKs::SuppressionSerie()
{
    const int p = std::max(0, cxGrid1->currentRow());
    // The series is left out of the copy rather than deleted after it, so
    // that a cell of its own the work table cannot take never keeps it.
    saisierapide::LW_Vers_TBProvK(*Principal, LireGrille(), -1, BaseTtc(), cxGrid1->Cell(ColSerie, p));
    // The reload is what removes the series from the screen, since the copy just made no longer
    // contains it.
    TbProv_Vers_LWK();
    Essayer([this] {
        LW_Vers_TBProvK(-1);
        CalcTvaSql();
    });
}

void TFrmSaiKs::FormKeyUp(int Key)
{
    if (!ChkCode_Barre->Checked())
        return;
    // Each key release feeds the collector, which returns a value only once a code is complete;
    // until then there is nothing to do.
    const auto code = Div_Str_Frm_Kup.ToucheRelachee(Key);
    if (!code)
        return;
    // The collector holds digits only: the literal cannot change the query.
    const QString id =
        Principal->InterroX(u"SELECT TbPrdt_NmIdPrdt FROM TbPrdt WHERE TbPrdt_Code_barre = '"_s + *code + u"'"_s);
    // An unknown code places nothing, and what was typed stays in the cell.
    if (id.trimmed().isEmpty()) {
        PASSAGE_SCAN_YN.clear();
        return;
    }
    // Done before the free row is sought and the grid copied, so that the scanned digits are not
    // taken for the text of a line.
    RetirerCodeSaisi(*code);
    // With rows 0 to 11 in use this is 12, the first free row. If it equals RowCount() that row
    // does not exist, and its series could not be read below.
    const int p = DernLigne_UtilsId();
    if (p >= cxGrid1->RowCount()) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Plus de place dans la grille pour ce produit.\rSupprimez des lignes."_s,
                                 u"Remarque..."_s, 64);
        ui::Abort();
    }
    LW_Vers_TBProvK(-1);
    ID_ROW_RCP_PRDT = cxGrid1->Cell(ColSerie, p);
    PASSAGE_SCAN_YN = u"Y"_s;
    // Clears the scan flag even when the placement aborts. Left at Y, it would keep Enter from
    // moving between cells and make the next picked product be treated as a scanned one.
    struct Fin {
        TFrmSaiKs &F;
        ~Fin() { F.PASSAGE_SCAN_YN.clear(); }
    } fin{*this};
    RecuperationProduits(id.trimmed());
    Div_Str_Frm_Kup.Vider();
    // The next row waits for the next scan, once the remarks posted by the
    // computation have focused the product's row.
    const int suivante = DernLigne_UtilsId();
    // When the product took the last row there is nowhere to go on. The row number is captured by
    // value, as the queued call runs after this method has returned.
    if (suivante < cxGrid1->RowCount())
        QMetaObject::invokeMethod(
            this, [this, suivante] { ui::RunHandler([&] { cxGrid1->EditCell(ColDesignation, suivante); }); },
            Qt::QueuedConnection);
}

void TFrmSaiKs::RetirerCodeSaisi(const QString &Code)
{
    // The scanner typed the code into the cell being edited: the edit is
    // dropped, so that the product's own texts take the line. Text typed
    // before the code is kept; so is the cell when only digits were typed.
    const auto texte = cxGrid1->EditorText();
    if (!texte)
        return;
    const QString avant = cxGrid1->Cell(cxGrid1->currentColumn(), cxGrid1->currentRow());
    // Cuts the code off the end of the text: "Vis " followed by the code leaves "Vis ".
    const QString reste = texte->endsWith(Code) ? texte->chopped(Code.size()) : QString();
    // Passing nullopt closes the editor without a new value, which is enough when nothing precedes
    // the code or when the rest is what the cell already held. Otherwise the remaining text is
    // handed over for the cell.
    cxGrid1->CloseEditor(reste.isEmpty() || reste == avant ? std::nullopt : std::optional<QString>(reste));
}
