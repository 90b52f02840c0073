/*
 * Drives the contacts form as a user would and checks what it leaves in the table TbAgenda. Each
 * case passes a script to Directory, which opens the form through the shared openers, and then
 * compares the stored rows as texts through Rows. Contacts are entered either in the form or, for
 * those that come from a customer card, by filling the Agd_ fields of the main window and calling
 * ADG_Insert.
 */
#include "tools/frm_agenda.h"

#include <QSplitter>
#include <QTest>
#include <QTimer>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/registry_store.h"
#include "db/query/query.h"
#include "tools/openers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ContactsFormTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        // This number is the one the form writes as the company of a contact, hence the 7 in
        // second place in the expected rows.
        principal.IdLgnGlobBddPpal = u"7"_s;
        RegisterToolsForms();
    }
    void TearDown() override
    {
        for (const QString &f : {formes::GestionTva, formes::ListesDiverses, outils::Courrier, formes::Rappels,
                                 outils::Agenda})
            TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }
    // The form is closed after the script, and it refuses to close during an entry. A script
    // therefore has to end with its entry validated or abandoned.
    void Directory(const std::function<void(TFrmAgenda &)> &Script)
    {
        host.OnForm<TFrmAgenda>([&](TFrmAgenda &f) {
            Script(f);
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, outils::Agenda);
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    }
    // "number|company|name|town|kind|table|party|flag" of each contact.
    QStringList Rows()
    {
        // The query is shared with the main window, so it is closed before its text is changed and
        // again after the last row.
        TKLDQuery &q = *principal.qQueryGlob3;
        q.Close();
        q.SetSQLText("SELECT TbAgd_NmIdCltFr, TbAgd_NmIdDoss, TbAgd_Nom, TbAgd_Ville, TbAgd_GpeTiers1C2F, "
                     "TbAgd_TableTiers, TbAgd_IdTableTiers, TbAgd_EstUnTiers1Y2N FROM TbAgenda ORDER BY "
                     "TbAgd_NmIdCltFr");
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            // A null becomes an empty text, so the rows do not tell a null from an empty field.
            for (int i = 0; i < q.FieldCount(); ++i)
                row << (q.Fields(i).IsNull() ? QString() : QString::fromStdString(q.Fields(i).AsString()));
            rows << row.join(u'|');
        }
        q.Close();
        return rows;
    }
    static void New(TFrmAgenda &f, const QString &Name, const QString &Town)
    {
        QTest::mouseClick(f.BtnNouveau, Qt::LeftButton);
        f.EdtNom->SetText(Name);
        f.EdtVille->SetText(Town);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    }
    // Column 4 of the grid holds the name. If no row matches, the selection stays where it was; if
    // several do, the last one wins.
    static void SelectName(TFrmAgenda &f, const QString &Name)
    {
        for (int r = 0; r < f.GrdContacts->RowCount(); ++r)
            if (f.GrdContacts->Cell(4, r) == Name)
                f.GrdContacts->SetSelectedRow(r);
    }
};

TEST_F(ContactsFormTest, NewContactsAreNumberedFromOneAndAnEntryMustBeFinished)
{
    Directory([&](TFrmAgenda &f) {
        // Missing options are written as ticked.
        EXPECT_TRUE(f.ChkRechAuto->isChecked());
        EXPECT_TRUE(f.ChkListeOuverture->isChecked());
        // The outer blanks are dropped on saving and the apostrophe survives: the row holds
        // L'Atelier.
        New(f, u"  L'Atelier  "_s, u"Lyon"_s);
        QTest::mouseClick(f.BtnNouveau, Qt::LeftButton);
        // A name made of blanks counts as no name. The entry stays open after the message, which
        // is why the attempt to close the form is then refused with the second one.
        f.EdtNom->SetText(u"   "_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(host.Dialogs().back().Text, u"Indiquez un nom de contact. Merci.\r"_s);
        f.Close();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(host.Dialogs().back().Text, u"Merci de finir l'opération en cours.\rCliquez sur Valider ou Abandon."_s);
        // The same entry is completed here, so Bernard becomes contact 2 and Claude 3.
        f.EdtNom->SetText(u"Bernard"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        New(f, u"Claude"_s, u"Paris"_s);
        // A gap left by a deletion is not filled.
        SelectName(f, u"Bernard"_s);
        // Once contact 2 is deleted, Denise gets 4 and not the free number 2.
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
        New(f, u"Denise"_s, u"Nantes"_s);
        EXPECT_EQ(f.GrdContacts->RowCount(), 3);
        f.ChkListeOuverture->setChecked(false);
    });
    EXPECT_EQ(Rows(), (QStringList{u"1|7|L'Atelier|Lyon||||"_s, u"3|7|Claude|Paris||||"_s,
                                   u"4|7|Denise|Nantes||||"_s}));
    EXPECT_EQ(LectRegistreGlob(u"Doss_ActiveAutoListAgdChk"_s), u"N"_s);
    // The unticked option was stored as N, so the next opening lists nothing although three
    // contacts exist.
    Directory([&](TFrmAgenda &f) { EXPECT_EQ(f.GrdContacts->RowCount(), 0); });
}

TEST_F(ContactsFormTest, ModifyingAContactOfACustomerCardUnlinksAndStampsIt)
{
    principal.Agd_NmIdCltFr = u"12"_s;
    principal.Agd_NmIdDoss = u"2"_s;
    principal.Agd_Nom = u"Crémerie Dupont"_s;
    principal.Agd_RefExt = u"REF"_s;
    principal.Agd_Site_web = u"www.cremerie.fr"_s;
    principal.Agd_GpeTiers1C2F = u"1"_s;
    principal.Agd_TableTiers = u"TbCLT"_s;
    principal.Agd_IdTableTiers = u"44"_s;
    principal.Agd_EstUnTiers1Y2N = u"Y"_s;
    principal.ADG_Insert(nullptr);
    // Only the number and the name change before the second insert. Alain therefore takes over the
    // company 2 and the customer link left in the fields by the first contact.
    principal.Agd_NmIdCltFr = u"13"_s;
    principal.Agd_Nom = u"Alain"_s;
    principal.ADG_Insert(nullptr);
    Directory([&](TFrmAgenda &f) {
        // "cr%merie": an accent typed or not finds it.
        ui::TypeText(f.EdtRecherche, u"crè"_s);
        // Typing only starts a timer. The case checks that it runs, then calls its handler
        // directly rather than wait for it.
        ASSERT_TRUE(f.TmrRecherche->isActive());
        f.RechercheAutoTimer();
        ASSERT_EQ(f.GrdContacts->RowCount(), 1);
        EXPECT_EQ(f.LblNomContact->Caption(), u"Crémerie Dupont"_s);
        // The search text "1" brings back both contacts, whose numbers are 12 and 13.
        f.EdtRecherche->SetText(u"1"_s);
        QTest::mouseClick(f.BtnRechercher, Qt::LeftButton);
        EXPECT_EQ(f.GrdContacts->RowCount(), 2);
        SelectName(f, u"Crémerie Dupont"_s);
        QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
        EXPECT_EQ(f.EdtNom->Text(), u"Crémerie Dupont"_s);
        f.EdtVille->SetText(u"Dijon"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    // Saving a change moves the contact to the open company, 2 becoming 7, and empties the four
    // link fields. The outside reference and the web site read below are emptied too.
    EXPECT_EQ(Rows().value(0), u"12|7|Crémerie Dupont|Dijon||||"_s);
    EXPECT_EQ(principal.InterroXG(u"SELECT TbAgd_RefExt FROM TbAgenda WHERE TbAgd_NmIdCltFr = 12"_s), QString());
    EXPECT_EQ(principal.InterroXG(u"SELECT TbAgd_Site_web FROM TbAgenda WHERE TbAgd_NmIdCltFr = 12"_s), QString());
    // The contact that was not edited keeps its company and its link, so the change touched one
    // row only.
    EXPECT_EQ(Rows().value(1), u"13|2|Alain||1|TbCLT|44|Y"_s);
}

} // namespace
