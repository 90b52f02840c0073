/*
 * Helps write INSERT and UPDATE statements for a table of the open company; the text goes to a
 * memo and is not run here. FormShow lists the tables and CbxTablesChange the fields of the chosen
 * one, both through a read-only connection of the form's own that is closed after each reading.
 * Ecrire then takes the proposed control names or the table's fields, in list order, and passes
 * them with a model to EcrireRequete. The names proposed come in through Proposer and can be set
 * aside, brought back or reordered before that.
 */
#include "tools/frm_ecr_sql.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/access/field.h"
#include "db/access/table.h"

using namespace Qt::Literals::StringLiterals;

// Null until a form is assigned to it, so test it before use.
TFrmEcrSql *FrmEcrSql = nullptr;

namespace {

// Its own name, so that the company's "db" is never the one opened here.
constexpr const char *kNomBase = "dbEcrSql";

// Shown in red by Ecrire when the statement it has just written reports a float or integer value.
const QString kAttention =
    u"- Attention - Présence de Float ou Integer - Contrôler les valeurs ds Ctrls - Trim + Conversions et présences "
    "obligatoires -"_s;

QString Elements(int n) { return QString::number(n) + u" élements."_s; }

} // namespace

// Only builds the widgets; the database is first opened in FormShow. MajCompteurs comes last
// because it reads both lists and writes to both count labels, which CreerListes has to create
// first.
TFrmEcrSql::TFrmEcrSql()
{
    SetCaption(u"Création de requêtes"_s);
    resize(1000, 640);
    setMinimumSize(900, 560);
    auto *layout = new QVBoxLayout(this);

    auto *haut = new QHBoxLayout;
    haut->addWidget(new ui::Label(this, u"LblExploration"_s, u"Exploration des tables de la Bdd"_s));
    CbxTables = new ui::ComboBox(this, u"CbxTables"_s);
    CbxTables->setMinimumContentsLength(24);
    CbxTables->OnChange = [this] { CbxTablesChange(); };
    haut->addWidget(CbxTables);
    haut->addStretch(1);
    layout->addLayout(haut);

    auto *milieu = new QHBoxLayout;
    CreerListes(*milieu);
    CreerRequete(*milieu);
    layout->addLayout(milieu, 1);

    LblAttention = new ui::Label(this, u"LblAttention"_s, kAttention);
    LblAttention->setStyleSheet(u"color: #b00000; font-weight: bold;"_s);
    LblAttention->setWordWrap(true);
    LblAttention->hide();
    layout->addWidget(LblAttention);
    MemoRq = new ui::Memo(this, u"MemoRq"_s);
    layout->addWidget(MemoRq, 1);
    MajCompteurs();
}

// The proposed, excluded and field lists, and the buttons that move names
// between them.
void TFrmEcrSql::CreerListes(QHBoxLayout &Milieu)
{
    auto *listes = new QGridLayout;
    listes->addWidget(new ui::Label(this, u"LblProposes"_s, u"Proposés (contrôles)"_s), 0, 0);
    LstProposes = new ui::ListBox(this, u"LstProposes"_s);
    listes->addWidget(LstProposes, 1, 0);
    LblNbProposes = new ui::Label(this, u"LblNbProposes"_s);
    listes->addWidget(LblNbProposes, 2, 0);

    auto *deplacer = new QVBoxLayout;
    BtnRetirer = new ui::Button(this, u"BtnRetirer"_s, u">> (retirer)"_s);
    BtnAjouter = new ui::Button(this, u"BtnAjouter"_s, u"<< (ajouter)"_s);
    BtnMonter = new ui::Button(this, u"BtnMonter"_s, u"^"_s);
    BtnDescendre = new ui::Button(this, u"BtnDescendre"_s, u"v"_s);
    // These act on the selected name only and do nothing without a selection.
    BtnRetirer->OnClick = [this] { BtnRetirerClick(); };
    BtnAjouter->OnClick = [this] { BtnAjouterClick(); };
    BtnMonter->OnClick = [this] { BtnMonterClick(); };
    BtnDescendre->OnClick = [this] { BtnDescendreClick(); };
    deplacer->addStretch(1);
    for (ui::Button *b : {BtnRetirer, BtnAjouter, BtnMonter, BtnDescendre})
        deplacer->addWidget(b);
    deplacer->addStretch(1);
    listes->addLayout(deplacer, 1, 1);

    listes->addWidget(new ui::Label(this, u"LblExclus"_s, u"En Attente (exclus)"_s), 0, 2);
    LstExclus = new ui::ListBox(this, u"LstExclus"_s);
    listes->addWidget(LstExclus, 1, 2);
    listes->addWidget(new ui::Label(this, u"LblChamps"_s, u"Champs de la table"_s), 0, 3);
    LstChamps = new ui::ListBox(this, u"LstChamps"_s);
    LstChamps->setMinimumWidth(210);
    listes->addWidget(LstChamps, 1, 3);
    LblNbChamps = new ui::Label(this, u"LblNbChamps"_s);
    listes->addWidget(LblNbChamps, 2, 3);
    // The lists take three parts of the width against two for the column added by CreerRequete.
    Milieu.addLayout(listes, 3);
}

// The kind of statement, the naming aid and the writing buttons.
void TFrmEcrSql::CreerRequete(QHBoxLayout &Milieu)
{
    auto *droite = new QVBoxLayout;
    auto *type = new ui::GroupBox(this, u"GrpTypeRq"_s, u"Type Rq"_s);
    auto *t = new QHBoxLayout(type);
    // Neither kind is checked at the start, so the user must choose one before Ecrire writes
    // anything.
    RbtInsert = new ui::RadioButton(type, u"RbtInsert"_s, u"INSERT"_s);
    RbtUpdate = new ui::RadioButton(type, u"RbtUpdate"_s, u"UPDATE"_s);
    t->addWidget(RbtInsert);
    t->addWidget(RbtUpdate);
    t->addStretch(1);
    droite->addWidget(type);

    auto *nommage = new ui::GroupBox(this, u"GrpNommage"_s, u"Nommage ctrls"_s);
    auto *n = new QVBoxLayout(nommage);
    n->addWidget(new ui::Label(nommage, u"LblEx"_s, u"Ex: XQSC"_s));
    n->addWidget(new ui::Label(nommage, u"LblAideX"_s, u"X - Contrôle bdd ; QS - QuotedStr ; C- Caption (provient d'un lbl)"_s));
    n->addWidget(new ui::Label(nommage, u"LblAideXFVL"_s,
                               u"XFVL : Provient d'un label et la valeur doit être validé, trim et formatée"_s));
    droite->addWidget(nommage);
    droite->addWidget(new ui::Label(this, u"LblAideQS"_s, u"QS >   QuotedString - Trim ds rq Sql"_s));
    droite->addWidget(new ui::Label(this, u"LblAideFV"_s,
                                    u"FV  > Float ou Integer (la valeur doit être\n          formatée, validée et "
                                    "Trim)\nRqe > 3,50 deviendra 3,5 dans la base"_s));

    auto *boutons = new QGridLayout;
    BtnConversion = new ui::Button(this, u"BtnConversion"_s, u"Conversion"_s);
    BtnM = new ui::Button(this, u"BtnM"_s, u"M"_s);
    BtnSemi = new ui::Button(this, u"BtnSemi"_s, u"I <> U SEMI"_s);
    BtnVide = new ui::Button(this, u"BtnVide"_s, u"I<>U VIDE"_s);
    BtnCplt = new ui::Button(this, u"BtnCplt"_s, u"I <> U CPLT"_s);
    BtnConversion->OnClick = [this] { BtnConversionClick(); };
    BtnM->OnClick = [this] { BtnMClick(); };
    BtnSemi->OnClick = [this] { BtnSemiClick(); };
    BtnVide->OnClick = [this] { BtnVideClick(); };
    BtnCplt->OnClick = [this] { BtnCpltClick(); };
    boutons->addWidget(BtnConversion, 0, 0);
    boutons->addWidget(BtnM, 0, 1);
    boutons->addWidget(BtnSemi, 1, 0);
    boutons->addWidget(BtnVide, 1, 1);
    boutons->addWidget(BtnCplt, 2, 0);
    droite->addLayout(boutons);
    droite->addStretch(1);
    Milieu.addLayout(droite, 2);
}

// Defaulted here, where database.h is included, since deleting the connection held by FBase needs
// its full type.
TFrmEcrSql::~TFrmEcrSql() = default;

// Gives the form's own connection, made on first use and set to the file the main window has open.
// It is returned without being opened; the callers see to its closing.
TKLDDatabase &TFrmEcrSql::Base()
{
    if (!FBase)
        FBase = std::make_unique<TKLDDatabase>(nullptr, kNomBase);
    const std::string fichier = Principal->KLDDatabase1->DatabaseFileName();
    // The user may have opened another company since the last call. The connection is then closed
    // before it is given the new file, so that it does not go on reading the former one.
    if (FBase->DatabaseFileName() != fichier) {
        FBase->Close();
        FBase->SetDatabaseFileName(fichier);
    }
    // TKLDTable finds its database by this name, so it must be in place before CbxTablesChange
    // opens a table.
    FBase->SetDatabaseName(kNomBase);
    FBase->SetReadOnly(true);
    return *FBase;
}

// Replaces the proposed names and leaves the excluded ones alone: a name set aside earlier stays
// in LstExclus.
void TFrmEcrSql::Proposer(const QStringList &Noms)
{
    LstProposes->Clear();
    for (const QString &nom : Noms)
        LstProposes->AddItem(nom);
    MajCompteurs();
}

void TFrmEcrSql::FormShow()
{
    CbxTables->Clear();
    TKLDDatabase &base = Base();
    base.Open();
    for (const std::string &table : base.GetTablesList())
        CbxTables->AddItem(QString::fromStdString(table));
    // Closed as soon as the names are in the combo box, so the form does not hold the company's
    // file while it waits.
    base.Close();
    MajCompteurs();
    // No table is chosen on opening; Ecrire asks for one as long as this text is empty.
    CbxTables->SetText(QString());
    LblAttention->hide();
}

void TFrmEcrSql::CbxTablesChange()
{
    // Also when the table cannot be opened: the counter is refreshed and the
    // file let go.
    struct Fin {
        TFrmEcrSql *f;
        TKLDDatabase &base;
        ~Fin()
        {
            base.Close();
            f->MajCompteurs();
        }
    } fin{this, Base()};
    // Declared after fin and so destroyed before it, also when Open throws: the table is gone by
    // the time the database is closed.
    TKLDTable table;
    table.SetDatabaseName(kNomBase);
    table.SetReadOnly(true);
    table.SetTableName(CbxTables->Text().toStdString());
    table.Open();
    // The names are gathered first and LstChamps is emptied only afterwards, so a table that fails
    // to open leaves the list as it was.
    QStringList champs;
    for (int i = 0; i < table.FieldCount(); ++i)
        champs << QString::fromStdString(table.Fields(i).FieldName());
    table.Close();
    LstChamps->Clear();
    for (const QString &champ : champs)
        LstChamps->AddItem(champ);
}

void TFrmEcrSql::Ecrire(SourceNoms Source)
{
    // Hidden before the checks, so that a warning about an earlier statement does not remain when
    // this one stops at a message.
    LblAttention->hide();
    const TypeRequete type = RbtInsert->Checked()   ? TypeRequete::Insert
                             : RbtUpdate->Checked() ? TypeRequete::Update
                                                    : TypeRequete::Aucun;
    if (type == TypeRequete::Aucun) {
        ui::ShowMessage(u"Sélectionner un type de requête."_s);
        return;
    }
    const QString table = CbxTables->Text();
    if (table.isEmpty()) {
        ui::ShowMessage(u"Sélectionner la table concernée."_s);
        return;
    }
    // The order of the list is the order in which the names reach the statement, which is why the
    // proposed names can be moved up and down.
    const QStringList noms = Lignes(Source == SourceNoms::Controles ? *LstProposes : *LstChamps);
    // The model depends on the kind of statement and on the number of names. When it cannot be
    // had, its error is shown and the memo keeps its former text.
    const TModele modele = LireModele(Principal->DossChemAppliLoc + Principal->DossParent, type, noms.size());
    if (!modele.Erreur.isEmpty()) {
        ui::ShowMessage(modele.Erreur, ui::DialogIcon::Warning);
        return;
    }
    const TRequeteEcrite rq = EcrireRequete(modele.Texte, type, Source, noms, table);
    LblAttention->setVisible(rq.FloatOuEntier);
    // For an update built from control names, the condition is left to the user; this reminds them
    // to fill in the field of the WHERE clause before using the text.
    if (Source == SourceNoms::Controles && type == TypeRequete::Update)
        ui::ShowMessage(u" - Rq Update: Renseigner le chp - Clause WHERE - "_s);
    MemoRq->SetText(rq.Texte);
}

// Works from the table's fields alone, so it needs no kind of statement, and it replaces whatever
// the memo held.
void TFrmEcrSql::BtnMClick() { MemoRq->SetText(NomsEditsDesChamps(Lignes(*LstChamps))); }

void TFrmEcrSql::BtnRetirerClick()
{
    const int i = LstProposes->ItemIndex();
    if (i < 0)
        return;
    // The text is copied before the item is deleted. takeItem hands the item over to the caller,
    // so without the delete it would leak.
    LstExclus->AddItem(LstProposes->Item(i));
    delete LstProposes->takeItem(i);
    MajCompteurs();
}

void TFrmEcrSql::BtnAjouterClick()
{
    const int i = LstExclus->ItemIndex();
    if (i < 0)
        return;
    // The name comes back at the end, not at its former place: with A, B, C, removing A and adding
    // it again gives B, C, A.
    LstProposes->AddItem(LstExclus->Item(i));
    delete LstExclus->takeItem(i);
    MajCompteurs();
}

// Moves the selected proposed name by Pas places and does nothing at either end of the list. The
// test on i is needed as well: with no selection i is -1, and a step of 1 would give 0, a valid
// place.
void TFrmEcrSql::Deplacer(int Pas)
{
    const int i = LstProposes->ItemIndex();
    const int j = i + Pas;
    if (i < 0 || j < 0 || j >= LstProposes->Count())
        return;
    // The item is taken out before it is put back, so j counts in the shortened list. Of three
    // names, moving the second down gives j = 2, which is then the end of the two left.
    LstProposes->insertItem(j, LstProposes->takeItem(i));
    // The selection follows the name, so that repeated clicks keep moving the same one.
    LstProposes->SetItemIndex(j);
}

// To be called after each change in the number of proposed names or fields; the excluded list has
// no counter.
void TFrmEcrSql::MajCompteurs()
{
    LblNbProposes->SetCaption(Elements(LstProposes->Count()));
    LblNbChamps->SetCaption(Elements(LstChamps->Count()));
}

// Copies the items in the order shown, so the caller's list no longer depends on the widget.
QStringList TFrmEcrSql::Lignes(const ui::ListBox &List)
{
    QStringList lignes;
    lignes.reserve(List.Count());
    for (int i = 0; i < List.Count(); ++i)
        lignes << List.Item(i);
    return lignes;
}
