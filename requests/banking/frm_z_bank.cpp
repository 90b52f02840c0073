/*
 * Maintains the table of banks through two pages of one form, a list and an entry page, switched
 * by code since the tabs are hidden. A column's position in ColonnesTbEtbBque ties the parts
 * together: it is the Tag of an edit, the index in Valeurs and the field number when a record is
 * loaded. TypSai decides whether validating inserts or updates, and IdSelBque holds the bank to
 * change or delete. Writes go through Ecrire, and after a successful one RetourListe empties the
 * edits and reloads the list.
 */
#include "requests/banking/frm_z_bank.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/values/field_text.h"
#include "app/core/openers/form_openers.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Positions in ColonnesTbEtbBque, whose 22 names run from 0 to 21. A column added there needs
// kNbColonnes raised as well, or the loops below would leave it out.
constexpr int kColonneNom = 1, kColonneTitulaire = 18, kNbColonnes = 22;

// Starts at 1 because the id is written by the caller. QStringList::value gives an empty string
// past the end, so a short list still yields 21 literals and the INSERT stays balanced.
QString Liste(const QStringList &Valeurs)
{
    QStringList quoted;
    for (int p = 1; p < kNbColonnes; ++p)
        quoted << QuotedStr(Valeurs.value(p).trimmed());
    return quoted.join(u',');
}

// A write of the form: a failure is told in words, never with its
// statement, and the form stays as it was, the typed values kept.
void Ecrire(TPrincipal &P, const QString &Sql, const QString &Echec)
{
    try {
        ExecuterEtFermer(*P.qQuery, Sql);
    } catch (const std::exception &) {
        P.TskMessageBox(0, {}, {}, Echec, u"Erreur..."_s, 16);
        // Callers go on to RetourListe, which empties the edits; aborting here keeps that step
        // from being reached.
        ui::Abort();
    }
}

const QString kEnregistrementImpossible =
    u"La banque n'a pas pu être enregistrée.\rVérifiez les informations saisies, puis recommencez."_s;

ui::Label *Titre(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new ui::Label(parent, name, caption);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// An edit of a RIB group is wide enough to show all the characters it takes
// (digits, capitals): its account number is never shown cut at the start.
void LargeurDuGroupe(ui::Edit *e)
{
    // Works from the edit's MaxLength, so it must be called after the length has been set, as the
    // edit lambda of the constructor does.
    const QFontMetrics m = e->fontMetrics();
    // The widest character sets the width for every position: at 10 pixels and 11 characters, the
    // text takes 110, plus 5 for the gaps and the caret, plus the margins.
    int large = 0;
    for (QChar c : u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s)
        large = std::max(large, m.horizontalAdvance(c));
    // The style needs the real frame width to turn the text size into a widget size; without it
    // the frame would eat into the room computed for the characters.
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e);
    const QMargins t = e->textMargins(), c = e->contentsMargins();
    // A line edit keeps two pixels each side of its text, and one for the caret.
    const int texte = large * e->MaxLength() + 2 * 2 + 1 + t.left() + t.right() + c.left() + c.right();
    e->setMinimumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(texte, m.height()), e).width());
}

} // namespace

// The order is a contract: edits carry these positions as Tags, and NxBtnModifierClick expects
// SELECT * to return the fields in the same order. The list is built once and returned by
// reference.
const QStringList &ColonnesTbEtbBque()
{
    static const QStringList colonnes{
        u"EtbBq_Id"_s,          u"EtbBq_Nom"_s,         u"EtbBq_Adr1"_s,       u"EtbBq_Adr2"_s,
        u"EtbBq_Adr3"_s,        u"EtbBq_CP"_s,          u"EtbBq_Ville"_s,      u"EtbBq_Pays"_s,
        u"EtbBq_Tel"_s,         u"EtbBq_Fax"_s,         u"EtbBq_Portable"_s,   u"EtbBq_Mail"_s,
        u"EtbBq_Contact"_s,     u"EtbBq_Devise"_s,      u"EtbBq_Rib_Bque"_s,   u"EtbBq_Rib_Guichet"_s,
        u"EtbBq_Rib_Compte"_s,  u"EtbBq_Rib_Cle"_s,     u"EtbBq_Rib_NmTire"_s, u"EtbBq_CodeSwift"_s,
        u"EtbBq_Iban"_s,        u"EtbBq_Divers"_s};
    return colonnes;
}

// The id goes in as a bare number ahead of the quoted values: for id 4 the list begins with 4,
// then the name, the first address line and so on in column order.
QString SqlInsertionBanque(int Id, const QStringList &Valeurs)
{
    return u"INSERT INTO TbEtbBque ( "_s + ColonnesTbEtbBque().join(u" , "_s) + u" ) VALUES ( "_s +
           QString::number(Id) + u","_s + Liste(Valeurs) + u")"_s;
}

// The name is written first, without a comma, so that the loop can put one before each column from
// position 2 on. The id appears in the WHERE clause and is never changed.
QString SqlModificationBanque(int Id, const QStringList &Valeurs)
{
    const QStringList &colonnes = ColonnesTbEtbBque();
    QString sql = u"UPDATE TbEtbBque SET EtbBq_Nom ="_s + QuotedStr(Valeurs.value(kColonneNom).trimmed());
    for (int p = kColonneNom + 1; p < kNbColonnes; ++p)
        sql += u", "_s + colonnes.at(p) + u" ="_s + QuotedStr(Valeurs.value(p).trimmed());
    return sql + u" WHERE EtbBq_Id = "_s + QString::number(Id);
}

TFrmZBank::TFrmZBank(TPrincipal &principal) : Ppal(principal)
{
    SetCaption(u"Gestion banques"_s);
    auto *layout = new QVBoxLayout(this);
    PgCtrlBque = new ui::PageControl(this, u"PgCtrlBque"_s);
    PgCtrlBque->SetTabsVisible(false);
    layout->addWidget(PgCtrlBque);

    TabListe = new ui::TabSheet(PgCtrlBque, u"TabListe"_s);
    auto *liste = new QVBoxLayout(TabListe);
    LblListe = Titre(TabListe, u"LblListe"_s, u"  - Liste des banques  -"_s);
    liste->addWidget(LblListe);
    auto *barre = new QHBoxLayout;
    NxBtnAbandon = new ui::Button(TabListe, u"NxBtnAbandon"_s, u"Abandon"_s);
    NxBtnCreer = new ui::Button(TabListe, u"NxBtnCreer"_s, u"Créer"_s);
    NxBtnModifier = new ui::Button(TabListe, u"NxBtnModifier"_s, u"Modifier"_s);
    NxBtnSupprimer = new ui::Button(TabListe, u"NxBtnSupprimer"_s, u"Supprimer"_s);
    for (ui::Button *b : {NxBtnAbandon, NxBtnCreer, NxBtnModifier, NxBtnSupprimer})
        barre->addWidget(b);
    barre->addStretch();
    liste->addLayout(barre);
    NextGrid1 = new ui::Grid(TabListe, u"NextGrid1"_s);
    for (const QString &h : {u"IdBque"_s, u"Nom banque"_s, u"CP"_s, u"Ville"_s})
        NextGrid1->AddColumn(h);
    // The id stays in the grid though hidden: updating and deleting read the bank to act on from
    // this column.
    NextGrid1->setColumnHidden(0, true);
    NextGrid1->setColumnWidth(1, 260);
    NextGrid1->setColumnWidth(2, 70);
    NextGrid1->SetColumnAutoSize(3);
    NextGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->addWidget(NextGrid1, 1);

    TabSaisie = new ui::TabSheet(PgCtrlBque, u"TabSaisie"_s);
    auto *saisie = new QVBoxLayout(TabSaisie);
    LblSaisie = Titre(TabSaisie, u"LblSaisie"_s, u" - Gestion - Création Banques -"_s);
    saisie->addWidget(LblSaisie);
    auto *onglets = new ui::PageControl(TabSaisie, u"PgCtrlCoord"_s);
    auto *coord = new ui::TabSheet(onglets, u"TabCoord"_s, u"Coordonnées banque..."_s);
    saisie->addWidget(onglets, 1);
    auto *coordLayout = new QVBoxLayout(coord);

    // Tag and name both matter: Valeurs, Vidage and the loading of a record pick out edits whose
    // name starts with X, and the Tag says which column the text belongs to. An edit named
    // otherwise would be neither saved nor emptied.
    const auto edit = [this](QWidget *parent, const QString &name, int tag, int max) {
        auto *e = new ui::Edit(parent, name);
        e->Tag = tag;
        e->SetMaxLength(max);
        return e;
    };
    auto *identite = new ui::GroupBox(coord, u"GrpIdentite"_s, u"Identité"_s);
    auto *idForm = new QFormLayout(identite);
    XQST_BQ_Nom = edit(identite, u"XQST_BQ_Nom"_s, 1, 50);
    XQST_BQ_Adr1 = edit(identite, u"XQST_BQ_Adr1"_s, 2, 50);
    XQST_BQ_Adr2 = edit(identite, u"XQST_BQ_Adr2"_s, 3, 50);
    XQST_BQ_CP = edit(identite, u"XQST_BQ_CP"_s, 5, 6);
    XQST_BQ_Ville = edit(identite, u"XQST_BQ_Ville"_s, 6, 45);
    XQST_DCF_Adr3 = edit(identite, u"XQST_DCF_Adr3"_s, 4, 50);
    // Tag 45 lies beyond the last column, so Valeurs leaves this edit out of what is written.
    XQST_DCF_Visible = edit(identite, u"XQST_DCF_Visible"_s, 45, 1);
    XQST_DCF_Adr3->hide();
    XQST_DCF_Visible->hide();
    XQST_DCF_Visible->SetText(u"Y"_s);
    XQST_BQ_CP->setMaximumWidth(90);
    idForm->addRow(u"Nom de la banque"_s, XQST_BQ_Nom);
    idForm->addRow(u"Adresse"_s, XQST_BQ_Adr1);
    idForm->addRow(QString(), XQST_BQ_Adr2);
    idForm->addRow(u"C.P."_s, XQST_BQ_CP);
    idForm->addRow(u"Ville"_s, XQST_BQ_Ville);
    coordLayout->addWidget(identite);

    auto *rib = new ui::GroupBox(coord, u"GrpRib"_s, u"R.I.B "_s);
    auto *ribGrid = new QGridLayout(rib);
    XQST_BQ_Rib_Bque = edit(rib, u"XQST_BQ_Rib_Bque"_s, 14, 5);
    XQST_BQ_Rib_Guichet = edit(rib, u"XQST_BQ_Rib_Guichet"_s, 15, 5);
    XQST_BQ_Rib_Compte = edit(rib, u"XQST_BQ_Rib_Compte"_s, 16, 11);
    XQST_BQ_Rib_Cle = edit(rib, u"XQST_BQ_Rib_Cle"_s, 17, 2);
    // The column number moves on after each pair and ends at 4, which places the test button just
    // right of the key, on the row of the edits.
    int col = 0;
    for (const auto &[caption, e] : {std::pair{u"Code Etab."_s, XQST_BQ_Rib_Bque},
                                     std::pair{u"Code Guichet"_s, XQST_BQ_Rib_Guichet},
                                     std::pair{u"N° Compte"_s, XQST_BQ_Rib_Compte},
                                     std::pair{u"Clé"_s, XQST_BQ_Rib_Cle}}) {
        ribGrid->addWidget(new ui::Label(rib, {}, caption), 0, col);
        ribGrid->addWidget(e, 1, col++);
        LargeurDuGroupe(e);
    }
    // Column 2 is the account number, the longest group, so it takes the spare width.
    ribGrid->setColumnStretch(2, 1);
    BtnValidRIB = new ui::Button(rib, u"BtnValidRIB"_s, u"Tester RIB"_s);
    BtnValidRIB->setMinimumWidth(130);
    ribGrid->addWidget(BtnValidRIB, 1, col);
    coordLayout->addWidget(rib);
    coordLayout->addStretch();

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnAbandonCreation = new ui::Button(TabSaisie, u"BtnAbandonCreation"_s, u"Abandon"_s);
    BtnValiderCreation = new ui::Button(TabSaisie, u"BtnValiderCreation"_s, u"Valider"_s);
    boutons->addWidget(BtnAbandonCreation);
    boutons->addWidget(BtnValiderCreation);
    saisie->addLayout(boutons);

    // The form opens on the entry page, ready for a new bank; the list comes up after a successful
    // write.
    PgCtrlBque->SetActivePage(TabSaisie);
    resize(620, 420);

    // Both Abandon buttons close the whole form; the one on the entry page does not go back to the
    // list.
    NxBtnAbandon->OnClick = [this] { Close(); };
    BtnAbandonCreation->OnClick = [this] { Close(); };
    NxBtnCreer->OnClick = [this] { NxBtnCreerClick(); };
    NxBtnModifier->OnClick = [this] { NxBtnModifierClick(); };
    NxBtnSupprimer->OnClick = [this] { NxBtnSupprimerClick(); };
    NextGrid1->OnDblClick = [this] { NextGrid1DblClick(); };
    BtnValiderCreation->OnClick = [this] { BtnValiderCreationClick(); };
    BtnValidRIB->OnClick = [this] { BtnValidRIBClick(); };
}

// A request without TypSai means a creation, which matches the entry page shown at opening.
void TFrmZBank::AppliquerRequete(const TFormRequest &Requete)
{
    TypSai = Requete.value(u"TypSai"_s, u"INSERT"_s);
}

// The list is loaded even though the entry page is in front, so it is ready when the page changes.
void TFrmZBank::FormShow() { ChargtLwBque(); }

// Closes qQuery3 before setting the new statement, because the query is shared with other loads,
// and again at the end so that none of them finds it open.
void TFrmZBank::ChargtLwBque()
{
    NextGrid1->ClearRows();
    TKLDQuery &q = *Ppal.qQuery3;
    q.Close();
    q.SetSQLText("SELECT * FROM TbEtbBque ORDER BY EtbBq_Nom");
    q.Open();
    {
        ui::GridUpdate update(*NextGrid1);
        for (; !q.Eof(); q.Next()) {
            const int r = NextGrid1->AddRow();
            NextGrid1->SetCell(0, r, TexteChamp(q.FieldByName("EtbBq_Id")));
            NextGrid1->SetCell(1, r, TexteChamp(q.FieldByName("EtbBq_Nom")));
            NextGrid1->SetCell(2, r, TexteChamp(q.FieldByName("EtbBq_CP")));
            NextGrid1->SetCell(3, r, TexteChamp(q.FieldByName("EtbBq_Ville")));
        }
    }
    q.Close();
}

// Works out the id of the next bank. An empty table is handled apart, since MAX over no rows is
// null and gives no number to add to; the first bank then gets 1.
void TFrmZBank::SelectMaxListeBque()
{
    if (Ppal.InterroX(u"Select Count(*) From TbEtbBque"_s).trimmed() == u"0"_s) {
        IdMaxListeBque = u"1"_s;
        return;
    }
    // With 7 as the highest id the next is 8. Gaps lower down are not filled, but the number of a
    // deleted last bank is given again.
    IdMaxListeBque = QString::number(EntierStrict(Ppal.InterroX(u"SELECT MAX(EtbBq_Id) FROM TbEtbBque"_s)) + 1);
}

// Goes by the X prefix alone, whatever the Tag, so the hidden edits are emptied too.
void TFrmZBank::Vidage()
{
    for (ui::Control *c : Controls())
        if (auto *e = dynamic_cast<ui::Edit *>(c); e && c->Name().startsWith(u'X'))
            e->SetText(QString());
}

// The common end of a creation, a change and a deletion. It must come after the write, as it wipes
// the typed values and rebuilds the rows.
void TFrmZBank::RetourListe()
{
    PgCtrlBque->SetActivePage(TabListe);
    Vidage();
    ChargtLwBque();
}

// Gathers the typed values by column. Position 0 stays empty because the id is passed separately
// to the SQL builders.
QStringList TFrmZBank::Valeurs() const
{
    QStringList v(kNbColonnes);
    // The bounds on Tag keep the index inside the list: an edit tagged 45 would otherwise write
    // past its end.
    for (ui::Control *c : Controls())
        if (auto *e = dynamic_cast<ui::Edit *>(c); e && c->Name().startsWith(u'X') && c->Tag > 0 && c->Tag < kNbColonnes)
            v[c->Tag] = e->Text().trimmed();
    // The holder column is shorter than the name: it keeps what fits.
    v[kColonneTitulaire] = v[kColonneNom].left(25).trimmed();
    return v;
}

// The edits are not emptied here; that is left to RetourListe, which does it when it brings up the
// list.
void TFrmZBank::NxBtnCreerClick()
{
    PgCtrlBque->SetActivePage(TabSaisie);
    TypSai = u"INSERT"_s;
}

// Loads the selected bank into the entry page. The id is kept in IdSelBque, and the page changes
// only once the reading has gone through, so an error leaves the user on the list.
void TFrmZBank::NxBtnModifierClick()
{
    TypSai = u"UPDATE"_s;
    const int r = NextGrid1->SelectedRow();
    if (r < 0 || NextGrid1->RowCount() == 0) {
        Ppal.TskMessageBox(0, {}, {}, u"Procédez à une selection de ligne ...\r"_s, u"Remarque..."_s, 64);
        return;
    }
    try {
        IdSelBque = NextGrid1->Cell(0, r);
        TKLDQuery &q = *Ppal.qQuery3;
        q.Close();
        q.SetSQLText((u"Select * From TbEtbBque WHERE EtbBq_Id = "_s + QString::number(EntierStrict(IdSelBque)))
                         .toStdString());
        q.Open();
        // The field number is matched to the Tag: field 5, the postal code, goes to XQST_BQ_CP.
        // Fields with no matching edit are passed over.
        if (!q.Eof())
            for (int p = 0; p < q.FieldCount(); ++p) {
                const QString texte = TexteChamp(q.Fields(p));
                for (ui::Control *c : Controls())
                    if (auto *e = dynamic_cast<ui::Edit *>(c); e && c->Name().startsWith(u'X') && c->Tag == p)
                        e->SetText(texte);
            }
        q.Close();
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur sur modif - Bque"_s);
        return;
    }
    PgCtrlBque->SetActivePage(TabSaisie);
}

// A double click on an empty list does nothing, where the button would show the reminder to select
// a row.
void TFrmZBank::NextGrid1DblClick()
{
    if (NextGrid1->RowCount() > 0)
        NxBtnModifierClick();
}

void TFrmZBank::NxBtnSupprimerClick()
{
    const int r = NextGrid1->SelectedRow();
    if (r < 0 || NextGrid1->RowCount() == 0) {
        Ppal.TskMessageBox(0, {}, {}, u"Procédez à une selection de ligne ...\r"_s, u"Remarque..."_s, 64);
        ui::Abort();
    }
    if (Ppal.TskMessageDlgBs(0, {}, {}, u"Voulez-vous supprimer cette banque ?"_s, ui::MsgDlgType::Custom,
                             ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The id is taken from the row before the deletion, because RetourListe rebuilds the grid and
    // the row number then no longer points to the same bank.
    IdSelBque = NextGrid1->Cell(0, r);
    Ecrire(Ppal, u"DELETE FROM TbEtbBque WHERE EtbBq_Id = "_s + QString::number(EntierStrict(IdSelBque)),
           u"La banque n'a pas pu être supprimée."_s);
    RetourListe();
    Ppal.TskMessageBox(0, {}, {}, u"Elément supprimé ...\r"_s, u"Remarque..."_s, 64);
}

// Name, then postal code and town are required; the first check to fail shows its message and
// aborts, so nothing is written and the typed text remains.
void TFrmZBank::BtnValiderCreationClick()
{
    if (XQST_BQ_Nom->Text().trimmed().isEmpty()) {
        Ppal.TskMessageBox(0, {}, {}, u"Indiquez un nom. Merci.\r"_s, u"Remarque..."_s, 64);
        ui::Abort();
    }
    if (XQST_BQ_CP->Text().trimmed().isEmpty() || XQST_BQ_Ville->Text().trimmed().isEmpty()) {
        Ppal.TskMessageBox(0, {}, {}, u"Indiquez la ville et le code postal. Merci.\r"_s, u"Remarque..."_s, 64);
        ui::Abort();
    }
    // Called in both modes, but the number it prepares is used by the insertion alone.
    SelectMaxListeBque();
    if (TypSai == u"INSERT"_s) {
        Ecrire(Ppal, SqlInsertionBanque(EntierStrict(IdMaxListeBque), Valeurs()), kEnregistrementImpossible);
        RetourListe();
    } else if (TypSai == u"UPDATE"_s) {
        // The list keeps its selection while the entry page is in front, so the id is read from it
        // again; with no row selected, the one stored by NxBtnModifierClick serves.
        const int r = NextGrid1->SelectedRow();
        if (r >= 0)
            IdSelBque = NextGrid1->Cell(0, r);
        Ecrire(Ppal, SqlModificationBanque(EntierStrict(IdSelBque), Valeurs()), kEnregistrementImpossible);
        RetourListe();
    }
}

// Joins the four groups in the order bank, branch, account, key. Their maximum lengths of 5, 5, 11
// and 2 give 23 characters when the groups are full; a group left short makes the whole shorter,
// as nothing is padded here.
void TFrmZBank::BtnValidRIBClick()
{
    Ppal.EstValideRIB(BtnValidRIB, XQST_BQ_Rib_Bque->Text().trimmed() + XQST_BQ_Rib_Guichet->Text().trimmed() +
                                       XQST_BQ_Rib_Compte->Text().trimmed() + XQST_BQ_Rib_Cle->Text().trimmed());
}
