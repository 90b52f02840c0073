// The buttons of the lookup list editor: opening a row, saving it, deleting
// it after the checks of its table, and the search.

#include <stdexcept>

#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/core/values/field_text.h"
#include "app/principal/principal.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "tools/lookup_lists/frm_chx_div.h"
#include "tools/lookup_lists/lookup_lists.h"
#include "tools/number_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSelection = u"Procédez à une selection de ligne ...\r"_s;


} // namespace

void TFrmChxDiv::BtnAbandonClick() { Close(); }

// Puts the form in insert mode. TypSaiDiv is the only thing that tells BtnValiderClick whether to
// build an INSERT or an UPDATE, so it has to be set before the entry page is shown.
void TFrmChxDiv::BtnCreerClick()
{
    TypSaiDiv = u"INSERT"_s;
    ViderSaisie();
    // The family combo matters to sub-families alone. With zero or one entry there is nothing to
    // choose between, so its enabled state is left as it is.
    if (FListe->Table == u"TbSFamPrdt"_s && CbxFamille->Count() > 1)
        CbxFamille->setEnabled(true);
    PageCtrl->SetActivePage(sTabSheet1);
}

// Reads the selected row again from its table and fills the entry page from that record, not from
// the grid, whose cell 0 is used only for the IdRef.
void TFrmChxDiv::BtnModifierClick()
{
    const int r = GrdListe->SelectedRow();
    if (r < 0) {
        Remarque(kSelection);
        return;
    }
    // Going through an integer means that only a number can be joined to the WHERE clause.
    const int code = EntierStrict(GrdListe->Cell(0, r).trimmed());
    TKLDQuery &q = *P.qQueryX;
    q.Close();
    q.SetSQLText((u"Select * From "_s + FListe->Table + u" WHERE IdRef = "_s + QString::number(code)).toStdString());
    QString famille;
    {
        // The guard covers the opening and the field reads. On the normal path its block ends
        // first and the plain Close below does the work.
        TFermeRequeteSurErreur fermeture(q);
        q.Open();
        // Set only once Open has returned: if opening throws, the form keeps its former mode.
        TypSaiDiv = u"UPDATE"_s;
        if (!q.Eof()) {
            // Each edit's Tag is the index of its column in the Select * row, so the tags depend
            // on the column order of the table.
            for (ui::Edit *e : {XDesignation, XValeurC})
                e->SetText(TexteChamp(q.Fields(e->Tag)));
            // Index 7 is ValInt when counting from 0 in the shared layout: IdRef 0, Designation 1,
            // ValeurC 2, Visible 3, Bloque 4, ValeurB 5, Supress 6, ValInt 7.
            famille = TexteChamp(q.Fields(7));
        }
    }
    q.Close();
    // An edited sub-family shows its family but cannot change it here, as the combo is disabled. A
    // row without a family gives id 0.
    if (FListe->Table == u"TbSFamPrdt"_s) {
        IdRefFamInt = famille.isEmpty() ? 0 : EntierStrict(famille);
        RefFamDansSsFam = famille;
        SelectionFamille(famille);
        CbxFamille->setEnabled(false);
    }
    PageCtrl->SetActivePage(sTabSheet1);
}

// Checks the value and rewrites it in its two-decimal form. DeuxDecimales answers with an empty
// text when it cannot format the input, so an empty field and a wrong one both fail and differ
// only in their message. The red background stays until the next check resets it to white.
bool TFrmChxDiv::CtrlEtFormatDec()
{
    XValeurC->SetColor(Qt::white);
    const QString text = XValeurC->Text().trimmed();
    const QString nombre = DeuxDecimales(text);
    if (!nombre.isEmpty()) {
        XValeurC->SetText(nombre);
        return true;
    }
    P.TskMessageDlgEr(0, QString(), QString(),
                      text.isEmpty() ? u"Cette valeur ne peut rester vide."_s : u"La valeur indiquée est incorrecte."_s,
                      ui::MsgDlgType::Error, ui::mbOK, 0);
    if (!text.isEmpty())
        XValeurC->selectAll();
    XValeurC->SetColor(Qt::red);
    XValeurC->setFocus();
    return false;
}

// The message has already been shown by the check, so the exit is only aborted.
void TFrmChxDiv::XValeurCExit()
{
    if (!CtrlEtFormatDec())
        ui::Abort();
}

void TFrmChxDiv::BtnValiderClick()
{
    const QString designation = XDesignation->Text().trimmed();
    if (designation.isEmpty()) {
        Remarque(u"Indiquez un nom. Merci.\r"_s);
        return;
    }
    const bool sousFamilles = FListe->Table == u"TbSFamPrdt"_s;
    // The kCreerFamille entry is an invitation to create a family, not a family, so saving stops
    // before its object could be taken for a family id.
    if (sousFamilles && CbxFamille->Text() == kCreerFamille) {
        Remarque(u"Il faut commencer par créer des familles. Ensuite les affecter à des sous-familles de produits.\r"_s);
        return;
    }
    // Stays empty for tables other than TbEch, whose rows are then saved with an empty ValeurC.
    QString valeurC;
    if (FListe->Table == u"TbEch"_s) {
        if (!CtrlEtFormatDec())
            return;
        // The display form is turned into the stored one: "1 234,50" becomes "1234,50", then
        // "1234.50" when OK_DECIMAL_THOUSND_YN is "N".
        valeurC = XValeurC->Text().trimmed().remove(u' ');
        if (P.OK_DECIMAL_THOUSND_YN == u"N"_s)
            valeurC.replace(u',', u'.');
    }
    QString valInt;
    if (sousFamilles && CbxFamille->ItemIndex() >= 0) {
        IdRefFamInt = CbxFamille->Object(CbxFamille->ItemIndex());
        valInt = QString::number(IdRefFamInt);
    }
    const QString table = FListe->Table;
    QString sql;
    if (TypSaiDiv == u"INSERT"_s) {
        sql = u"INSERT INTO "_s + table + u" (IdRef, Designation, ValeurC, Visible, Bloque, ValeurB, Supress, "
                                          "ValInt) VALUES ('', "_s +
              QuotedStr(designation) + u", "_s + QuotedStr(valeurC) + u", 'Y', '', '', '', "_s + QuotedStr(valInt) +
              u")"_s;
    } else {
        // The id comes from the row selected at this moment, so the selection has to stay on the
        // edited row from BtnModifierClick until the save.
        const int r = GrdListe->SelectedRow();
        if (r < 0) {
            Remarque(kSelection);
            return;
        }
        // The whole shared row is rewritten, not just the edited columns: each save sets Visible
        // back to 'Y' and empties Bloque, ValeurB and Supress.
        sql = u"UPDATE "_s + table + u" SET Designation = "_s + QuotedStr(designation) + u", ValeurC = "_s +
              QuotedStr(valeurC) + u", Visible = 'Y', Bloque = '', ValeurB = '', Supress = '', ValInt = "_s +
              QuotedStr(valInt) + u" WHERE IdRef = "_s + QString::number(EntierStrict(GrdListe->Cell(0, r).trimmed()));
    }
    P.tCurTable->Close();
    P.tCurTable->SetTableName(table.toStdString());
    TKLDQuery &q = *P.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    {
        TFermeRequeteSurErreur fermeture(q);
        q.ExecSQL();
    }
    q.Close();
    // Reached only when the statement went through. If it throws, the entry page keeps what was
    // typed.
    PageCtrl->SetActivePage(sTabSheet2);
    ViderSaisie();
    ChargementListe();
}

// The refusals that need no query come first, then the question to the user, then the usage
// checks, and the DELETE runs only when they all agree.
void TFrmChxDiv::BtnSupprimerClick()
{
    const int r = GrdListe->SelectedRow();
    if (r < 0) {
        Remarque(kSelection);
        return;
    }
    if (ListeSansSuppression(*FListe)) {
        Remarque(FListe->Refus);
        return;
    }
    if (P.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous supprimer cet élement ?"_s,
                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    const QString code = QString::number(EntierStrict(GrdListe->Cell(0, r).trimmed()));
    // A sub-family needs a real family in the combo before its products are looked at; an empty
    // combo and the kCreerFamille entry each have their own refusal.
    if (FListe->Table == u"TbSFamPrdt"_s) {
        const QString famille = CbxFamille->Text();
        QString refus;
        if (famille.isEmpty())
            refus = u"Une sous-famille doit être liée à une famille ...\rIl faut lier une famille à la sous famille ..."_s;
        else if (famille == kCreerFamille)
            refus = u"Une sous-famille doit être liée à une famille ...\rIl faut créer une famille de produit et la "
                    "lier à la sous-famille ..."_s;
        if (!refus.isEmpty()) {
            Remarque(refus);
            return;
        }
        if (CbxFamille->ItemIndex() >= 0)
            IdRefFamInt = CbxFamille->Object(CbxFamille->ItemIndex());
    }
    const QString refus = RefusSuppressionListe(P, *FListe, code);
    if (!refus.isEmpty()) {
        Remarque(refus);
        return;
    }
    P.ExeSqlX(FListe->Table, u"DELETE FROM "_s + FListe->Table + u" WHERE IdRef = "_s + QuotedStr(code));
    Remarque(FListe->Confirmation);
    Intitules();
    ChargementListe();
}

void TFrmChxDiv::BtnRechercherClick()
{
    // A prefix search that ignores case: "ma" becomes LIKE 'MA%'. An empty box gives '%', which
    // brings back the visible rows that have a designation. The statement has to be in
    // IdStringInterro before the list is loaded.
    IdStringInterro = u"SELECT IdRef, Designation, ValeurC, Visible FROM "_s + FListe->Table +
                      u" WHERE Visible = 'Y' AND UPPER(Designation) LIKE "_s +
                      QuotedStr(EdtChercher->Text().trimmed().toUpper() + u'%') + u" ORDER BY Designation"_s;
    ChargementListe();
}

void TFrmChxDiv::BtnAbandonnerClick()
{
    if (P.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous quitter l'opération en cours ?"_s,
                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    ViderSaisie();
    Close();
}
