/*
 * Checks how document models are saved, modified, opened in the editor and used to start an
 * invoice. A model is one row of TbListModDoc plus lines in TbModelComFr whose TbLg_IdModele holds
 * that row's IdRef. The first tests call the save functions directly on filled structures; the
 * later ones drive the real forms. For a form, a callback is registered with host.OnForm before
 * the call or click that opens it, and nested callbacks follow nested dialogs. Results are then
 * read back from the tables as text, so stored values, nulls and row order are compared together.
 */
#include <QDir>
#include <QTest>

#include "app/principal/commands.h"
#include "app/principal/registry_store.h"
#include "documents/document_kinds.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/frm_gest_mod.h"
#include "documents/frm_mod_doc.h"
#include "documents/save/document_save.h"
#include "documents/save/model_save.h"
#include "db/query/query.h"
#include "tests/documents/editor_entry.h"
#include "tests/documents/header_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Kind n sits at index n - 1 of ModVsblDoc. Eight flags start at Y and the sixth blank, so the
// pattern shows which flags are cleared and which are left alone. For a quote the result is
// 001000101: kind 3 is offered, 7 and 9 stay at Y, and 6 stays blank instead of being forced on. A
// purchase invoice matches no flag of its own, which leaves just 7 and 9.
TEST(ModelFromDocument, OfferedForTheDocumentsKindAlone)
{
    const struct {
        TSorteDoc Sorte;
        QString Oui; // the kinds offered afterwards, 1 to 9
    } cas[] = {{sortes::Devis, u"001000101"_s},
               {sortes::Reappro, u"000000111"_s},
               {sortes::Facture, u"100000101"_s},
               {sortes::FactureAchat, u"000000101"_s}};
    for (const auto &c : cas) {
        TModeleSaisi m;
        // The surrounding spaces are there to show that the name is trimmed by the same call.
        m.Nom = u"  Devis type "_s;
        for (QString &v : m.ModVsblDoc)
            v = u"Y"_s;
        m.ModVsblDoc[5].clear(); // kinds 6, 7 and 9 keep what they had
        RensTypeDocPourModele(m, c.Sorte, u"TTC"_s);
        QString oui;
        for (const QString &v : m.ModVsblDoc)
            oui += v == u"Y"_s ? u'1' : u'0';
        // Streaming the kind names the failing case, since the loop runs four of them through one
        // expectation.
        EXPECT_EQ(oui, c.Oui) << c.Sorte;
        EXPECT_EQ(m.ModNomModele, u"Devis type"_s);
        EXPECT_EQ(m.ModPosHtTtc, u"TTC"_s);
    }
}

// Fixture for the tests that need the database and the forms. It builds grid rows and stored lines
// with the same amounts, 80 per line, so expected totals are easy to work out: two lines give
// 160,00.
class ModelsTest : public HeaderTest {
protected:
    void SetUp() override
    {
        HeaderTest::SetUp();
        // Emptied after the base set-up, so that the tests can count on a first model id of 1 and
        // on document tables whose count stays 0 when nothing but a model is written.
        for (const char16_t *t : {u"TbListModDoc", u"TbModelComFr", u"TbFre", u"TbLgFr", u"TbDev", u"TbLgDev", u"TbLW"})
            Exec(u"DELETE FROM "_s + QString::fromUtf16(t));
    }
    void TearDown() override
    {
        // Problems noted by the host during the test become a failure here, with their texts
        // joined in the message.
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
        // The openers are reached through a shared instance, so these two names are removed before
        // the next test begins.
        TFormOpeners::Instance().Unregister(u"TFmGestMod"_s);
        TFormOpeners::Instance().Unregister(u"TFmModDoc"_s);
        HeaderTest::TearDown();
    }
    // Opens the editor on a model, as the model page does.
    static void OuvrirModele(const modeles::TDemandeModele &D)
    {
        auto f = ui::Form::Create<TListFact>();
        f->OuvrirModele(D);
        f->ShowModal();
    }
    // Builds a complete grid row as text, with decimal commas as the grid shows them. Columns not
    // set below stay empty. Cle is the line's key, left empty for a line that has not been stored
    // yet.
    static QStringList Ligne(int Serie, const QString &Designation, const QString &Cle = {})
    {
        QStringList l;
        // The list needs its full length first, because the assignments below write by column
        // index and QStringList does not grow on such access.
        for (int c = 0; c < TListFact::NbColonnes; ++c)
            l << QString();
        l[TListFact::ColNmIdLgDoc] = Cle;
        l[TListFact::ColNmIdDoc] = u"0"_s;
        l[TListFact::ColLibre] = u"2"_s;
        l[TListFact::ColPositionSerie] = QString::number(Serie);
        l[TListFact::ColPositionTypLgn] = u"P"_s;
        l[TListFact::ColDesignation] = Designation;
        l[TListFact::ColQte] = u"1,00"_s;
        l[TListFact::ColTotalHt] = u"80,00"_s;
        l[TListFact::ColCodeTva] = u"1"_s;
        l[TListFact::ColAnnee] = u"2013"_s;
        l[TListFact::ColTvaNmTb] = u"TbTva002"_s;
        return l;
    }
    // A row typed into the editor's grid, as the line dialog leaves it.
    static void Saisir(TListFact &f, const QStringList &L)
    {
        const int r = f.NextGrid1->AddRow();
        // value(c) gives an empty string past the end of the list, so a shorter row would still
        // fill each column.
        for (int c = 0; c < TListFact::NbColonnes; ++c)
            f.NextGrid1->SetCell(c, r, L.value(c));
    }
    // Stores a model line directly, without SauverModele. Document 99 and third party 7 are
    // deliberately not zero, so a test can see the editor reset them. Designation is placed
    // between quotes as it stands, so it must contain no apostrophe.
    void LigneModele(int Cle, int Modele, int Serie, const QString &Designation)
    {
        // Each arg() fills the lowest place marker still left, so the chain must follow the
        // numbering and not the parameter order: key, series, designation, then model.
        Exec(u"INSERT INTO TbModelComFr (TbLg_NmIdLgDoc, TbLg_NmIdDoc, TbLg_NmIdCltFeur, TbLg_Libre, "
             u"TbLg_Position_Serie, TbLg_Position_TypLgn, TbLg_Designation, TbLg_Qte, TbLg_Total_HT, TbLg_Code_Tva, "
             u"TbLg_IdModele, TbLg_Annee, TbLg_Tva_NmTb) VALUES (%1, 99, 7, 2, %2, 'P', '%3', 1, 80, 1, %4, 2013, "
             u"'TbTva002')"_s.arg(Cle)
                 .arg(Serie)
                 .arg(Designation)
                 .arg(Modele));
    }
    // Every row of Sql, its values joined by "|" (a null is empty).
    QStringList Rangs(const QString &Sql)
    {
        // This query belongs to principal and is shared, hence it is closed before its text is
        // replaced and again once the rows are read.
        TKLDQuery &q = *principal.qQuery4;
        q.Close();
        q.SetSQLText(Sql.toStdString());
        q.Open();
        QStringList rangs;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList v;
            // A null and an empty string look the same in the result. For example "a||b" says that
            // the middle column holds no text, not which of the two it is.
            for (int c = 0; c < q.FieldCount(); ++c)
                v << (q.Fields(c).IsNull() ? QString() : QString::fromStdString(q.Fields(c).AsString()));
            rangs << v.join(u'|');
        }
        q.Close();
        return rangs;
    }
    // A model to be created, type C, offered for kind 1 and explicitly not for kind 3, with prices
    // before tax. Tests change the name only, including its spaces.
    static TModeleSaisi Nouveau(const QString &Nom)
    {
        TModeleSaisi m;
        m.ModG = u"Y"_s;
        m.IdTypeCreaModele = u"C"_s;
        m.Nom = Nom;
        m.ModVsblDoc[0] = u"Y"_s;
        m.ModVsblDoc[2] = u"N"_s;
        m.ModPosHtTtc = u"HT"_s;
        return m;
    }
};

TEST_F(ModelsTest, NewModelsTakeTheNextIdAndTheirLinesKeysOfTheirOwn)
{
    TDocumentSaisi d;
    // The lines arrive with keys 1 and 2, as if taken from a stored document. They are not reused:
    // the first save stores them under 2 and 3, the second under 4 and 5.
    d.Lignes = {Ligne(1, u"Révision"_s, u"1"_s), Ligne(2, u"Main-d'œuvre"_s, u"2"_s)};
    TModeleSaisi m = Nouveau(u" Entretien "_s);
    ASSERT_TRUE(SauverModele(principal, m, d));
    // The new id is written back into the structure passed in, so the caller knows which row was
    // created.
    EXPECT_EQ(m.IdCreaModele, u"1"_s);
    EXPECT_EQ(Rangs(u"SELECT IdRef, Designation, Visible, ValeurB, ValInt, VsblDoc1, VsblDoc3, InfosPrixLgnHtTtc "
                    u"FROM TbListModDoc"_s),
              QStringList{u"1|Entretien|Y|1|1|Y|N|HT"_s});

    // The next is the highest plus 1 even when lower ids are free, and a
    // line key already taken by another model is not taken again.
    Exec(u"UPDATE TbListModDoc SET IdRef = 5"_s);
    // The lines are moved to id 5 along with their row, to keep the first model whole before the
    // second is added.
    Exec(u"UPDATE TbModelComFr SET TbLg_IdModele = 5"_s);
    m = Nouveau(u"Location"_s);
    ASSERT_TRUE(SauverModele(principal, m, d));
    EXPECT_EQ(m.IdCreaModele, u"6"_s);
    EXPECT_EQ(Rangs(u"SELECT TbLg_NmIdLgDoc, TbLg_IdModele, TbLg_Annee FROM TbModelComFr ORDER BY TbLg_NmIdLgDoc"_s),
              (QStringList{u"2|5|2013"_s, u"3|5|2013"_s, u"4|6|2013"_s, u"5|6|2013"_s}));
    // Saving a model on its own must leave the invoice table untouched.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbFre"_s), QStringList{u"0"_s});

    // An empty grid is refused like an empty document.
    d.Lignes.clear();
    EXPECT_FALSE(SauverModele(principal, m, d));
    EXPECT_TRUE(Textes().last().startsWith(u"Un document doit obligatoirement contenir une ligne"_s));
}

// A modification rewrites the name and the flags, so ValeurB, ValInt and VsblDoc1, not given here,
// end up empty. The price basis is the exception: HT is asked for but the stored TTC remains.
TEST_F(ModelsTest, ModifyingRewritesTheRowKeepsItsBasisAndReplacesOnlyItsLines)
{
    Exec(u"INSERT INTO TbListModDoc (IdRef, Designation, Visible, ValeurB, ValInt, VsblDoc1, InfosPrixLgnHtTtc) "
         u"VALUES (1, 'Location', 'Y', 1, 1, 'Y', 'TTC')"_s);
    LigneModele(10, 1, 1, u"a"_s);
    LigneModele(11, 1, 2, u"b"_s);
    LigneModele(12, 2, 1, u"autre modèle"_s);
    TModeleSaisi m;
    m.ModG = u"Y"_s;
    m.IdTypeCreaModele = u"M"_s;
    m.ModIdRefModeleUpdt = u"1"_s;
    // The apostrophe checks that the name reaches the table intact despite the SQL quoting.
    m.Nom = u"Location d'été"_s;
    m.ModVsblDoc[2] = u"Y"_s;
    m.ModPosHtTtc = u"HT"_s;
    // Keys of the model's lines before the change. Rows 10 and 11 are gone afterwards, even though
    // the grid still carries 11, whose line comes back as 13, one above the highest key. Row 12
    // belongs to model 2 and must survive.
    m.FresModif = {u"10"_s, u"11"_s};
    TDocumentSaisi d;
    d.Lignes = {Ligne(1, u"b"_s, u"11"_s)};
    ASSERT_TRUE(SauverModele(principal, m, d));
    EXPECT_EQ(Rangs(u"SELECT Designation, ValeurB, ValInt, VsblDoc1, VsblDoc3, InfosPrixLgnHtTtc FROM TbListModDoc"_s),
              QStringList{u"Location d'été||||Y|TTC"_s});
    EXPECT_EQ(Rangs(u"SELECT TbLg_NmIdLgDoc, TbLg_IdModele, TbLg_Designation FROM TbModelComFr ORDER BY "
                    u"TbLg_NmIdLgDoc"_s),
              (QStringList{u"12|2|autre modèle"_s, u"13|1|b"_s}));
}

TEST_F(ModelsTest, AModelKeptFromADocumentIsWrittenWithItOrNotAtAll)
{
    const TDocumentKind *k = DocumentKind(sortes::Devis);
    TDocumentSaisi d;
    d.Remise.Sorte = sortes::Devis;
    d.Remise.IdNumDoc = u"7"_s;
    d.Remise.LblIdCltFr = u"5"_s;
    d.Remise.IdTypeAction = u"C"_s;
    d.Remise.IdWTableDoc = k->HeaderTable;
    d.Remise.IdWTableLnDoc = k->LinesTable;
    // Becomes the price basis of the model too: m sets none, and TTC is expected in its row.
    d.Remise.IdSelectTva = u"TTC"_s;
    d.Remise.LgDateDocStd = u"02/03/2026"_s;
    d.Remise.LgDateDocIso = d.Remise.LgDateEchIso = u"2026-03-02"_s;
    d.LblTotHT = d.LblTotTva = d.LblTotTtc = u"0,00"_s;
    d.Remise.IdNomTableTva = u"TbTva002"_s;
    d.Lignes = {Ligne(1, u"Pose"_s)};
    TModeleSaisi m;
    m.IdTypeCreaModele = u"C"_s;
    m.Nom = u"Devis type"_s;
    // Kinds 1 and 5 are ticked on purpose. The document is a quote, so saving must clear both and
    // offer kind 3 instead.
    m.ModVsblDoc[0] = m.ModVsblDoc[4] = u"Y"_s;
    d.Modele = m;
    // The document fails after the model was written: neither stays.
    TDocumentSaisi rate = d;
    // A header table that does not exist makes the save throw. Working on a copy leaves d as it
    // was for the successful save below, which then gets id 1 because no model row remained.
    rate.Remise.IdWTableDoc = u"TbInconnue"_s;
    EXPECT_ANY_THROW(SauverDocument(principal, rate, [](int) {}));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbListModDoc"_s), QStringList{u"0"_s});
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbModelComFr"_s), QStringList{u"0"_s});

    ASSERT_EQ(SauverDocument(principal, d, [](int) {}), TIssueSauvegarde::Enregistre);
    EXPECT_EQ(d.Modele->IdCreaModele, u"1"_s);
    EXPECT_EQ(Rangs(u"SELECT Designation, VsblDoc1, VsblDoc2, VsblDoc3, VsblDoc4, VsblDoc5, VsblDoc8, "
                    u"InfosPrixLgnHtTtc FROM TbListModDoc"_s),
              QStringList{u"Devis type|||Y||||TTC"_s});
    EXPECT_EQ(Rangs(u"SELECT TbLg_Designation, TbLg_IdModele FROM TbModelComFr"_s), QStringList{u"Pose|1"_s});
    // The header step of a quote offers it.
    EXPECT_EQ(Values(u"SELECT IdRef FROM TbListModDoc WHERE (Visible = 'Y' OR Visible IS NULL) AND VsblDoc3 = 'Y'"_s),
              QStringList{u"1"_s});
    // The quote's own line carries model 0: it is a separate row, not tied to the model created
    // from it.
    EXPECT_EQ(Rangs(u"SELECT TbLg_Designation, TbLg_IdModele FROM TbLgDev"_s),
              QStringList{u"Pose|0"_s});
}

TEST_F(ModelsTest, TheEditorModifiesAModelAndWritesNoDocument)
{
    Exec(u"INSERT INTO TbListModDoc (IdRef, Designation, Visible, VsblDoc1, InfosPrixLgnHtTtc) "
         u"VALUES (1, 'Location', 'Y', 'Y', 'HT')"_s);
    // Inserted in reverse, so that finding "premier" in the first grid row proves the lines are
    // read by series and not by insertion.
    LigneModele(11, 1, 2, u"second"_s);
    LigneModele(10, 1, 1, u"premier"_s);
    modeles::TDemandeModele dm;
    dm.Nouveau = false;
    dm.IdRef = u"1"_s;
    dm.Nom = u"Location"_s;
    dm.Factures = true;
    dm.NomTableTva = u"TbTva002"_s;
    // Expectations inside a callback count for nothing if the form never opens; this flag, checked
    // after the call, catches that case.
    bool vu = false;
    host.OnForm<TListFact>([&](TListFact &f) {
        vu = true;
        EXPECT_EQ(f.windowTitle(), u"Modification d'un modèle de document"_s);
        EXPECT_EQ(f.GroupHeadLF->Caption(), u"MODIFICATION D'UN MODELE DE DOCUMENT"_s);
        EXPECT_EQ(f.NxHeaderPanel1->Caption(), QString(32, u' ') + u">   Total Document   <"_s);
        EXPECT_EQ(f.EdtListFactNmMod->Text(), u"Location"_s);
        EXPECT_TRUE(f.EdtListFactNmMod->isVisible());
        for (QWidget *w : std::initializer_list<QWidget *>{f.LblTxtTiersPanHt, f.LblNumDoc, f.IdNumDoc, f.LblDate,
                                                           f.BtnCreerModele, f.BtnListFactAnnulModele})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        ASSERT_EQ(f.NextGrid1->RowCount(), 2);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColDesignation, 0), u"premier"_s);
        // The stored line says document 99 and third party 7, but a model's lines belong to
        // neither, so both columns read 0 in the editor.
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColNmIdDoc, 1), u"0"_s);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColNmIdCltFeur, 1), u"0"_s);
        // The editor remembers the keys it loaded, which are the ones replaced on saving. The
        // three lines are therefore stored anew as 12, 13 and 14 rather than updated in place.
        EXPECT_EQ(f.FresModif, (QStringList{u"10"_s, u"11"_s}));
        EXPECT_EQ(f.LblTotHT->Caption(), u"160,00"_s);
        // Goes straight into the grid, in place of the line dialog, after the total has been
        // checked on the two loaded lines.
        Saisir(f, Ligne(3, u"troisième"_s));
        QTest::mouseClick(f.BtnValiderTerminer, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    OuvrirModele(dm);
    EXPECT_TRUE(vu);
    EXPECT_EQ(Rangs(u"SELECT TbLg_NmIdLgDoc, TbLg_Designation FROM TbModelComFr WHERE TbLg_IdModele = 1 ORDER BY "
                    u"TbLg_NmIdLgDoc"_s),
              (QStringList{u"12|premier"_s, u"13|second"_s, u"14|troisième"_s}));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbLgFr"_s), QStringList{u"0"_s});
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbFre"_s), QStringList{u"0"_s});
}

TEST_F(ModelsTest, ANewModelWithoutSeriesTableShowsNoTotals)
{
    modeles::TDemandeModele dm;
    // Nouveau is left at its default here, and the editor opens in creation with type C.
    dm.Nom = u"Sans table"_s;
    dm.Devis = true;
    dm.NomTableTva = u"TbTvaXXX"_s;
    host.OnForm<TListFact>([&](TListFact &f) {
        EXPECT_EQ(f.windowTitle(), u"Création de modèles de documents"_s);
        EXPECT_EQ(f.GroupHeadLF->Caption(), u"CREATION D'UN MODELE DE DOCUMENT"_s);
        EXPECT_EQ(f.IdTypeCreaModele, u"C"_s);
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
        EXPECT_EQ(f.LblTotTtc->Caption(), u"0,00"_s);
        f.Close();
    });
    OuvrirModele(dm);
}

TEST_F(ModelsTest, NamingAModelFromANewDocument)
{
    TRemiseEditeur r;
    r.IdNumDoc = u"42"_s;
    r.Sorte = sortes::Devis;
    r.IdTypeAction = u"C"_s;
    r.IdSelectTva = u"HT"_s;
    r.IdNomTableTva = u"TbTva002"_s;
    host.OnForm<TListFact>([&](TListFact &f) {
        EXPECT_TRUE(f.BtnCreerModele->isVisible());
        EXPECT_TRUE(f.BtnCreerModele->isEnabled());
        EXPECT_FALSE(f.EdtListFactNmMod->isVisible());
        // Registered from within the editor's callback, ahead of the click that opens the naming
        // dialog.
        host.OnForm<TFmModDoc>([&](TFmModDoc &m) {
            EXPECT_EQ(m.windowTitle(), u"Création de modèle de document"_s);
            // Confirming without a name keeps the dialog open and gives one message; the same
            // dialog then accepts the typed name.
            QTest::mouseClick(m.BtnOkModele, Qt::LeftButton);
            EXPECT_TRUE(m.isVisible());
            ui::TypeText(m.EdtNomModele, u" Devis type "_s);
            QTest::mouseClick(m.BtnValider, Qt::LeftButton);
            EXPECT_FALSE(m.isVisible());
        });
        QTest::mouseClick(f.BtnCreerModele, Qt::LeftButton);
        EXPECT_EQ(f.EdtListFactNmMod->Text(), u"Devis type"_s);
        EXPECT_EQ(f.LblListFactNmMod->Caption(), u"Modèle en création"_s);
        EXPECT_EQ(f.IdTypeCreaModele, u"C"_s);
        EXPECT_TRUE(f.EdtListFactNmMod->isVisible());
        EXPECT_TRUE(f.BtnListFactAnnulModele->isVisible());
        EXPECT_FALSE(f.BtnCreerModele->isVisible());
        EXPECT_FALSE(f.ModeleSaisi().Nom.isEmpty());
        // Dropping the model hides its name again while the document stays open.
        QTest::mouseClick(f.BtnListFactAnnulModele, Qt::LeftButton);
        EXPECT_FALSE(f.EdtListFactNmMod->isVisible());
        f.Close();
    });
    OuvrirEditeur(r);
    // Compared as a whole list, so any further message during the test would fail it as well.
    EXPECT_EQ(Textes(), QStringList{u"Saisir un nom de modèle ou abandonner.\r"_s});
}

// From the menu to the model, then an invoice started from it.
TEST_F(ModelsTest, FromTheManagerToAnInvoiceStartedFromTheModel)
{
    Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva002"_s);
    EcritRegistreDoss(u"Doss_GererChgtTxTvaYN"_s, u"N"_s);
    host.OnForm<TFmGestMod>([&](TFmGestMod &g) {
        QTest::mouseClick(g.NxBtnListeCreer, Qt::LeftButton);
        ui::TypeText(g.EdtNomModele, u"Entretien annuel"_s);
        g.ChkFactures->SetChecked(true);
        host.OnForm<TListFact>([&](TListFact &f) {
            EXPECT_EQ(f.ModG, u"Y"_s);
            Saisir(f, Ligne(1, u"Révision"_s));
            Saisir(f, Ligne(2, u"Main-d'œuvre"_s));
            ASSERT_TRUE(f.LW_Vers_TBProv(0));
            QTest::mouseClick(f.BtnValiderTerminer, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        });
        QTest::mouseClick(g.NxBtnCreationContinuer, Qt::LeftButton);
        // Once the editor is closed, the manager is back on its list page, already showing the new
        // model.
        EXPECT_EQ(g.PageControl1->ActivePage(), g.TabListe);
        ASSERT_EQ(g.NGListeMods->RowCount(), 1);
        EXPECT_EQ(g.NGListeMods->Cell(1, 0), u"Entretien annuel"_s);
        g.Close();
    });
    ExecuterCommande(principal, u"Mn1_2bGestionModelesClick"_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbFre"_s), QStringList{u"0"_s});
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbLgFr"_s), QStringList{u"0"_s});
    const QString id = Values(u"SELECT IdRef FROM TbListModDoc"_s).value(0);
    EXPECT_EQ(id, u"1"_s);

    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        // Item 0 is not a model, so the first stored model is item 1.
        ASSERT_EQ(h.CbxChoixModele->Count(), 2);
        EXPECT_EQ(h.CbxChoixModele->Item(1), u"Entretien annuel"_s);
        ChoisirClientEtDater(h, u"Boulangerie Martin"_s);
        h.CbxChoixModele->SetItemIndex(1);
        // The test calls the change handler itself after setting the index. The editor opens
        // later, on the button click, which is why its callback can still be registered below.
        h.CbxChoixModeleChange();
        host.OnForm<TListFact>([&](TListFact &f) {
            ASSERT_EQ(f.NextGrid1->RowCount(), 2);
            for (int r = 0; r < 2; ++r) {
                // Lines copied from the model take the number of the new invoice and the client
                // chosen in the header, 5, instead of the zeros they have when the model itself is
                // edited.
                EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColNmIdDoc, r), f.IdNumDoc->Caption());
                EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColNmIdCltFeur, r), u"5"_s);
            }
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColDesignation, 1), u"Main-d'œuvre"_s);
            EXPECT_EQ(f.LblTotHT->Caption(), u"160,00"_s);
            // Its lines are kept as a second model, saved with the invoice.
            host.OnForm<TFmModDoc>([&](TFmModDoc &m) {
                ui::TypeText(m.EdtNomModele, u"Entretien annuel bis"_s);
                QTest::mouseClick(m.BtnOkModele, Qt::LeftButton);
            });
            QTest::mouseClick(f.BtnCreerModele, Qt::LeftButton);
            QTest::mouseClick(f.BtnValiderTerminer, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        });
        h.NxToolButton6->click();
        // The answer is given ahead of the Close it serves.
        host.Answer(ui::mrYes);
        h.Close();
    });
    TFormOpeners::Instance().Open(principal, formes::SaisieEntete,
                                  {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s}, {u"IdTypeTiers"_s, u"1"_s}});
    EXPECT_EQ(Rangs(u"SELECT TbLg_Designation, TbLg_NmIdCltFeur FROM TbLgFr WHERE TbLg_NmIdDoc = 1 ORDER BY "
                    u"TbLg_Position_Serie"_s),
              (QStringList{u"Révision|5"_s, u"Main-d'œuvre|5"_s}));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbFre"_s), QStringList{u"1"_s});
    // The two origins leave different traces for kind 3: the manager stores N for a box left
    // unticked, while a model kept from an invoice leaves the column empty.
    EXPECT_EQ(Rangs(u"SELECT IdRef, Designation, VsblDoc1, VsblDoc3 FROM TbListModDoc ORDER BY IdRef"_s),
              (QStringList{u"1|Entretien annuel|Y|N"_s, u"2|Entretien annuel bis|Y|"_s}));
    // Both models own a full set of lines, so keeping the second from the invoice did not move or
    // change those of the first.
    EXPECT_EQ(Rangs(u"SELECT TbLg_IdModele, TbLg_Designation FROM TbModelComFr ORDER BY TbLg_IdModele, "
                    u"TbLg_Position_Serie"_s),
              (QStringList{u"1|Révision"_s, u"1|Main-d'œuvre"_s, u"2|Révision"_s, u"2|Main-d'œuvre"_s}));
}

// Not a check: with QUIVANE_SHOTS set to a folder, the naming dialog.
TEST_F(ModelsTest, Shots)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    QDir().mkpath(folder);
    host.OnForm<TFmModDoc>([&](TFmModDoc &m) {
        // Lets pending events run for a moment so the form is painted before it is grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(m.grab().save(folder + u"/modele_document.png"_s));
        m.Close();
    });
    TFormOpeners::Instance().Open(principal, u"TFmModDoc"_s);
    modeles::TDemandeModele dm;
    dm.Nom = u"Entretien annuel"_s;
    dm.Factures = true;
    dm.NomTableTva = u"TbTva002"_s;
    host.OnForm<TListFact>([&](TListFact &f) {
        Saisir(f, Ligne(1, u"Révision"_s));
        // A fixed size keeps the picture independent of the default window size.
        f.resize(1060, 660);
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/editeur_modele.png"_s));
        // Prepared before closing because the grid holds an unsaved line; the tests that close the
        // editor without typing one prepare no answer.
        host.Answer(ui::mrYes);
        f.Close();
    });
    OuvrirModele(dm);
}

} // namespace
