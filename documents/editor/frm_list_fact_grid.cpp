// The editor's grid and the work table TbLW that mirrors it, the company
// settings the grid follows, the number fields and the "Style" menu.

#include <exception>

#include "app/core/values/column_values.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/money.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "documents/company_settings.h"
#include "documents/editor/editor_wording.h"
#include "documents/editor/frm_list_fact.h"
#include "app/core/services/document_columns.h"

using namespace Qt::Literals::StringLiterals;

// Colonne is both the grid's column number and the index into ColonnesLignes(), so it has to lie
// between 0 and NbColonnes - 1; at() offers no fallback for an index outside the list.
QString TListFact::NomColonne(int Colonne) { return ColonnesLignes().at(Colonne); }

// The result is a copy in grid order, one list of NbColonnes texts per row. Callers can rework it
// without touching the grid and write it back by the same row and column numbers.
std::vector<QStringList> TListFact::LignesGrille() const
{
    std::vector<QStringList> l;
    for (int r = 0; r < NextGrid1->RowCount(); ++r) {
        QStringList ligne;
        for (int c = 0; c < NbColonnes; ++c)
            ligne << NextGrid1->Cell(c, r);
        l.push_back(std::move(ligne));
    }
    return l;
}

QString TListFact::StringRe(const QString &Element) const
{
    // The :: is needed: inside the class the bare name finds the one-argument member, which hides
    // the free function.
    return ::StringRe(Element, Principal->OK_DECIMAL_THOUSND_YN);
}

// Works in two passes: the first turns the cells into quoted literals and stops at the first
// refusal, the second empties the table and inserts the rows. The table is emptied whatever Depart
// is, so rows before Depart are then missing from it, and a Depart at or past the row count leaves
// it empty. False means that a message has already been shown.
bool TListFact::LW_Vers_TBProv(int Depart)
{
    QStringList noms;
    for (int c = 0; c < NbColonnes; ++c)
        noms << NomColonne(c);
    const QString entete = u"INSERT INTO TbLW ("_s + noms.join(u", "_s) + u") VALUES ("_s;
    TKLDQuery &q = *Principal->qQuery;
    // Holds the statement being run so that the handler can show it. It lives outside the try
    // block and has a value from the start because TypesColonnes can throw before a statement is
    // run.
    QString sql = u"TRUNCATE TABLE TbLW"_s;
    try {
        // Every cell is checked before the table is touched: one its column
        // cannot take is named, and TbLW keeps its rows.
        const std::vector<TTypeColonne> types = TypesColonnes(q, u"TbLW"_s);
        std::vector<QStringList> lignes;
        for (int r = Depart; r < NextGrid1->RowCount(); ++r) {
            QStringList valeurs;
            for (int c = 0; c < NbColonnes; ++c) {
                const QString texte = NextGrid1->Cell(c, r).trimmed();
                // Quantity and the columns from ColRemiseCalcul to ColTotalTva go through
                // StringRe, the others keep their trimmed text. The test is a range, so a column
                // added between those two ends would be converted too.
                const QString v =
                    c == ColQte || (c >= ColRemiseCalcul && c <= ColTotalTva) ? StringRe(texte) : texte;
                // types is indexed by the grid's column number, so TbLW must have its columns in
                // the grid's order. If types is shorter than NbColonnes, at() throws and the
                // handler below reports it.
                const QString refus = RefusValeur(types.at(static_cast<size_t>(c)), v);
                if (!refus.isEmpty()) {
                    // Rows count from 0, so r = 4 is shown as "Ligne 5". The message quotes the
                    // cell's own text and not the converted v, so the user can recognise it.
                    ui::ShowMessage(MessageCelluleRefusee(u"Ligne "_s + QString::number(r + 1), NextGrid1->ColumnHeader(c),
                                                          texte, refus));
                    return false;
                }
                valeurs << QuotedStr(v);
            }
            lignes.push_back(valeurs);
        }
        // All the rows or none: a failure keeps the rows TbLW had.
        TKLDTransactionGuard transaction(*Principal->KLDDatabase1);
        q.Close();
        q.SetSQLText(sql.toStdString());
        q.ExecSQL();
        for (const QStringList &valeurs : lignes) {
            sql = TrimSql(entete + valeurs.join(u", "_s) + u")"_s);
            q.Close();
            q.SetSQLText(sql.toStdString());
            q.ExecSQL();
        }
        q.Close();
        transaction.Commit();
        return true;
    } catch (const std::exception &) {
        // The guard is local to the try block, so it is already destroyed when this runs. The
        // query belongs to Principal and not to the editor, which is why it is closed on this path
        // too.
        q.Close();
        ui::ShowMessage(u"bloque Lw Tb Prov (chgt nm ch tb...) 2089"_s + SqlAffichable(sql));
        return false;
    }
}

// Copies the open result of qQuery4 into the grid from row Depart down; the caller runs the query
// and closes it. Fields are taken by position, so the "select *" of the callers works only while
// the table's columns stand in the grid's order.
void TListFact::LireVersGrille(int Depart)
{
    TKLDQuery &q = *Principal->qQuery4;
    // While EdtSTyp holds "M", which NextGrid1DblClick sets for the time of its dialog, rows are
    // overwritten from Depart and those beyond the last record stay. Otherwise the grid is emptied
    // first, so an empty result leaves it without rows.
    if (EdtSTyp->Text() != u"M"_s)
        NextGrid1->ClearRows();
    int r = Depart;
    for (q.First(); !q.Eof(); q.Next(), ++r) {
        if (NextGrid1->RowCount() <= r)
            NextGrid1->SetRowCount(r + 1);
        for (int c = 0; c < NbColonnes; ++c) {
            const auto &champ = q.Fields(c);
            QString texte = champ.IsNull() ? QString() : QString::fromStdString(champ.AsString());
            const bool prix = c == ColPuHt || c == ColPuTtc;
            // A unit price gets 3 or 4 decimals when GlobGestArrondisPU is 3 or 4, and 2 for other
            // settings: 6 gives 2. Quantity, discount and totals take 2. Null and empty fields
            // stay empty, and a text that ArrondiTexte cannot round is shown as stored.
            if ((prix || c == ColQte || c == ColPcRemise || c == ColTotalHt || c == ColTotalTtc) && !texte.isEmpty())
                texte = ArrondiTexte(texte, prix && (GlobGestArrondisPU == 3 || GlobGestArrondisPU == 4)
                                                ? GlobGestArrondisPU
                                                : 2)
                            .value_or(texte);
            NextGrid1->SetCell(c, r, texte);
        }
    }
}

// IdReq matters only when it is 3: ValXInt is then the model whose lines are read. Otherwise the
// rows come from the work table, and FactureAchat, tested first, reads it even with IdReq 3. The
// grid's content is replaced, so edits that were not written to the table beforehand are lost.
bool TListFact::ReclasstLW(int IdReq, int Depart, int ValXInt)
{
    QString sql;
    if (Sorte() == sortes::FactureAchat)
        sql = u"select * FROM TbLw Order By TbLg_Position_Serie"_s;
    else if (IdReq == 3)
        sql = u"select * FROM TbModelComFr WHERE TbLg_IdModele = "_s + QString::number(ValXInt) +
              u" Order By TbLg_Position_Serie, TbLg_Libre"_s;
    else
        sql = u"select * FROM TbLw Order By TbLg_Position_Serie, TbLg_Libre"_s;
    TKLDQuery &q = *Principal->qQuery4;
    ui::GridUpdate maj(*NextGrid1);
    try {
        q.Close();
        q.SetSQLText(sql.toStdString());
        q.Open();
        LireVersGrille(Depart);
        q.Close();
    } catch (const std::exception &) {
        q.Close();
        ui::ShowMessage(u"bloque RECLASST LW 3275"_s);
        return false;
    }
    // LireVersGrille sets texts only; fonts and colours are put back here.
    MajPresentNG();
    return true;
}

// IdLgnSupp is a series number, not a row number, so the whole series goes. The grid is then
// reloaded from TbLW; LW_Vers_TBProv has to run first, as in BtnSupprimerClick, or grid edits made
// since the last write would vanish.
bool TListFact::SuppressReclasstLW(int, int Depart, int IdLgnSupp)
{
    TKLDQuery &q = *Principal->qQuery4;
    ui::GridUpdate maj(*NextGrid1);
    try {
        q.Close();
        q.SetSQLText((u"DELETE FROM TbLW WHERE TbLg_Position_Serie = "_s + QuotedStr(QString::number(IdLgnSupp)))
                         .toStdString());
        q.ExecSQL();
        q.Close();
        q.SetSQLText("select * FROM TbLw");
        q.Open();
        LireVersGrille(Depart);
        q.Close();
    } catch (const std::exception &) {
        q.Close();
        ui::ShowMessage(u"bloque RECLASST LW 2795"_s);
        return false;
    }
    MajPresentNG();
    return true;
}

// Changes the grid only. TbLW keeps the former header values until LW_Vers_TBProv runs.
void TListFact::ParamChgtDansNG()
{
    for (int r = 0; r < NextGrid1->RowCount(); ++r) {
        NextGrid1->SetCell(ColNmIdCltFeur, r, LblIdCltFr->Caption());
        NextGrid1->SetCell(ColCodeEch, r, LblIdEch->Caption());
        NextGrid1->SetCell(ColCodePmt, r, LblIdPmt->Caption());
        NextGrid1->SetCell(ColAnnee, r, LgDateAnneeDoc);
        NextGrid1->SetCell(ColTvaNmTb, r, IdNomTableTva);
        NextGrid1->SetCell(ColImpNmTb, r, u"NoTbImp"_s);
        NextGrid1->SetCell(ColDateIsoFmt, r, LgDateDocIso);
        NextGrid1->SetCell(ColIdSemaine, r, LgDateIdSemaine);
        NextGrid1->SetCell(ColIdMois, r, LgDateMoisDoc);
    }
}

// Returns the highest series of the work table plus one: 7 gives 8, an empty table gives 1. The
// table is asked and not the grid, so a new number is sure to be free only if the grid was
// mirrored after its last change.
int TListFact::FctIdSerie()
{
    try {
        const QString v = Principal->InterroX(u"select Max(TbLg_Position_Serie) As \"NmSerie\" From TbLw"_s).trimmed();
        if (v.isEmpty())
            return 1;
        return EntierStrict(v) + 1;
    } catch (const std::exception &) {
        // Past every series of the grid, so that no two series share a number.
        int plus = 0;
        // toInt() gives 0 for an empty or unreadable cell, so such rows do not raise the maximum
        // and a grid without numbers yields 1.
        for (int r = 0; r < NextGrid1->RowCount(); ++r)
            plus = std::max(plus, NextGrid1->Cell(ColPositionSerie, r).toInt());
        return plus + 1;
    }
}

QString TListFact::FctIdGestionStkYN()
{
    const QString v = ParamDossier(*Principal, u"Doss_IntegrerStkYN"_s, u"TbDoss_IntegrerStkYN"_s, u"N"_s);
    // The default given to ParamDossier and this test both lead to "N", so callers never get an
    // empty string.
    return v.isEmpty() ? u"N"_s : v;
}

// An empty or non-numeric setting fails toInt and becomes 2. A readable number is returned as it
// is, whatever its size; NextGrid1DblClick passes it through DecimalesPrixUnitaire before using
// it.
int TListFact::RecupNbArrondisPUNextGrid()
{
    bool ok = false;
    const int n = ParamDossier(*Principal, u"Doss_ArrondisVirgulePU"_s, u"TbDoss_ArrondisVirgulePU"_s).trimmed().toInt(&ok);
    return ok ? n : 2;
}

// A text that reads as a number leaves early and is rewritten only when Formatage is "F". The
// other cases put the focus back in the field and end in Abort. TypeSortie "S" spares an empty
// field the message and the red colour.
void TListFact::CtrlEtFormatDec(ui::Edit *Edit, const QString &Formatage, const QString &TypeSortie)
{
    // White comes first, otherwise the red of an earlier refusal would stay on a field that has
    // since been corrected.
    Edit->SetColor(Qt::white);
    const QString texte = Edit->Text().trimmed();
    if (const auto nombre = ArrondiTexte(texte, 2, false)) {
        if (Formatage == u"F"_s)
            Edit->SetText(*nombre);
        return;
    }
    if (TypeSortie != u"S"_s && texte.isEmpty()) {
        Principal->TskMessageDlgEr(0, QString(), QString(), u"Cette valeur ne peut rester vide."_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
        Edit->SetColor(Qt::red);
    } else if (!texte.isEmpty() && texte != u"0,00"_s) {
        Principal->TskMessageDlgEr(0, QString(), QString(), u"La valeur indiquée est incorrecte."_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
        Edit->SetColor(Qt::red);
        Edit->selectAll();
    }
    if (Edit->CanFocus())
        Edit->setFocus();
    ui::Abort();
}

// Stores the selected row's style code in IdBarStyle for AppliquerStyle and returns it. A cell
// that is no integer, such as the "S" of a blank row, gives -1. A kind outside Aucune to Reappro
// returns 0 and leaves IdBarStyle as it was.
int TListFact::GestionFontSsMn()
{
    const int sorte = Sorte();
    if (sorte == sortes::FactureAchat)
        ui::Abort();
    if (sorte < sortes::Aucune || sorte > sortes::Reappro)
        return 0;
    const int r = NextGrid1->SelectedRow();
    if (r < 0) {
        IdBarStyle = -1;
        ui::Abort();
    }
    bool ok = false;
    IdBarStyle = NextGrid1->Cell(ColPositionOdd, r).toInt(&ok);
    if (!ok)
        IdBarStyle = -1;
    return IdBarStyle;
}

void TListFact::PopMenuListFactPopup()
{
    const int code = GestionFontSsMn();
    // -1 stands for a row without a style code, and the menu is hidden for it. A code of 0 keeps
    // the menu visible with its check marks untouched.
    MnStyle->menuAction()->setVisible(code != -1);
    if (code < 1 || code > 8)
        return;
    // The code is the index and slot 0 is a filler: 3 reads 1, 1, 1 (bold, underlined, italic), 5
    // reads three zeros, a plain font. These tables must agree with the tests on the code in
    // MajPresentNG, or the menu would tick styles that the grid does not show.
    const int gras[9] = {0, 1, 1, 1, 1, 0, 0, 0, 0};
    const int souligne[9] = {0, 0, 1, 1, 0, 0, 0, 1, 1};
    const int italique[9] = {0, 0, 0, 1, 1, 0, 1, 0, 1};
    MnGras->setCheckable(true);
    MnSouligne->setCheckable(true);
    MnItalique->setCheckable(true);
    MnGras->setChecked(gras[code]);
    MnSouligne->setChecked(souligne[code]);
    MnItalique->setChecked(italique[code]);
}

// Starts from the IdBarStyle that GestionFontSsMn stored, so the selection must still be the one
// the menu was opened on. A result of 0 means no change. The new code goes into the grid and not
// into TbLW.
void TListFact::AppliquerStyle(int PosMn)
{
    const int r = NextGrid1->SelectedRow();
    const int code = RecupNvellePresMn(IdBarStyle, PosMn);
    if (r < 0 || code == 0)
        return;
    NextGrid1->SetCell(ColPositionOdd, r, QString::number(code));
    MajPresentNG();
}

void TListFact::Infoinsertionlignes1Click()
{
    Principal->TskMessageBox(64, QString(), QString(),
                             u"Pour insérer des lignes il faut dans la zone de texte en haut de l'écran:\rSaisir des "
                             u"produits ou services puis taper sur la touche - Entrée ou F8 - ou cliquer sur le bouton "
                             u"'Ajout Ligne'."_s,
                             u"Remarque..."_s, 64);
    ui::Abort();
}

// Each row is styled from two cells: the first letter of ColPositionTypLgn gives the kind, so C1
// to C5 look alike, and ColPositionOdd can override its font. The method also changes data, since
// it empties the amount cells of T, C and S rows; it has to run before LW_Vers_TBProv if TbLW is
// to receive them empty.
void TListFact::MajPresentNG()
{
    const int sorte = Sorte();
    if (sorte < sortes::Facture || sorte > sortes::Reappro)
        return;
    static const QColor kTitre(195, 212, 233), kProduit(189, 222, 255), kTexte(231, 231, 231);
    static const int kMontants[] = {ColNmIdPrdt, ColIdPrdtExt, ColQte,  ColTxtUnite, ColPcRemise, ColPuHt,
                                    ColPuTtc,    ColTotalHt,   ColTotalTtc, ColTvaNmTb};
    ui::GridUpdate maj(*NextGrid1);
    const auto fond = [this](int C, int R, const QColor &Couleur) {
        // item() is null for a cell that was never filled, and setBackground would be called on a
        // null pointer. Writing an empty text creates the item.
        if (!NextGrid1->item(R, C))
            NextGrid1->SetCell(C, R, QString());
        NextGrid1->item(R, C)->setBackground(Couleur);
    };
    for (int r = 0; r < NextGrid1->RowCount(); ++r) {
        const QString type = NextGrid1->Cell(ColPositionTypLgn, r).trimmed();
        const QChar genre = type.isEmpty() ? QChar() : type[0];
        // Starting from the grid's own font for each row drops the style of the previous pass, so
        // a row that loses its code gets the font of its kind back.
        QFont f = NextGrid1->font();
        if (genre == u'P') {
            f.setBold(true);
            fond(ColDesignation, r, kProduit);
            for (int c : kMontants)
                fond(c, r, kProduit);
        } else if (genre == u'T' || genre == u'C' || genre == u'S') {
            f.setBold(genre == u'T');
            f.setUnderline(genre == u'T');
            f.setItalic(genre == u'C');
            fond(ColDesignation, r, genre == u'T' ? kTitre : kTexte);
            for (int c : kMontants)
                NextGrid1->SetCell(c, r, QString());
        }
        // The style code overrides the font of the kind.
        const QString style = NextGrid1->Cell(ColPositionOdd, r).trimmed();
        // digitValue() is -1 for a character that is no digit, so the "S" of a blank row overrides
        // nothing, like an empty cell. Code 5 is in range but meets none of the three tests below,
        // so it turns even a title plain.
        const int code = style.isEmpty() ? 0 : style[0].digitValue();
        if (code >= 1 && code <= 8) {
            f.setBold(code >= 1 && code <= 4);
            f.setUnderline(code == 2 || code == 3 || code == 7 || code == 8);
            f.setItalic(code == 3 || code == 4 || code == 6 || code == 8);
        }
        if (!NextGrid1->item(r, ColDesignation))
            NextGrid1->SetCell(ColDesignation, r, QString());
        NextGrid1->item(r, ColDesignation)->setFont(f);
    }
}
