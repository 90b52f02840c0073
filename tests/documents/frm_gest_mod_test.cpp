/*
 * Checks the model manager: the SQL of its search, its list, the creation and modification page,
 * deletion, visibility, the message preview and the refusal in a consulted archive. The fixture
 * seeds three models that differ in visibility and lines, then runs a script inside the modal
 * form. The script clicks as a user would and queues its answers before the click that asks for
 * them. Results are read from the controls during the script, and from the recorded dialogs and
 * the database once the form has closed.
 */
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/frm_gest_mod.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Works on the query text alone, without form or database.
TEST(ModelList, TheSearchIsOnTheBeginningAndQuoted)
{
    // An accented letter becomes the wildcard %, the rest is put in capitals, apostrophes are
    // doubled and one % is added at the end. So "l'été" gives L, two apostrophes, %T% and the
    // final %, hence "%%". A filter that starts with an accent, like "ét", therefore also matches
    // inside a name.
    const struct {
        QString Filtre, Sql;
    } cas[] = {
        {{}, u"SELECT * FROM TbListModDoc ORDER BY Designation"_s},
        {u"ét"_s, u"SELECT * FROM TbListModDoc WHERE UPPER(Designation) LIKE '%T%' ORDER BY Designation"_s},
        {u"l'été"_s, u"SELECT * FROM TbListModDoc WHERE UPPER(Designation) LIKE 'L''%T%%' ORDER BY Designation"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(modeles::RequeteListeModeles(c.Filtre), c.Sql) << c.Filtre.toStdString();
}

class ModelManagerTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        // The empty Visible is deliberate: it has to count as visible. VsblDoc3 alone is set, so
        // one kind should be ticked when this model is opened.
        Exec(u"INSERT INTO TbListModDoc (IdRef, Designation, Visible, VsblDoc3, InfosPrixLgnHtTtc, MdlDescription) "
             u"VALUES (1, 'Location', '', 'Y', 'TTC', 'Penser au dépôt')"_s);
        Exec(u"INSERT INTO TbListModDoc (IdRef, Designation, Visible) VALUES (2, 'loyer', 'N')"_s);
        Exec(u"INSERT INTO TbListModDoc (IdRef, Designation, Visible) VALUES (3, 'Entretien', 'Y')"_s);
        // One line for the model that gets deleted and one for a model that stays, to show that a
        // deletion takes the right lines.
        Exec(u"INSERT INTO TbModelComFr (TbLg_NmIdLgDoc, TbLg_IdModele, TbLg_Designation) VALUES (10, 1, 'a')"_s);
        Exec(u"INSERT INTO TbModelComFr (TbLg_NmIdLgDoc, TbLg_IdModele, TbLg_Designation) VALUES (11, 3, 'b')"_s);
    }
    void TearDown() override
    {
        SeededCompanyTest::TearDown();
    }
    // Runs Script in the modal manager and closes it afterwards. A failed ASSERT in Script returns
    // from Script alone, so Close() is still reached and ShowModal() can return.
    void Gerer(std::function<void(TFmGestMod &)> Script)
    {
        host.OnForm<TFmGestMod>([Script = std::move(Script)](TFmGestMod &f) {
            Script(f);
            f.Close();
        });
        auto form = ui::Form::Create<TFmGestMod>();
        form->ShowModal();
    }
    // Finds a row by the name in column 1, or gives -1. Callers look it up again after a search or
    // a deletion, because the list is refilled and row numbers move.
    static int Ligne(const TFmGestMod &f, const QString &Nom)
    {
        for (int r = 0; r < f.NGListeMods->RowCount(); ++r)
            if (f.NGListeMods->Cell(1, r) == Nom)
                return r;
        return -1;
    }
    QStringList Textes() const
    {
        QStringList t;
        for (const auto &d : host.Dialogs())
            t << d.Text;
        return t;
    }
};

TEST_F(ModelManagerTest, ListsSearchesAndRefusesAHiddenModel)
{
    Gerer([&](TFmGestMod &f) {
        ASSERT_EQ(f.NGListeMods->RowCount(), 3);
        EXPECT_EQ(f.NGListeMods->Cell(3, Ligne(f, u"Location"_s)), u"Oui"_s);
        EXPECT_EQ(f.NGListeMods->Cell(3, Ligne(f, u"loyer"_s)), u"Non"_s);
        // The spaces are trimmed and case is ignored, so "lo" keeps "Location" and "loyer" and
        // drops "Entretien".
        ui::TypeText(f.EdtRechercheModele, u" lo "_s);
        QTest::mouseClick(f.BtnRechercheModele, Qt::LeftButton);
        EXPECT_EQ(f.NGListeMods->RowCount(), 2);

        // This model is stored with Visible 'N', so the double click shows the refusal and stays
        // on the list.
        f.NGListeMods->SetSelectedRow(Ligne(f, u"loyer"_s));
        f.NGListeModsDblClick();
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabListe);

        // A model with an empty Visible is modified; its basis cannot change.
        f.NGListeMods->SetSelectedRow(Ligne(f, u"Location"_s));
        f.NGListeModsDblClick();
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabModele);
        // The page serves creation and modification alike; this marker tells them apart.
        EXPECT_EQ(f.TypSaiDiv, u"UPDATE"_s);
        EXPECT_EQ(f.EdtNomModele->Text(), u"Location"_s);
        EXPECT_EQ(f.EdtMessageModele->Text(), u"Penser au dépôt"_s);
        EXPECT_TRUE(f.RbtnTTC->Checked());
        EXPECT_FALSE(f.GbxPrix->isEnabled());
        // The ticks come from the stored flags: VsblDoc3 is 'Y' for quotes, while VsblDoc1 was
        // left out of the insert and leaves invoices unticked.
        EXPECT_TRUE(f.ChkDevis->Checked());
        EXPECT_FALSE(f.ChkFactures->Checked());
    });
    EXPECT_EQ(Textes(), QStringList{u"Ce modèle n'est pas visible ...\rIl faut rendre le modèle visible avant de faire "
                                    u"ce choix.\rPour cela faire un clic-droit sur la ligne concernée ..."_s});
}

TEST_F(ModelManagerTest, ContinuingChecksTheKindsFirstThenHandsTheModelToTheEditor)
{
    // What the editor is opened with, read from the editor itself.
    struct {
        // Filled by position when the editor opens, so the order of these members must match the
        // braces there: ModVsblDoc3 stands before ModVsblDoc2. Copies are kept because the editor
        // is closed before the checks.
        QString ModG, ModNomModele, IdTypeCreaModele, ModSiInsertUpdt, ModVsblDoc1, ModVsblDoc3, ModVsblDoc2;
        TRemiseEditeur Remise;
    } demande;
    Gerer([&](TFmGestMod &f) {
        QTest::mouseClick(f.NxBtnListeCreer, Qt::LeftButton);
        EXPECT_TRUE(f.GbxPrix->isEnabled());
        // No kind is ticked and no name typed, yet the message is about the kinds: that check
        // comes first.
        QTest::mouseClick(f.NxBtnCreationContinuer, Qt::LeftButton);
        f.ChkTous->SetChecked(true);
        EXPECT_TRUE(f.ChkFactures->Checked() && f.ChkDevis->Checked() && f.ChkLivraisons->Checked() &&
                    f.ChkCommandes->Checked());
        // Unticking one kind unticks "Tous", which unticks the rest.
        f.ChkDevis->SetChecked(false);
        EXPECT_FALSE(f.ChkTous->Checked());
        EXPECT_FALSE(f.ChkFactures->Checked());
        f.ChkFactures->SetChecked(true);
        // One kind is ticked now, so this click gets as far as the missing name.
        QTest::mouseClick(f.NxBtnCreationContinuer, Qt::LeftButton);
        ui::TypeText(f.EdtNomModele, u"  Entretien annuel "_s);
        // Queued before the third click, the one that passes both checks and opens the editor.
        host.OnForm<TListFact>([&](TListFact &e) {
            demande = {e.ModG,        e.ModNomModele, e.IdTypeCreaModele, e.ModSiInsertUpdt,
                       e.ModVsblDoc1, e.ModVsblDoc3,  e.ModVsblDoc2,      e.Remise};
            e.Close();
        });
        QTest::mouseClick(f.NxBtnCreationContinuer, Qt::LeftButton);
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabListe);
    });
    EXPECT_EQ(Textes(), (QStringList{u"Il faut cocher au moins un type de document concerné par ce modèle ...\r"_s,
                                     u"Saisir un nom de modèle avant de continuer.\r"_s}));
    EXPECT_EQ(demande.ModG, u"Y"_s);
    EXPECT_EQ(demande.ModNomModele, u"Entretien annuel"_s);
    EXPECT_EQ(demande.IdTypeCreaModele, u"C"_s);
    EXPECT_EQ(demande.ModSiInsertUpdt, u"INSERT"_s);
    // Invoices were ticked last and give "Y"; quotes were ticked and unticked and give "N".
    // ModVsblDoc2 arrives empty, which is not the same as "N".
    EXPECT_EQ(demande.ModVsblDoc1, u"Y"_s);
    EXPECT_EQ(demande.ModVsblDoc3, u"N"_s);
    EXPECT_EQ(demande.ModVsblDoc2, QString());
    EXPECT_EQ(demande.Remise.Sorte, sortes::Facture);
    EXPECT_EQ(demande.Remise.IdSelectTva, u"HT"_s);
    EXPECT_EQ(demande.Remise.LgDateAnneeDoc, u"2013"_s);
    // Compared with the function's own result, so the test does not depend on which VAT table the
    // seeded company uses.
    EXPECT_EQ(demande.Remise.IdNomTableTva, modeles::DetermineNmTbTva());
    EXPECT_TRUE(demande.Remise.IdNomTableTva.startsWith(u"TbTva"_s));
}

TEST_F(ModelManagerTest, DeletingRemovesTheModelWithItsLinesAndVisibilityToggles)
{
    Gerer([&](TFmGestMod &f) {
        f.NGListeMods->SetSelectedRow(Ligne(f, u"Location"_s));
        // The answer is queued first, because the click does not return until the question has
        // been answered.
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.NxBtnListeSupprimer, Qt::LeftButton);
        EXPECT_EQ(Ligne(f, u"Location"_s), -1);
        f.NGListeMods->SetSelectedRow(Ligne(f, u"loyer"_s));
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.NxBtnListeVisible, Qt::LeftButton);
        EXPECT_EQ(f.NGListeMods->Cell(3, Ligne(f, u"loyer"_s)), u"Oui"_s);
        f.NGListeMods->SetSelectedRow(Ligne(f, u"Entretien"_s));
        // Answered no, so "Entretien" keeps its 'Y'. The question is still recorded, and its
        // wording follows the present state of the model.
        host.Answer(ui::mrNo);
        QTest::mouseClick(f.NxBtnListeVisible, Qt::LeftButton);
    });
    EXPECT_EQ(Textes(), (QStringList{u"Voulez-vous supprimer ce modèle ?"_s, u"Le modèle est supprimé.\r"_s,
                                     u"Voulez-vous rendre ce modèle visible ?"_s,
                                     u"Voulez-vous rendre ce modèle non visible ?"_s}));
    EXPECT_EQ(Values(u"SELECT IdRef FROM TbListModDoc ORDER BY IdRef"_s), (QStringList{u"2"_s, u"3"_s}));
    EXPECT_EQ(Values(u"SELECT TbLg_NmIdLgDoc FROM TbModelComFr"_s), QStringList{u"11"_s});
    EXPECT_EQ(Values(u"SELECT Visible FROM TbListModDoc ORDER BY IdRef"_s), (QStringList{u"Y"_s, u"Y"_s}));
}

TEST_F(ModelManagerTest, TheMessageTestPopsUpTheAlertWindow)
{
    Gerer([&](TFmGestMod &f) {
        QTest::mouseClick(f.NxBtnListeCreer, Qt::LeftButton);
        QTest::mouseClick(f.BtnTestModPopUp, Qt::LeftButton);
        // An empty message gives the dialog checked below and no popup, so the count stays at 0
        // until a text is typed.
        EXPECT_EQ(f.NxAlertWindowModele->PopupCount(), 0);
        ui::TypeText(f.EdtMessageModele, u"  Penser au dépôt "_s);
        QTest::mouseClick(f.BtnTestModPopUp, Qt::LeftButton);
        EXPECT_EQ(f.NxAlertWindowModele->PopupCount(), 1);
        EXPECT_EQ(f.NxAlertWindowModele->Caption(), u"Gestion - Modèles"_s);
        EXPECT_EQ(f.NxAlertWindowModele->Text(), u"Penser au dépôt"_s);
    });
    EXPECT_EQ(Textes(), QStringList{u"Aucun message saisi ...\rIl faut saisir un message test avant de faire ce choix."_s});
}

TEST_F(ModelManagerTest, AnArchiveBeingConsultedChangesNothing)
{
    // No answer is queued for a deletion: the refusal must come before that question.
    principal.ConsultArchiveYN = u"Y"_s;
    Gerer([&](TFmGestMod &f) {
        QTest::mouseClick(f.NxBtnListeCreer, Qt::LeftButton);
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabListe);
        f.NGListeMods->SetSelectedRow(0);
        QTest::mouseClick(f.NxBtnListeSupprimer, Qt::LeftButton);
    });
    ASSERT_EQ(host.Dialogs().size(), 2u);
    // The last dialog follows the click on delete and is the archive notice, so the deletion was
    // stopped before it asked.
    EXPECT_TRUE(host.Dialogs().at(1).Text.startsWith(u"[Attention: La consultation d'archives est activée...]"_s));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbListModDoc"_s), QStringList{u"3"_s});
}

TEST_F(ModelManagerTest, Shots)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    // QPixmap::save() does not create folders.
    QDir().mkpath(folder);
    Gerer([&](TFmGestMod &f) {
        // Lets the event loop run for a moment, so the form is painted before it is grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/modeles_liste.png"_s));
        f.NGListeMods->SetSelectedRow(Ligne(f, u"Location"_s));
        f.NGListeModsDblClick();
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/modeles_modele.png"_s));
    });
}

} // namespace
