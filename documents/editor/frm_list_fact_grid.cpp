// The editor's grid and the work table TbLW that mirrors it, the company
// settings the grid follows, the number fields and the "Style" menu.

#include <exception>

#include "app/core/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "documents/doss_settings.h"
#include "documents/editor/editor_wording.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/number_entry.h"
#include "documents/save/document_columns.h"

using namespace Qt::Literals::StringLiterals;

QString TListFact::NomColonne(int Colonne) { return ColonnesLignes().at(Colonne); }

QString TListFact::StringRe(const QString &Element) const
{
    return ::StringRe(Element, Principal->OK_DECIMAL_THOUSND_YN);
}

bool TListFact::LW_Vers_TBProv(int Depart)
{
    QStringList noms;
    for (int c = 0; c < NbColonnes; ++c)
        noms << NomColonne(c);
    const QString entete = u"INSERT INTO TbLW ("_s + noms.join(u", "_s) + u") VALUES ("_s;
    TKLDQuery &q = *Principal->qQuery;
    QString sql = u"TRUNCATE TABLE TbLW"_s;
    try {
        // All the rows or none: a failure keeps the rows TbLW had.
        TKLDTransactionGuard transaction(*Principal->KLDDatabase1);
        q.Close();
        q.SetSQLText(sql.toStdString());
        q.ExecSQL();
        for (int r = Depart; r < NextGrid1->RowCount(); ++r) {
            QStringList valeurs;
            for (int c = 0; c < NbColonnes; ++c) {
                QString v = NextGrid1->Cell(c, r).trimmed();
                if (c == ColQte || (c >= ColRemiseCalcul && c <= ColTotalTva))
                    v = StringRe(v);
                valeurs << QuotedStr(v);
            }
            sql = TrimSql(entete + valeurs.join(u", "_s) + u")"_s);
            q.Close();
            q.SetSQLText(sql.toStdString());
            q.ExecSQL();
        }
        q.Close();
        transaction.Commit();
        return true;
    } catch (const std::exception &) {
        q.Close();
        ui::ShowMessage(u"bloque Lw Tb Prov (chgt nm ch tb...) 2089"_s + SqlAffichable(sql));
        return false;
    }
}

void TListFact::ChargerGrilleDepuisTbLW()
{
    ChargerGrille("SELECT * FROM TbLW ORDER BY TbLg_Position_Serie, TbLg_Libre", nullptr);
}

void TListFact::ChargerGrille(const std::string &Sql, QStringList *Cles)
{
    TKLDQuery &q = *Principal->qQuery4;
    q.Close();
    q.SetSQLText(Sql);
    q.Open();
    NextGrid1->setUpdatesEnabled(false);
    if (EdtSTyp->Text() != u"M"_s)
        NextGrid1->ClearRows();
    for (q.First(); !q.Eof(); q.Next()) {
        if (Cles)
            *Cles << (q.Fields(0).IsNull() ? QString() : QString::fromStdString(q.Fields(0).AsString()));
        const int r = NextGrid1->AddRow();
        for (int c = 0; c < NbColonnes; ++c) {
            const auto &champ = q.Fields(c);
            if (champ.IsNull())
                continue;
            QString texte = QString::fromStdString(champ.AsString());
            if (texte.isEmpty())
                continue;
            double v = 0;
            const bool prix = c == ColPuHt || c == ColPuTtc;
            if ((prix || c == ColQte || c == ColPcRemise || c == ColTotalHt || c == ColTotalTtc) &&
                LireNombre(texte, v))
                texte = FormatNombre(v, prix && (GlobGestArrondisPU == 3 || GlobGestArrondisPU == 4)
                                            ? GlobGestArrondisPU
                                            : 2);
            NextGrid1->SetCell(c, r, texte);
        }
    }
    q.Close();
    NextGrid1->setUpdatesEnabled(true);
    MajPresentNG();
}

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
        for (int r = 0; r < NextGrid1->RowCount(); ++r)
            plus = std::max(plus, NextGrid1->Cell(ColPositionSerie, r).toInt());
        return plus + 1;
    }
}

QString TListFact::FctIdGestionStkYN()
{
    const QString v = ParamDossier(*Principal, u"Doss_IntegrerStkYN"_s, u"TbDoss_IntegrerStkYN"_s, u"N"_s);
    return v.isEmpty() ? u"N"_s : v;
}

int TListFact::RecupNbArrondisPUNextGrid()
{
    bool ok = false;
    const int n = ParamDossier(*Principal, u"Doss_ArrondisVirgulePU"_s, u"TbDoss_ArrondisVirgulePU"_s).trimmed().toInt(&ok);
    return ok ? n : 2;
}

void TListFact::CtrlEtFormatDec(ui::Edit *Edit, const QString &Formatage, const QString &TypeSortie)
{
    Edit->SetColor(Qt::white);
    const QString texte = Edit->Text().trimmed();
    double v = 0;
    if (LireNombre(texte, v)) {
        if (Formatage == u"F"_s)
            Edit->SetText(FormatNombre(v, 2).remove(u' '));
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

int TListFact::GestionFontSsMn()
{
    const int sorte = Sorte();
    if (sorte == 9)
        ui::Abort();
    if (sorte < 0 || sorte > 8)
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
    MnStyle->menuAction()->setVisible(code != -1);
    if (code < 1 || code > 8)
        return;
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

void TListFact::MajPresentNG()
{
    // The designation's font follows the line's style code.
    NextGrid1->setUpdatesEnabled(false);
    for (int r = 0; r < NextGrid1->RowCount(); ++r) {
        QTableWidgetItem *item = NextGrid1->item(r, ColDesignation);
        if (!item)
            continue;
        const int code = NextGrid1->Cell(ColPositionOdd, r).toInt();
        QFont f = NextGrid1->font();
        f.setBold(code >= 1 && code <= 4);
        f.setUnderline(code == 2 || code == 3 || code == 7 || code == 8);
        f.setItalic(code == 3 || code == 4 || code == 6 || code == 8);
        item->setFont(f);
    }
    NextGrid1->setUpdatesEnabled(true);
}
