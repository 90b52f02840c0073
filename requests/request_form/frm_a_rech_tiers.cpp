/*
 * Lets the user find a customer or supplier and pick one row of a grid. AppliquerRequete must run
 * before the form is shown, because FormShow uses what it stores to set the captions and table and
 * to run a first search; later searches go through ChargtLwClts as well. A double click or the
 * Valider button stores the pick, raises Choisi and closes, while Abandon closes with those fields
 * untouched.
 */
#include "requests/request_form/frm_a_rech_tiers.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/values/field_text.h"
#include "app/core/values/number_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/ui/form_builders.h"
#include "requests/request_form/party_pattern.h"
#include "requests/request_form/search_sql.h"

using namespace Qt::Literals::StringLiterals;

TFrmARechTiers::TFrmARechTiers(TPrincipal &principal) : Principal(principal)
{
    SetCaption(u"Recherche de clients"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(620, 480);
    auto *v = new QVBoxLayout(this);
    v->addLayout(ui::CancelApplyBar(this, {&sSpeedButton1, {u"sSpeedButton1"_s, u"Abandon"_s}},
                                    {&sSpeedButton2, {u"sSpeedButton2"_s, u"Valider"_s}}));

    NxGroupHeader1 = new ui::HeaderPanel(this, u"NxGroupHeader1"_s, u"   RECHERCHE CLIENT"_s);
    auto *h = new QVBoxLayout(NxGroupHeader1);
    LblRechTrs = new ui::Label(NxGroupHeader1, u"LblRechTrs"_s, u"Nom du Client"_s);
    auto *ligne = new QHBoxLayout;
    EdtRechTrs = new ui::Edit(NxGroupHeader1, u"EdtRechTrs"_s);
    BtnFrmRechTiers = new ui::Button(NxGroupHeader1, u"BtnFrmRechTiers"_s, u"Rechercher"_s);
    ligne->addWidget(EdtRechTrs, 1);
    ligne->addWidget(BtnFrmRechTiers);
    h->addWidget(LblRechTrs);
    h->addLayout(ligne);
    v->addWidget(NxGroupHeader1);

    NGListTiers = new ui::Grid(this, u"NGListTiers"_s);
    for (const char *c : {"N° ", "Nom", "C. P.", "Ville"})
        NGListTiers->AddColumn(QString::fromUtf8(c));
    NGListTiers->setColumnWidth(0, 110);
    NGListTiers->setColumnWidth(2, 70);
    NGListTiers->SetColumnAutoSize(1);
    v->addWidget(NGListTiers, 1);

    sSpeedButton1->OnClick = [this] { Close(); };
    sSpeedButton2->OnClick = [this] { NGListTiersDblClick(); };
    NGListTiers->OnDblClick = [this] { NGListTiersDblClick(); };
    BtnFrmRechTiers->OnClick = [this] { ChargtLwClts(EdtRechTrs->Text().trimmed()); };
    // Enter runs the same search as the button. The key arrives by reference and is set to the
    // null character, so the caller no longer sees an Enter to act on.
    EdtRechTrs->OnKeyPress = [this](QChar &k) {
        if (k == u'\r') {
            k = QChar();
            ChargtLwClts(EdtRechTrs->Text().trimmed());
        }
    };
}

void TFrmARechTiers::AppliquerRequete(const TFormRequest &R)
{
    IdTypeTiersTrait = static_cast<TTypeTiers>(R.value(u"IdTypeTiersTrait"_s).toInt());
    IdTypeRc = R.value(u"IdTypeRc"_s, u"1"_s).toInt();
    IdTypeDoc = R.value(u"IdTypeDoc"_s);
    RetourIntgBis = R.value(u"RetourIntgBis"_s);
    EdtRechTrs->SetText(R.value(u"EdtRechTrs"_s));
}

// The table name set here is what ChargtLwClts puts after FROM, so this must run before the first
// search. A side that is neither customers nor suppliers changes nothing.
void TFrmARechTiers::PresentationCreaTiersFrm()
{
    if (IdTypeTiersTrait == sortes_tiers::Clients) {
        IdCTableTiers = u"TbCLT"_s;
        SetCaption(u"Recherche de clients"_s);
        NxGroupHeader1->SetCaption(u"   RECHERCHE CLIENT"_s);
        LblRechTrs->SetCaption(u"Nom du Client"_s);
    } else if (IdTypeTiersTrait == sortes_tiers::Fournisseurs) {
        IdCTableTiers = u"TbFR"_s;
        SetCaption(u"Recherche de fournisseurs"_s);
        NxGroupHeader1->SetCaption(u"   RECHERCHE FOURNISSEUR"_s);
        LblRechTrs->SetCaption(u"Nom du Fournisseur"_s);
    }
}

void TFrmARechTiers::FormShow()
{
    PresentationCreaTiersFrm();
    ChargtLwClts(EdtRechTrs->Text().trimmed());
}

void TFrmARechTiers::ChargtLwClts(const QString &qoa)
{
    NGListTiers->ClearRows();
    const QString motif = MotifDebutTiers(qoa, true);
    QString sql;
    if (IdTypeRc == 2) {
        // DISTINCT merges documents with the same id, name, postcode and town: ten documents of
        // one party give one row, but a party whose town changed between them gives two.
        sql = u"SELECT DISTINCT TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_CP, TbDoc_Ville FROM "_s + IdTypeDoc;
        if (!qoa.isEmpty())
            sql += u" WHERE UPPER(TbDoc_NomIdentifiant) LIKE "_s + motif;
        sql += u" ORDER BY TbDoc_NomIdentifiant"_s;
    } else {
        // The visibility test is there in every case, so the optional filter can be joined with
        // AND. QueDesChiffres decides whether the text is compared with the party's id or its
        // name; the document search above compares the name only.
        sql = u"SELECT TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_CP, TbDCF_Ville FROM "_s + IdCTableTiers +
              u" WHERE TbDCF_Visible = 'Y'"_s;
        if (!qoa.isEmpty())
            sql += (QueDesChiffres(qoa) ? u" AND UPPER(TbDCF_NmIdCltFr) LIKE "_s : u" AND UPPER(TbDCF_Nom) LIKE "_s) +
                   motif;
        sql += u" ORDER BY TbDCF_Nom"_s;
    }
    TKLDQuery &q = *Principal.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.Open();
    // The query is reached through Principal and not owned here, so it is closed on every way out
    // of the reading, exceptions included.
    struct Fermer {
        TKLDQuery &q;
        ~Fermer() { q.Close(); }
    } fermer{q};
    ui::GridUpdate update(*NGListTiers);
    for (q.First(); !q.Eof(); q.Next()) {
        const int r = NGListTiers->AddRow();
        const QString id = TexteChamp(q.Fields(0));
        // Id 0 marks a name with no registered party. NGListTiersDblClick reads this cell back, so
        // ChoixId then holds the replacement text and not a number.
        NGListTiers->SetCell(0, r, id == u"0"_s ? kNonEnregistre : id);
        for (int c = 1; c < 4; ++c)
            NGListTiers->SetCell(c, r, TexteChamp(q.Fields(c)));
    }
    if (NGListTiers->RowCount() > 0)
        NGListTiers->SetSelectedRow(0);
}

void TFrmARechTiers::NGListTiersDblClick()
{
    const int r = NGListTiers->SelectedRow();
    // Without rows or a selection the form stays open and Choisi stays false.
    if (NGListTiers->RowCount() == 0 || r < 0)
        return;
    ChoixId = NGListTiers->Cell(0, r);
    ChoixNom = NGListTiers->Cell(1, r);
    Choisi = true;
    Close();
}
