/*
 * Drives the donation receipt form as a user would: typing, moving the focus, printing, resetting,
 * closing and opening it again. Each test hands a script to the host, which runs it on the form
 * once the opener table has opened it, and answers to questions are queued before the click that
 * asks them. Dialog texts are collected by the host and compared in order. What the form stores on
 * closing is checked by a second opening in the same test, with the clock moved on in one case.
 * The last test follows a full receipt through the viewer to the text of its PDF.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include "app/core/openers/pick_targets.h"
#include "platform/canvas/page_canvas.h"
#include "platform/canvas/pdf_view_pane.h"
#include "platform/canvas/preview_view.h"
#include "printing/print_engine/print_fixture.h"
#include "printing/frm_main_form_xx.h"
#include "printing/frm_rtd.h"
#include "printing/print_engine/main_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The seeded company, on 2 March 2026, with a customer picker of the test's
// own that hands over "Boulangerie Martin" as the real one does.
class DonationReceiptTest : public PrintLayoutTest {
protected:
    // The base fixture goes first, since the lines after it use what it sets up. The option "N"
    // leads printing to the preview, which Imprimer scripts; the PDF test changes it to "Y".
    void SetUp() override
    {
        PrintLayoutTest::SetUp();
        principal.DOSS_SCDECR_IMPR = u"N"_s;
        TFormOpeners::Instance().Register(u"TFrmChxLwBis"_s, [this](TPrincipal &, const TFormRequest &r) {
            // The request is kept so that a test can check what the form asked for. The donor goes
            // back through the request's target, and a target of another type receives nothing.
            Choix.push_back(r);
            if (auto *cible = dynamic_cast<TPartyPickTarget *>(r.Cible))
                cible->RecevoirTiers({u"7"_s, u"Boulangerie Martin"_s, QString(), u"12 rue du Four"_s,
                                      u"Bâtiment B"_s, u"69002"_s, u"Lyon"_s, u"France"_s, QString()});
            return ui::mrOk;
        });
    }
    void TearDown() override
    {
        // The opener captures this fixture, while the table it sits in is shared by the whole
        // process. Left registered, it would point to a destroyed object in the next test.
        TFormOpeners::Instance().Unregister(u"TFrmChxLwBis"_s);
        PrintLayoutTest::TearDown();
    }

    // The script is queued before the opening, as it has to be there when the form appears. An
    // ASSERT that fails in a script leaves just the script, and the test goes on after this call.
    void Ouvrir(std::function<void(TFrmRTD &)> Script, const TFormRequest &Requete = {})
    {
        host.OnForm<TFrmRTD>(std::move(Script));
        TFormOpeners::Instance().Open(principal, u"TFrmRTD"_s, Requete);
    }
    // The customer list's hand-over of a donor.
    static TFormRequest Donateur(const QString &Nom, const QString &Ville)
    {
        TPickedParty t;
        t.Nom = Nom;
        t.Ville = Ville;
        TFormRequest r;
        r.Remettre(t);
        return r;
    }
    // Closes the form, answering yes to leaving.
    void Fermer(TFrmRTD &f)
    {
        // The answer is queued first because the question is put during the click itself.
        host.Answer(ui::mrYes);
        f.NxToolButton1->click();
        EXPECT_FALSE(f.isVisible());
    }
    // Prints, answering yes to the missing-data question, through the preview.
    void Imprimer(TFrmRTD &f)
    {
        // Meant for a receipt with something missing, since the queued yes answers the question
        // that this raises. A complete receipt is printed with a plain click instead, as the PDF
        // test does. The answer and the preview's script both have to be in place before the
        // click.
        host.Answer(ui::mrYes);
        host.OnForm<TMainForm>([](TMainForm &m) {
            EXPECT_EQ(m.Pages().PageCount(), 2);
            EXPECT_EQ(m.PrintPreview->Zoom(), 150);
            m.SBtnSortir->click();
        });
        f.NxToolButton2->click();
    }
    void Quitter(QWidget *edit, QWidget *suivant)
    {
        // Gives the edit the focus and takes it away again, which is what sets off the checks made
        // on leaving a field. Qt sends these focus events to an active window, so the tests that
        // use this activate the form first.
        edit->setFocus();
        suivant->setFocus();
    }
    QStringList Textes() const
    {
        // Texts of the dialogs shown so far in the test, oldest first. They add up over several
        // openings.
        QStringList t;
        for (const auto &d : host.Dialogs())
            t << d.Text;
        return t;
    }

    std::vector<TFormRequest> Choix;
};

// The form has no default button: Return in any of its edits and lists
// prints nothing and takes no receipt number.
TEST_F(DonationReceiptTest, ReturnInTheFieldsPrintsNothing)
{
    Ouvrir([&](TFrmRTD &f) {
        const QString numero = f.EdtNumRecuDon->Text();
        int champs = 0;
        for (QWidget *w : f.findChildren<QWidget *>()) {
            // Edits and lists that are hidden in the form are passed over, as a user could not
            // reach them either.
            if (!(dynamic_cast<ui::Edit *>(w) || dynamic_cast<ui::ComboBox *>(w)) || !w->isVisibleTo(&f))
                continue;
            ++champs;
            w->setFocus(Qt::TabFocusReason);
            // The key goes to the widget that really holds the focus, which may be a child of the
            // edit or list.
            QTest::keyClick(f.focusWidget(), Qt::Key_Return);
            // Lets queued events run, so that a print or a close set off by Return with a delay
            // would be seen by the next check.
            QCoreApplication::processEvents();
            ASSERT_TRUE(f.isVisible()) << w->objectName().toStdString();
        }
        // Guards against a loop that found few fields or none and so passed without testing much.
        EXPECT_GE(champs, 25);
        EXPECT_EQ(f.EdtNumRecuDon->Text(), numero);
        EXPECT_TRUE(Textes().isEmpty()) << Textes().join(u'\n').toStdString();
        Fermer(f);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DonationReceiptTest, ReceiptNumbersFollowOnAndSurviveClosing)
{
    Ouvrir([&](TFrmRTD &f) {
        EXPECT_EQ(f.Caption(), u"Reçu au titre des dons.  [ Associations ... ]"_s);
        EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2026 - 0001"_s);
        Imprimer(f);
        // Printing moves the proposed number on by one. The next opening has to propose 0002 too,
        // so the advance is stored and not just displayed.
        EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2026 - 0002"_s);
        Fermer(f);
    });
    Ouvrir([&](TFrmRTD &f) {
        EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2026 - 0002"_s);
        Fermer(f);
    });
    Ouvrir([&](TFrmRTD &f) {
        EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2026 - 0002"_s);
        // The year becomes the clock's and the counter goes up by one: "2023 - 0150" gives "2026 -
        // 0151". Four digits are a minimum, as 9999 is followed by 10000. A text without the year
        // and counter form, such as "R-12", leaves the field empty.
        const struct {
            QString Tape, Apres;
        } cas[] = {
            {u"2023 - 0150"_s, u"2026 - 0151"_s},
            {u"2026 - 9999"_s, u"2026 - 10000"_s},
            {u"2026 - 10000"_s, u"2026 - 10001"_s},
            {u"R-12"_s, QString()},
        };
        for (const auto &c : cas) {
            f.EdtNumRecuDon->SetText(c.Tape);
            Imprimer(f);
            EXPECT_EQ(f.EdtNumRecuDon->Text(), c.Apres) << c.Tape.toStdString();
        }
        // The last case left the field empty. This number is typed and the form closed without
        // printing, so the next opening has to show it unchanged.
        f.EdtNumRecuDon->SetText(u"2026 - 10001"_s);
        Fermer(f);
    });
    Ouvrir([&](TFrmRTD &f) {
        EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2026 - 10001"_s);
        Fermer(f);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DonationReceiptTest, AnImpossibleDateIsReportedInOrderAndKeepsTheFocus)
{
    Ouvrir([&](TFrmRTD &f) {
        QApplication::setActiveWindow(&f);
        f.EdtJourDon->SetText(u"31"_s);
        // Month indexes start at zero, so 8 is September, which has 30 days, and the 31st does not
        // exist.
        f.CbxMoisDon->SetItemIndex(8);
        Quitter(f.EdtJourDon, f.EdtSommeDonChiffre);
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs()[0].Title, u"Remarque..."_s);
        EXPECT_EQ(host.Dialogs()[0].Text, u"[Date versement du don]\rMerci de renseigner une date valide."_s);
        // The focus has to come back to the faulty day although the next field had already been
        // given it. The day is coloured but its text is left for the user to correct.
        EXPECT_EQ(QApplication::focusWidget(), f.EdtJourDon);
        EXPECT_EQ(f.EdtJourDon->Color(), QColor(0xFF, 0x00, 0xFF));
        EXPECT_EQ(f.EdtJourDon->Text(), u"31"_s);

        // A box-1 date comes earlier in the order.
        f.EdtJourCaseB->SetText(u"30"_s);
        // Index 1 is February. Two dates are now impossible, and the one reported is the first in
        // the form's order, not the one in the field being left.
        f.CbxMoisCaseB->SetItemIndex(1);
        Quitter(f.EdtJourDon, f.EdtSommeDonChiffre);
        ASSERT_EQ(host.Dialogs().size(), 2u);
        EXPECT_EQ(host.Dialogs()[1].Text, u"[Date seconde ligne - case 1]\rMerci de renseigner une date valide."_s);
        EXPECT_EQ(QApplication::focusWidget(), f.EdtJourCaseB);

        // Leaving it corrected, the donation date is still reported.
        f.EdtJourCaseB->SetText(u"7"_s);
        // With the 7th of February in place the earlier date passes, so the check goes on to the
        // donation date, still the 31st of September, and takes the focus there.
        Quitter(f.EdtJourCaseB, f.EdtSommeDonChiffre);
        EXPECT_EQ(f.EdtJourCaseB->Text(), u"07"_s) << "a short day is padded";
        ASSERT_EQ(host.Dialogs().size(), 3u);
        EXPECT_EQ(host.Dialogs()[2].Text, u"[Date versement du don]\rMerci de renseigner une date valide."_s);
        EXPECT_EQ(QApplication::focusWidget(), f.EdtJourDon);

        // The day check of its own tells a day out of range, then the date.
        f.EdtJourDon->SetText(u"45"_s);
        // Two dialogs come from one exit, taking the count from 3 to 5: first the range check of
        // the day alone, then the check of the complete date.
        Quitter(f.EdtJourDon, f.EdtSommeDonChiffre);
        ASSERT_EQ(host.Dialogs().size(), 5u);
        EXPECT_EQ(host.Dialogs()[3].Text, u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s);
        EXPECT_EQ(host.Dialogs()[4].Text, u"[Date versement du don]\rMerci de renseigner une date valide."_s);
        EXPECT_EQ(f.EdtJourDon->Text(), u"45"_s);
        f.EdtJourDon->SetText(u"30"_s);
        // The 30th of September exists, so this exit must add no dialog and the focus must stay on
        // the next field.
        const size_t avant = host.Dialogs().size();
        Quitter(f.EdtJourDon, f.EdtSommeDonChiffre);
        EXPECT_EQ(host.Dialogs().size(), avant);
        EXPECT_EQ(QApplication::focusWidget(), f.EdtSommeDonChiffre);
        Fermer(f);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// "Abandonner" and the question it asks leave the day edit as it is: an
// impossible date is not reported again and the form closes on yes.
TEST_F(DonationReceiptTest, AnImpossibleDateNeverKeepsTheFormOpen)
{
    Ouvrir([&](TFrmRTD &f) {
        QApplication::setActiveWindow(&f);
        f.EdtJourDon->SetText(u"31"_s);
        // Index 3 is April, so the 31st is impossible from here until the form closes.
        f.CbxMoisDon->SetItemIndex(3);
        f.EdtJourDon->setFocus();
        // What the question's window does to the field when it opens.
        QFocusEvent question(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f.EdtJourDon, &question);
        f.EdtJourDon->setFocus();
        host.Answer(ui::mrNo);
        // A simulated mouse click sends press and release events to the button, so whatever that
        // does to the focus is part of the test.
        QTest::mouseClick(f.NxToolButton1, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f.EdtJourDon);
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.NxToolButton1, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        // Exactly two entries, the question answered no and the same one answered yes. A date
        // message at any step would break the equality.
        EXPECT_EQ(Textes(), QStringList(2, u"Voulez-vous quitter l'opération en cours ?"_s));
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DonationReceiptTest, MissingDataIsListedAndYesPrintsAllTheSame)
{
    Ouvrir([&](TFrmRTD &f) {
        // The form opens with a proposed number, so it is emptied here to bring the order number
        // into the list as well.
        f.EdtNumRecuDon->SetText(QString());
        host.Answer(ui::mrNo);
        f.NxToolButton2->click();
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs()[0].Text,
                  u"Les informations mentionnées ci dessous sont manquantes ...\r\r"
                  u"N° Ordre de reçu ...\r\nNom Donateur ...\r\nObjet du reçu ...\r\nDate du reçu ...\r\n"
                  u"Montant don [en chiffres] ...\r\nMontant don [en lettres] ...\r\n"
                  u"Date du don [bas 2eme page] ...\r\n"
                  u"Case à cocher 'case concernée' [1ere page] ...\r\n"
                  u"Case à cocher 'Le bénéficiaire certifie ...' [2eme page] ...\r\n"
                  u"Case à cocher 'Forme du don' [2eme page] ...\r\n"
                  u"Case à cocher 'Nature du don' [2eme page] ...\r\n"
                  u"Case à cocher 'Mode de versement' [2eme page] ...\r\n"
                  u"\rVoulez-vous quand même imprimer le reçu ?"_s);
        // A print would have changed the field: an unreadable number also ends empty, but the
        // dialog count above and the no just given leave the question as the last thing that
        // happened.
        EXPECT_EQ(f.EdtNumRecuDon->Text(), QString()) << "nothing printed";

        // Index 0 counts as an answer, but an undetermined one. The line changes from missing to
        // information, and the text stays non-empty, so the question is still asked when printing.
        f.CbxPA1->SetItemIndex(0);
        EXPECT_TRUE(f.InformationsManquantes().contains(
            u"Pour infos - Case à cocher 'case concernée' [1ere page] - Non déterminée ...\r\n"_s));
        EXPECT_FALSE(f.InformationsManquantes().contains(u"Case à cocher 'case concernée' [1ere page] ...\r\n"_s));
        f.EdtNumRecuDon->SetText(u"2026 - 0004"_s);
        Imprimer(f);
        EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2026 - 0005"_s);
        Fermer(f);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DonationReceiptTest, ChoicesComeBackAtTheNextOpeningAndResetEmptiesTheForm)
{
    Ouvrir([&](TFrmRTD &f) {
        EXPECT_EQ(f.CbxPA1->Count(), 20);
        EXPECT_EQ(f.CbxPB2->Count(), 5);
        // The year list starts one year before the clock's, so index 1, chosen below, is 2026.
        EXPECT_EQ(f.CbxAnCaseA->Item(0), u"2025"_s);
        EXPECT_EQ(f.CbxAnCaseA->Count(), 12);
        EXPECT_EQ(f.CbxMoisCaseA->Text(), u"Mars"_s);
        EXPECT_EQ(f.CbxPA1->ItemIndex(), -1);
        f.CbxPA1->SetItemIndex(4);
        f.CbxPB4->SetItemIndex(2);
        // The spaces around the text are there to be lost: the next opening expects it trimmed.
        f.EdtObjetDonA->SetText(u"  Restauration du lavoir  "_s);
        f.EdtJourCaseA->SetText(u"12"_s);
        f.CbxMoisCaseA->SetItemIndex(5);
        f.CbxAnCaseA->SetItemIndex(1);
        host.Answer(ui::mrNo);
        f.NxToolButton1->click();
        EXPECT_TRUE(f.isVisible()) << "no keeps the form open";
        Fermer(f);
    });
    // A year on: the box-1 date keeps its year.
    clock.Now = QDateTime(QDate(2027, 1, 15), QTime(9, 0));
    Ouvrir([&](TFrmRTD &f) {
        EXPECT_EQ(f.CbxPA1->ItemIndex(), 4);
        EXPECT_EQ(f.CbxPB4->ItemIndex(), 2);
        EXPECT_EQ(f.EdtObjetDonA->Text(), u"Restauration du lavoir"_s);
        EXPECT_EQ(f.EdtJourCaseA->Text(), u"12"_s);
        EXPECT_EQ(f.CbxMoisCaseA->ItemIndex(), 5);
        // Compared by text, not by index, since the same index can stand for another year once the
        // clock has moved.
        EXPECT_EQ(f.CbxAnCaseA->Text(), u"2026"_s);
        // Nothing was printed in the first opening, so the counter is still 1 and just the year
        // has changed.
        EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2027 - 0001"_s);

        // Brings in a donor and an amount, so that the reset has a name, a town and a sum in words
        // to clear.
        f.BtnChangementDonatClick();
        f.EdtSommeDonChiffre->SetText(u"150"_s);
        host.Answer(ui::mrYes);
        f.NxToolButton3->click();
        EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2027 - 0001"_s) << "the proposed number stays";
        EXPECT_EQ(f.LblNomDonateur->Caption(), TFrmRTD::kSansDonateur);
        EXPECT_EQ(f.LblVilleDonateur->Caption(), QString());
        EXPECT_EQ(f.CbxPA1->ItemIndex(), -1);
        EXPECT_EQ(f.EdtJourCaseA->Text(), QString());
        EXPECT_EQ(f.EdtSommeDonLettre->Text(), QString());
        EXPECT_EQ(f.CbxMoisCaseA->ItemIndex(), 5) << "months and years keep their choice";
        // A number in the expected form survives the reset, as seen above. "Z" is not one, so the
        // second reset empties the field.
        f.EdtNumRecuDon->SetText(u"Z"_s);
        host.Answer(ui::mrYes);
        f.NxToolButton3->click();
        EXPECT_EQ(f.EdtNumRecuDon->Text(), QString());
        // An emptied box-1 day leaves its stored date as it was.
        Fermer(f);
    });
    // The customer list's entry hands its customer over.
    Ouvrir(
        [&](TFrmRTD &f) {
            // The reset emptied both the tick choice and the day, yet they come back differently:
            // the choice stays cleared, while the day returns as 12.
            EXPECT_EQ(f.EdtJourCaseA->Text(), u"12"_s);
            EXPECT_EQ(f.CbxPA1->ItemIndex(), -1);
            EXPECT_EQ(f.EdtNumRecuDon->Text(), u"2027 - 0001"_s) << "an empty number starts again";
            EXPECT_EQ(f.LblNomDonateur->Caption(), u"Crémerie Dupont"_s);
            EXPECT_EQ(f.LblVilleDonateur->Caption(), u"Lyon"_s);
            Fermer(f);
        },
        Donateur(u"Crémerie Dupont"_s, u"Lyon"_s));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DonationReceiptTest, AReceiptForBoulangerieMartinPrintsItsTwoPagesToPdf)
{
    // The company's row is changed before the form opens, as the beneficiary's caption and page 1
    // of the receipt are checked against it.
    Exec(u"UPDATE TbDoss SET TbDoss_Nom = 'Les Amis du Vieux Port', TbDoss_Adr1 = '3 quai Rambaud', "
         u"TbDoss_Cp = '69002', TbDoss_Ville = 'Lyon' WHERE TbDoss_IdDoss = 1"_s);
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    Ouvrir([&](TFrmRTD &f) {
        EXPECT_EQ(f.LblNomBeneficiaire->Caption(), u"Bénéficiaire : Les Amis du Vieux Port"_s);
        f.BtnChangementDonat->click();
        // Stops here if the picker was not called, before the first request is read.
        ASSERT_EQ(Choix.size(), 1u);
        const auto *donateurs = Choix[0].Remis<TOuvertureListeTiers>();
        ASSERT_NE(donateurs, nullptr);
        EXPECT_EQ(donateurs->Mode, TModeTiers::Donateur);
        EXPECT_EQ(donateurs->IdTypeTiers, 1);
        EXPECT_FALSE(donateurs->Fiche);
        EXPECT_EQ(f.LblNomDonateur->Caption(), u"Boulangerie Martin"_s);
        EXPECT_EQ(f.LblCPDonateur->Caption(), u"69002"_s);

        f.resize(1052, 720);
        QApplication::setActiveWindow(&f);
        f.EdtSommeDonChiffre->setFocus();
        // Typed key by key so that the field's input rules apply. The point becomes a comma and
        // the third decimal is refused, which gives "150,00".
        ui::TypeText(f.EdtSommeDonChiffre, u"150.005"_s);
        EXPECT_EQ(f.EdtSommeDonChiffre->Text(), u"150,00"_s) << "two decimals at most";
        EXPECT_EQ(f.EdtSommeDonLettre->Text(), u"cent-cinquante euros"_s);
        // Three backspaces take "150,00" back to "150". The amount is the same, so the words must
        // not change, and the ",5" typed next makes it 150,50 with its fifty centimes.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.EdtSommeDonChiffre, Qt::Key_Backspace);
        EXPECT_EQ(f.EdtSommeDonLettre->Text(), u"cent-cinquante euros"_s);
        EXPECT_EQ(f.EdtSommeDonChiffre->Text(), u"150"_s);
        ui::TypeText(f.EdtSommeDonChiffre, u",5"_s);
        EXPECT_EQ(f.EdtSommeDonLettre->Text(), u"cent-cinquante euros cinquante centimes"_s);
        f.EdtSommeDonChiffre->SetText(u"150,00"_s);
        f.EdtObjetDonA->SetText(u"Restauration du lavoir"_s);
        f.EdtJour->SetText(u"02"_s);
        f.EdtJourDon->SetText(u"28"_s);
        f.CbxMoisDon->SetItemIndex(1);
        f.CbxPA1->SetItemIndex(4);
        for (ui::ComboBox *c : {f.CbxPB1, f.CbxPB2, f.CbxPB3, f.CbxPB4})
            c->SetItemIndex(2);
        // With nothing missing, printing asks no question. That is why no answer is queued before
        // the print click further down.
        EXPECT_EQ(f.InformationsManquantes(), QString());
        // The three groups of the donation share the width.
        EXPECT_LE(std::abs(f.GbxFormeDon->width() - f.GbxNatureDon->width()), 1);
        EXPECT_LE(std::abs(f.GbxNatureDon->width() - f.GbxModeVersement->width()), 1);
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            f.grab().save(QString::fromLocal8Bit(shots) + u"/frm_rtd.png"_s);

        // With the option at "Y" the print ends in the PDF viewer and not in the preview, so the
        // script is written for that form.
        host.OnForm<TMainFormXX>([](TMainFormXX &v) {
            EXPECT_EQ(v.PdfViewer->PageCount(), 2);
            v.BtnQuitter->click();
        });
        f.NxToolButton2->click();
        Fermer(f);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    const QDir dossier(principal.DossChemAppliLoc + principal.StrFinDossBaseArcImpPdf);
    const QStringList fichiers = dossier.entryList({u"*.pdf"_s}, QDir::Files);
    // A single file shows that one print made one document, and makes the index below valid.
    ASSERT_EQ(fichiers.size(), 1);
    const QString pdf = dossier.filePath(fichiers[0]);
    // Reads the text of one page by giving the same number as first and last page. This lets the
    // checks tell which page a text is on: the beneficiary and number on page 1, the donor and
    // amount on page 2.
    const auto page = [&](int n) {
        return Sortie(u"pdftotext"_s, {u"-f"_s, QString::number(n), u"-l"_s, QString::number(n), pdf, u"-"_s});
    };
    const QString p1 = page(1), p2 = page(2);
    EXPECT_TRUE(p1.contains(u"Les Amis du Vieux Port"_s)) << p1.toStdString();
    EXPECT_TRUE(p1.contains(u"2026 - 0001"_s));
    for (const QString &attendu : {u"Boulangerie Martin"_s, u"150,00"_s, u"cent-cinquante euros"_s, u"Lyon"_s})
        EXPECT_TRUE(p2.contains(attendu)) << attendu.toStdString() << "\n" << p2.toStdString();
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"100"_s, pdf, QString::fromLocal8Bit(shots) + u"/recu"_s});
}

} // namespace
