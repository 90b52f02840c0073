/*
 * Drives the document settings form through a scripted host and reads back what it stored. A test
 * gives Ouvrir a kind, a menu page and a script; the script works the controls, the form closes,
 * and the test compares the print database, the company tables, the registry or fields of the main
 * window. Control arrays follow the tabs and not the kind numbers: entries 0, 1 and 2 serve kinds
 * 1, 3 and 4, kind 2 being skipped.
 */
#include <gtest/gtest.h>

#include "app/principal/registry_store.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "printing/presentation/frm_pres_doc.h"
#include "printing/presentation/presentation_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PresDocTest : public PresentationTest {
protected:
    // Opens the settings on kind and menu page as the main window does, runs
    // Script on the form, then closes it with its close box.
    void Ouvrir(int Kind, int SousMenu, const std::function<void(TFrmPresDoc &)> &Script)
    {
        // The script has to be registered before the form opens. It is held by reference, which
        // works because the form has opened and closed by the time PresentationDocGrille returns.
        host.OnForm<TFrmPresDoc>([&](TFrmPresDoc &f) {
            Script(f);
            f.Close();
        });
        principal.PresentationDocGrille(static_cast<TSorteDoc>(Kind), SousMenu);
    }
    QString Zone(int Table, const QString &Element)
    {
        // Address zones lie in one table per kind, so Table is the kind number. When the element
        // has no row, value(0) gives an empty string, and a comparison with Y or N fails cleanly.
        return ValuesImp(u"SELECT TbAdr_ActifY_N FROM TbImpZAdr%1 WHERE TbAdr_ID_Rect = '%2' AND Tb_Dc01 = '1'"_s
                             .arg(Table)
                             .arg(Element))
            .value(0);
    }
};

TEST_F(PresDocTest, OpensOnTheAskedPageAndKindWithEveryTabInStep)
{
    Ouvrir(3, 4, [](TFrmPresDoc &f) {
        EXPECT_EQ(f.Caption(), u"Présentation des documents"_s);
        EXPECT_EQ(f.PageZone->ActivePage(), f.TabC);
        // Kind 3 sits on tab 1 of all four tab rows; if they disagreed, changing page would show
        // another kind's settings.
        for (ui::PageControl *p : {f.TabAALogPageZone, f.TabAPageZone, f.TabBPageZone, f.TabCPageZone})
            EXPECT_EQ(p->ActivePageIndex(), 1) << p->Name().toStdString();
        EXPECT_EQ(f.LblInfoSituation->Caption(), u" DEVIS > PIED DE PAGE DOCUMENT"_s);
        EXPECT_EQ(f.CbxChoixModeleApercu->Text(), u"  Devis"_s);
        EXPECT_EQ(f.TabPosDoc, 3);
        EXPECT_EQ(f.TabPosEvent, 3);
        EXPECT_FALSE(f.TabD->TabVisible());
        // The preview needs the document request form, not there yet.
        EXPECT_FALSE(f.BtnApercuDoc->isEnabled());
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(PresDocTest, LeavingAKindOrAPageSavesItFirst)
{
    ASSERT_EQ(Imp(u"Logo"_s, 1), u"Y"_s);
    Ouvrir(1, 1, [&](TFrmPresDoc &f) {
        EXPECT_TRUE(f.Logo[0].CChkLogoDc->Checked());
        f.Logo[0].CChkLogoDc->SetChecked(false);
        f.TabAALogPageZone->setCurrentIndex(2);
        // The row already reads N while the form is still open: moving from tab 0 to tab 2, which
        // is kind 4, wrote kind 1 first.
        EXPECT_EQ(Imp(u"Logo"_s, 1), u"N"_s);
        EXPECT_EQ(f.TabPosDoc, 4);
        EXPECT_EQ(f.LblInfoSituation->Caption(), u" BONS DE LIVRAISON > LOGO"_s);
        EXPECT_EQ(f.TabCPageZone->ActivePageIndex(), 2);
        f.PageZone->setCurrentIndex(3);
        EXPECT_EQ(f.LblInfoSituation->Caption(), u" BONS DE LIVRAISON > PIED DE PAGE DOCUMENT"_s);
        f.Pied[2].RbtnMentMScDc->SetChecked(true);
        f.TabCPageZone->setCurrentIndex(0);
        EXPECT_FALSE(f.Logo[0].CChkLogoDc->Checked());
    });
    EXPECT_EQ(Imp(u"CadreBasMentAff"_s, 4), u"3"_s);
    for (int row : {1, 3, 5})
        EXPECT_EQ(Imp(u"CadreBasMentAff"_s, row), u"1"_s) << row;
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(PresDocTest, LogoApplyToAllCopiesTheInvoiceSeriesAndCloses)
{
    // Row 7 gets a file name of its own so that the copy can be seen to stop before it.
    ExecImp(u"UPDATE TbModLogDoc SET LogoNomFichier = 'x.png' WHERE IdDoc = 7"_s);
    host.Answer(ui::mrYes);
    // Starts as true so that a script that never runs fails the check below instead of passing it.
    bool ouverte = true;
    Ouvrir(1, 1, [&](TFrmPresDoc &f) {
        f.Logo[0].CChkLogoDc->SetChecked(true);
        f.Logo[0].CbxStylLogoDc->setCurrentIndex(2);
        // setCurrentIndex alone does not emit activated, the signal Qt keeps for a user's choice,
        // so the test emits it. Index 2 gives style 3, the index plus one.
        f.Logo[0].CbxStylLogoDc->activated(2);
        EXPECT_EQ(f.Logo[0].EdtSelCbxDocBis->Text(), u"3"_s);
        f.Logo[0].ValidTs->click();
        ouverte = f.isVisible();
    });
    EXPECT_FALSE(ouverte);
    // The flag and the style reach rows 1 to 6, but the picture's name and geometry are expected
    // on rows 2 to 5. Row 6 therefore ends with the flag set and a null file name, and row 7 keeps
    // its own name.
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(Imp(u"Logo"_s, row), u"Y"_s) << row;
        EXPECT_EQ(Imp(u"TypeStyleApp"_s, row), u"3"_s) << row;
    }
    for (int row = 2; row <= 5; ++row) {
        EXPECT_EQ(Imp(u"LogoNomFichier"_s, row), u"Log01Doss001Styl001Doc001.png"_s) << row;
        EXPECT_EQ(Imp(u"LogoImprRight"_s, row), u"7792"_s) << row;
        EXPECT_EQ(Imp(u"LogoZoomVal"_s, row), u"79"_s) << row;
    }
    EXPECT_EQ(Imp(u"LogoNomFichier"_s, 6), u"<NULL>"_s);
    EXPECT_EQ(Imp(u"LogoNomFichier"_s, 7), u"x.png"_s);
    EXPECT_EQ(Imp(u"Logo"_s, 8), u"N"_s);
    EXPECT_EQ(Imp(u"TypeStyleApp"_s, 8), u"1"_s);
    for (int row : {100, 201, 302})
        EXPECT_EQ(Imp(u"TypeStyleApp"_s, row), QString::number(row)) << row;
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Voulez-vous appliquer ces changements à tous les documents ?"_s);
}

TEST_F(PresDocTest, ModelPageStoresTheTitleChoice)
{
    // An index of 3 is stored beforehand to show that choosing a typed title leaves the list
    // position alone.
    Exec(u"UPDATE TbDoss SET TbDoss_IdDossNmDoc1 = 3 WHERE TbDoss_IdDoss = 1"_s);
    Ouvrir(1, 2, [&](TFrmPresDoc &f) {
        f.Modele[0].RbtnEdtPersoDoc->SetChecked(true);
        EXPECT_TRUE(f.Modele[0].NmDocDc->isEnabled());
        EXPECT_FALSE(f.Modele[0].CbxListeDoc->isEnabled());
        EXPECT_FALSE(f.NmDocDc1Av->isEnabled());
        f.Modele[0].NmDocDc->SetText(u"NOTE"_s);
        f.Modele[0].ValidS->click();
    });
    EXPECT_EQ(Intitule(1), u"NOTE"_s);
    EXPECT_EQ(Intitule(2), u"AVOIR"_s);
    EXPECT_EQ(Values(u"SELECT TbDoss_ChoixLstPersNomDoc1 FROM TbDoss WHERE TbDoss_IdDoss = 1"_s).value(0), u"P"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_ChoixLstPersNomDoc1"_s), u"P"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdDossNmDoc1"_s), u"3"_s);
    EXPECT_EQ(Values(u"SELECT TbDoss_IdDossNmDoc1 FROM TbDoss WHERE TbDoss_IdDoss = 1"_s).value(0), u"3"_s);

    Ouvrir(1, 2, [&](TFrmPresDoc &f) {
        EXPECT_TRUE(f.Modele[0].RbtnEdtPersoDoc->Checked());
        EXPECT_EQ(f.Modele[0].NmDocDc->Text(), u"NOTE"_s);
        f.Modele[0].RbtnEdtListeDoc->SetChecked(true);
        // No save button is pressed this time: closing the form stores the list choice L and
        // position 4, in the table and in the registry alike.
        f.Modele[0].CbxListeDoc->SetItemIndex(4);
    });
    EXPECT_EQ(Values(u"SELECT TbDoss_ChoixLstPersNomDoc1 FROM TbDoss WHERE TbDoss_IdDoss = 1"_s).value(0), u"L"_s);
    EXPECT_EQ(Values(u"SELECT TbDoss_IdDossNmDoc1 FROM TbDoss WHERE TbDoss_IdDoss = 1"_s).value(0), u"4"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_ChoixLstPersNomDoc1"_s), u"L"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdDossNmDoc1"_s), u"4"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(PresDocTest, ModelApplyToAllCopiesTheModelOnly)
{
    host.Answer(ui::mrYes);
    Ouvrir(1, 2, [&](TFrmPresDoc &f) {
        f.Modele[0].CbxModeleImpChoixDc->setCurrentIndex(1);
        f.Modele[0].CbxModeleImpChoixDc->activated(1);
        f.Modele[0].ValidTs->click();
    });
    // The model goes to rows 1 to 5 while the title of kind 3 stays DEVIS, so the titles are not
    // part of the copy.
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(Imp(u"TypeStyleApp"_s, row), u"2"_s) << row;
    EXPECT_EQ(Imp(u"TypeStyleApp"_s, 6), u"1"_s);
    EXPECT_EQ(Intitule(3), u"DEVIS"_s);
}

TEST_F(PresDocTest, IssuerBoxesCascadeAndSave)
{
    ASSERT_EQ(Zone(1, u"M01_0050"_s), u"Y"_s);
    Ouvrir(1, 3, [&](TFrmPresDoc &f) {
        auto &c = f.Emetteur[0];
        EXPECT_TRUE(c.RbtnAdrOuiDc->Checked());
        c.ChkAdr[1]->SetChecked(false);
        c.ValidS->click();
        EXPECT_EQ(Zone(1, u"M01_0050"_s), u"N"_s);
        // Clearing the five address boxes shows the warning.
        for (int kk : {1, 3, 5, 6})
            c.ChkAdr[kk - 1]->SetChecked(false);
        // Box 2 was cleared earlier, so with 1, 3, 5 and 6 gone the last address box is off and
        // the choice moves to No by itself. Box 4 is not one of the five.
        EXPECT_TRUE(c.RbtnAdrNonDc->Checked());
        EXPECT_FALSE(f.LblnfosAdrEmetDocX->isHidden());
        c.ChkAdr[6]->SetChecked(true);
        EXPECT_TRUE(c.ChkAdr[10]->Checked());
        c.ChkAdr[6]->SetChecked(false);
        EXPECT_FALSE(c.ChkAdr[10]->Checked());
        c.RbtnAdrOuiDc->SetChecked(true);
        // Choosing Yes ticks every box but the fourth; choosing No below clears 1 to 6 and ticks 7
        // to 12.
        for (int kk = 1; kk <= 12; ++kk)
            EXPECT_EQ(c.ChkAdr[kk - 1]->Checked(), kk != 4) << kk;
        EXPECT_TRUE(f.LblnfosAdrEmetDocX->isHidden());
        c.RbtnAdrNonDc->SetChecked(true);
        for (int kk = 1; kk <= 12; ++kk)
            EXPECT_EQ(c.ChkAdr[kk - 1]->Checked(), kk > 6) << kk;
        // The apostrophe exercises the quoting: left as it is, it would end the SQL string early
        // and the save would fail.
        c.EdtTelDoc->SetText(u"Tél: l'agence"_s);
    });
    EXPECT_EQ(Zone(1, u"M01_0000"_s), u"N"_s);
    EXPECT_EQ(Zone(1, u"M01_0500"_s), u"Y"_s);
    EXPECT_EQ(Zone(3, u"M01_0000"_s), u"Y"_s);
    EXPECT_EQ(Values(u"SELECT TbAffDoc_EdtTelDoc1 FROM TbAffDoc WHERE TbAffDoc_IdDoss = 1"_s).value(0),
              u"Tél: l'agence"_s);
    EXPECT_EQ(principal.AffDoc_EdtTelDoc1, u"Tél: l'agence"_s);
    Ouvrir(1, 3, [&](TFrmPresDoc &f) {
        EXPECT_TRUE(f.Emetteur[0].RbtnAdrNonDc->Checked());
        EXPECT_EQ(f.Emetteur[0].EdtTelDoc->Text(), u"Tél: l'agence"_s);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(PresDocTest, AFailedSaveStoresNothingAndKeepsTheMainWindowsLines)
{
    principal.AffDoc_EdtTelDoc3 = u"Tél: 01"_s;
    // Without its table the phone line cannot be stored, so the save fails. The box cleared on the
    // same page must not be stored either, which is why M01_0050 still has to read Y.
    Exec(u"DROP TABLE TbAffDoc"_s);
    Ouvrir(3, 3, [&](TFrmPresDoc &f) {
        f.Emetteur[1].ChkAdr[1]->SetChecked(false);
        f.Emetteur[1].EdtTelDoc->SetText(u"Tél: 02"_s);
        f.Emetteur[1].ValidS->click();
        EXPECT_EQ(f.Emetteur[1].EdtTelDoc->Text(), u"Tél: 02"_s);
        EXPECT_FALSE(f.Emetteur[1].ChkAdr[1]->Checked());
    });
    EXPECT_EQ(Zone(3, u"M01_0050"_s), u"Y"_s);
    EXPECT_EQ(principal.AffDoc_EdtTelDoc3, u"Tél: 01"_s);
    // Showing the form saves the page once already: it fails as well.
    ASSERT_FALSE(host.Dialogs().empty());
    const QString texte = host.Dialogs().back().Text;
    EXPECT_TRUE(texte.startsWith(u"Erreur lors de l'enregistrement, aucune modification n'a été enregistrée: \r"_s));
    EXPECT_TRUE(texte.contains(u"UPDATE TbAffDoc SET TbAffDoc_EdtTelDoc3 = 'Tél: 02'"_s)) << texte.toStdString();
}

TEST_F(PresDocTest, FooterApplyToAllCopiesTheInvoiceLinesToTheShownKinds)
{
    host.Answer(ui::mrYes);
    bool ouverte = true;
    Ouvrir(1, 4, [&](TFrmPresDoc &f) {
        auto &c = f.Pied[0];
        const QString lignes[] = {u"L1"_s, u"L2"_s, u"L3"_s, QString()};
        for (int j = 0; j < 4; ++j)
            c.EdtLgnBasDoc[j]->SetText(lignes[j]);
        c.RbtnMentNonDc->SetChecked(true);
        c.ChkImgBasDoc->SetChecked(true);
        c.ValidTs->click();
        ouverte = f.isVisible();
    });
    EXPECT_FALSE(ouverte);
    for (int kind : {1, 3, 4, 5}) {
        EXPECT_EQ(Intitule(10 + kind), u"L1"_s) << kind;
        EXPECT_EQ(Intitule(30 + kind), u"L3"_s) << kind;
        EXPECT_EQ(Imp(u"CadreBasMentAff"_s, kind), u"2"_s) << kind;
        EXPECT_EQ(Imp(u"Logo2"_s, kind), u"Y"_s) << kind;
    }
    // Rows 12 and 22 belong to kind 2, rows 16 and 46 to kind 6. Neither kind is among those
    // copied to, so the invoice's first line must not turn up there.
    for (int row : {12, 22, 16, 46})
        EXPECT_NE(Intitule(row), u"L1"_s) << row;
    EXPECT_EQ(Imp(u"TypeStyleApp"_s, 2), u"3"_s);
    EXPECT_EQ(Imp(u"CadreBasMentAff"_s, 2), u"1"_s);
}

} // namespace
