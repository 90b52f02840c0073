/*
 * Drives the reminder form through the application's own entry points: the main window's command,
 * the event timer and the form openers. A script is queued on the host for the next TFrmAlarm,
 * then types and clicks as a user would once the form opens. Results are read back from
 * TbAlarmeClock, from the dialogs the host recorded and from the URLs caught by the open hook.
 * Scripts and answers have to be queued before the call that needs them. The openers and the hook
 * outlive a test, so the fixture installs and removes them around each one.
 */
#include "tools/reminders/frm_alarm.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/shell/shell.h"
#include "platform/ui/timer.h"
#include "tools/openers.h"
#include "tools/reminders/reminder_link.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One text serves an impossible day, hour and minute alike, which is why several cases compare
// with it.
const QString kMomentIrreel =
    u"[Date du document]\rMerci de renseigner une date et une heure valide pour ce document."_s;

class RemindersFormTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        // The base class sets up first and tears down last, so the seeded company exists for as
        // long as the tools forms are registered.
        SeededCompanyTest::SetUp();
        RegisterToolsForms();
        // Collects the URLs that the form asks the platform to open. The lambda captures this, so
        // TearDown must clear the hook or it would point to a destroyed fixture.
        platform::SetOpenHook([this](const QUrl &url) { opened << url.toString(); });
    }
    void TearDown() override
    {
        platform::SetOpenHook({});
        for (const QString &f : {formes::GestionTva, formes::ListesDiverses, outils::Courrier, formes::Rappels,
                                 outils::Agenda})
            TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }

    // The management form as the main window opens it.
    void Manage(const std::function<void(TFrmAlarm &)> &Script)
    {
        // The script is queued here and runs inside LancementCreationRappels below. BusyAlarm has
        // to be true while the form is up and false again once the call returns.
        host.OnForm<TFrmAlarm>([&](TFrmAlarm &f) {
            EXPECT_TRUE(principal.BusyAlarm);
            Script(f);
            // A script that leaves the form open, for instance after a refused entry, has it
            // closed here; the Yes is queued for the question that closing asks.
            if (f.isVisible()) {
                host.Answer(ui::mrYes);
                QTest::mouseClick(f.BtnFermer, Qt::LeftButton);
            }
        });
        principal.LancementCreationRappels(nullptr);
        EXPECT_FALSE(principal.BusyAlarm);
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    }
    // Fills the creation page and confirms it. Month runs from 1 to 12 and becomes a combo index
    // from 0, so 3 selects index 2. The memo text has spaces on both sides to show that they are
    // trimmed before storage. Callers tell acceptance from refusal by whether the form is still
    // visible.
    static void Enter(TFrmAlarm &f, const char *Day, int Month, const char *Year, const char *Hour, const char *Mins,
                      const char *Title)
    {
        QTest::mouseClick(f.BtnNouveau, Qt::LeftButton);
        ui::TypeText(f.EdtJour, QString::fromLatin1(Day));
        f.CbxMois->setCurrentIndex(Month - 1);
        f.CbxAnnee->setCurrentText(QString::fromLatin1(Year));
        ui::TypeText(f.EdtHeure, QString::fromLatin1(Hour));
        ui::TypeText(f.EdtMinute, QString::fromLatin1(Mins));
        f.EdtTitreRappel->SetText(QString::fromUtf8(Title));
        f.MemoRappel->SetText(u"  Appeler l'agence  "_s);
        QTest::mouseClick(f.BtnTerminer, Qt::LeftButton);
    }
    // Gives an empty string when no dialog has been shown, since back() on an empty list is
    // undefined.
    QString LastText() const { return host.Dialogs().empty() ? QString() : host.Dialogs().back().Text; }

    QStringList opened;
};

TEST_F(RemindersFormTest, AReminderIsStoredUnderItsMomentKeyAndTwoNeverShareOne)
{
    // The three openings build on one another: the first stores a reminder, the second tries
    // refused entries and adds another, and the third moves that one.
    Manage([&](TFrmAlarm &f) {
        EXPECT_FALSE(f.OpensWithoutFocus()) << "the user opened it";
        EXPECT_EQ(f.CbxMois->count(), 12);
        EXPECT_EQ(f.CbxAnnee->itemText(0), u"2025"_s);
        Enter(f, "5", 3, "2027", "9", "7", "Relance de l'agence");
        EXPECT_FALSE(f.isVisible());
    });
    // The key is the moment written as digits, largest unit first: 20270305, then 0907, then five
    // zeros. The typed 5, 9 and 7 are padded to two digits, so keys compared as text sort by time.
    EXPECT_EQ(Values(u"SELECT ADate_DateTime_Event_Str FROM TbAlarmeClock"_s), QStringList{u"20270305090700000"_s});
    EXPECT_EQ(Values(u"SELECT TextLong FROM TbAlarmeClock"_s), QStringList{u"Appeler l'agence"_s});
    // value(0) gives an empty string when no row was stored, so the check fails without an
    // out-of-range access.
    EXPECT_EQ(Values(u"SELECT ADate_DateIsoFmt FROM TbAlarmeClock"_s).value(0).left(10), u"05/03/2027"_s);
    EXPECT_TRUE(principal.OuvertureEventTmr->Enabled());

    Manage([&](TFrmAlarm &f) {
        ASSERT_EQ(f.GrdRappels->RowCount(), 1);
        EXPECT_EQ(f.GrdRappels->Cell(1, 0), u"05/03/2027"_s);
        EXPECT_EQ(f.GrdRappels->Cell(2, 0), u"09:07"_s);
        EXPECT_EQ(f.GrdRappels->Cell(3, 0), u"Relance de l'agence"_s);
        EXPECT_EQ(f.LblNbRappels->Caption(), u"1 Rappel enregistré."_s);
        // The padded digits give the same key as 5, 9 and 7 did, so the duplicate is found however
        // the digits were typed.
        Enter(f, "05", 3, "2027", "09", "07", "Autre");
        EXPECT_EQ(LastText(), u"Un rappel avec la même date et heure existe déjà, merci de modifier la date ou "
                              u"l'heure.\rDeux rappels ne peuvent se lancer au même moment..."_s);
        // The current minute, once begun, is past.
        Enter(f, "2", 3, "2026", "10", "15", "Trop tard");
        EXPECT_EQ(LastText(), u"La date et l'heure d'un rappel ne peuvent être antérieurs à l'heure actuelle...\r"_s);
        // A time that does not exist is refused as a day that does not.
        for (const auto &[day, hour, mins] : {std::tuple{"31", "10", "00"}, {"15", "24", "00"}, {"15", "10", "60"}}) {
            // Month 4 has 30 days, so day 31 is within the field's own maximum and fails only as
            // part of a date.
            Enter(f, day, 4, "2027", hour, mins, "Moment irréel");
            EXPECT_EQ(LastText(), kMomentIrreel) << day << ' ' << hour << ':' << mins;
            EXPECT_TRUE(f.isVisible());
        }
        Enter(f, "45", 4, "2027", "10", "00", "Jour 45");
        // Day 45 raises the field's own message first and another dialog on confirming, so the one
        // looked for is the last but one.
        EXPECT_EQ(host.Dialogs().at(host.Dialogs().size() - 2).Text,
                  u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s);
        // A modification onto another's moment is accepted.
        Enter(f, "6", 3, "2027", "8", "0", "Second");
        EXPECT_FALSE(f.isVisible());
    });
    Manage([&](TFrmAlarm &f) {
        ASSERT_EQ(f.GrdRappels->RowCount(), 2);
        f.GrdRappels->SetSelectedRow(1);
        QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
        EXPECT_EQ(f.EdtTitreRappel->Text(), u"Second"_s);
        EXPECT_EQ(f.EdtJour->Text(), u"06"_s);
        // Only the hour is made impossible at first. The refusal must keep the form open, so that
        // the same modification can be corrected and confirmed again.
        f.EdtHeure->SetText(u"24"_s);
        QTest::mouseClick(f.BtnTerminer, Qt::LeftButton);
        EXPECT_EQ(LastText(), kMomentIrreel);
        ASSERT_TRUE(f.isVisible());
        // These values are the first reminder's moment. The check that stops a new duplicate does
        // not stop a modification, so the table ends with the same key twice and code reading it
        // cannot take the key as unique.
        f.EdtJour->SetText(u"05"_s);
        f.EdtHeure->SetText(u"09"_s);
        f.EdtMinute->SetText(u"07"_s);
        QTest::mouseClick(f.BtnTerminer, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Values(u"SELECT ADate_DateTime_Event_Str FROM TbAlarmeClock"_s),
              (QStringList{u"20270305090700000"_s, u"20270305090700000"_s}));
}

TEST_F(RemindersFormTest, ADueReminderIsReadWithItsLinkOpenedOnlyOnAClick)
{
    Manage([&](TFrmAlarm &f) {
        Enter(f, "5", 3, "2027", "9", "7", "Rendez-vous");
    });
    // Enter fills in no link, so the link is written straight into the stored row.
    Exec(u"UPDATE TbAlarmeClock SET EventSonLnkFichier_YN = 'Y', EventSonLnkFichier = 'https://exemple.fr/rdv'"_s);
    // Twelve seconds into the stored minute: the reminder has to come up without the clock
    // matching 09:07:00 exactly.
    clock.Now = QDateTime(QDate(2027, 3, 5), QTime(9, 7, 12));
    host.OnForm<TFrmAlarm>([&](TFrmAlarm &f) {
        // Over every window, leaving the keyboard where the user types.
        EXPECT_TRUE(f.OpensWithoutFocus());
        EXPECT_EQ(f.PageCtrl->ActivePage(), f.TabAffLecture);
        EXPECT_EQ(f.IdTypeOuverture, u"LECTURE"_s);
        EXPECT_EQ(f.LectEdtTitreRappel->Text(), u"Rendez-vous"_s);
        EXPECT_EQ(f.LectMemoRappel->Text(), u"Appeler l'agence"_s);
        EXPECT_EQ(f.LectEdtLien->Text(), u"https://exemple.fr/rdv"_s);
        EXPECT_TRUE(opened.isEmpty());
        QTest::mouseClick(f.BtnOuvrirLien, Qt::LeftButton);
        EXPECT_EQ(opened, QStringList{u"https://exemple.fr/rdv"_s});
        // Closing otherwise asks; No keeps it on screen.
        host.Answer(ui::mrNo);
        f.Close();
        EXPECT_TRUE(f.isVisible());
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnMessageLu, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    // Arming and then calling the timer's handler directly spares the test a real wait.
    principal.ArmerChargementRappels();
    principal.OuvertureEventTmrTimer(principal.OuvertureEventTmr);
    EXPECT_EQ(host.Forms().size(), 2);
    // A reminder that has been read is deleted, so a later tick has nothing to show again.
    EXPECT_TRUE(Values(u"SELECT IdAlrm FROM TbAlarmeClock"_s).isEmpty());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(RemindersFormTest, OnlyWebAddressesAndPlainFilesAreLinks)
{
    QTemporaryDir dir;
    const QString texte = dir.filePath(u"notes.txt"_s), script = dir.filePath(u"lancer.sh"_s);
    // Opening for writing is enough to create the empty file; the temporary QFile closes it at the
    // end of the statement.
    QFile(texte).open(QIODevice::WriteOnly);
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\necho\n");
    }
    // The execute bit, the shebang line and the .sh name all point to a program here, so this case
    // does not tell which of them ClasserLien goes by.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        QString Lien;
        TLienRappel Type;
    } cases[] = {
        {u"https://exemple.fr"_s, TLienRappel::Web}, {u"http://exemple.fr/a?b=1"_s, TLienRappel::Web},
        {u"mailto:contact@exemple.fr"_s, TLienRappel::Web}, {u"www.exemple.fr"_s, TLienRappel::Web},
        {u"ftp://exemple.fr"_s, TLienRappel::Aucun}, {u"javascript:alert(1)"_s, TLienRappel::Aucun},
        {u"/absent/fichier.txt"_s, TLienRappel::Aucun}, {u"notes.txt"_s, TLienRappel::Aucun},
        {texte, TLienRappel::Fichier}, {script, TLienRappel::Programme}, {u"/bin/sh"_s, TLienRappel::Programme},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClasserLien(c.Lien), c.Type) << c.Lien.toStdString();

    // A plain file is opened only after a Yes, and the question shows its path. The No and the
    // click on the script must add nothing, so the final check finds a single URL.
    host.OnForm<TFrmAlarm>([&](TFrmAlarm &f) {
        f.LectEdtLien->SetText(texte);
        host.Answer(ui::mrNo);
        QTest::mouseClick(f.BtnOuvrirLien, Qt::LeftButton);
        EXPECT_TRUE(host.Dialogs().back().Text.contains(texte));
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnOuvrirLien, Qt::LeftButton);
        f.LectEdtLien->SetText(script);
        QTest::mouseClick(f.BtnOuvrirLien, Qt::LeftButton);
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, formes::Rappels, {{u"ActivePage"_s, u"TabListe"_s}});
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(texte).toString()});
}

// The creation page's fields as a user types in them, the window active.
using RemindersKeyboard = RemindersFormTest;

// A digit field left with a value above its maximum, then clicked again:
// Ctrl+A selects what it holds and the digits typed replace it.
TEST_F(RemindersKeyboard, TypingOverASelectionReplacesIt)
{
    Manage([&](TFrmAlarm &f) {
        // Keys are sent to the focused widget, so the window has to be active before anything is
        // typed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::mouseClick(f.BtnNouveau, Qt::LeftButton);
        // Looks up the focused widget again for each character, so keys go where a user's would,
        // even if the focus has moved.
        const auto taper = [](const QString &Texte) {
            for (QChar c : Texte)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        const struct {
            ui::Edit *Champ;
            QString Trop, Maximum;
        } cas[] = {{f.EdtJour, u"45"_s, u"31"_s}, {f.EdtHeure, u"24"_s, u"23"_s}, {f.EdtMinute, u"75"_s, u"59"_s}};
        for (const auto &c : cas) {
            const std::string nom = c.Champ->objectName().toStdString();
            QTest::mouseClick(c.Champ, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), c.Champ) << nom;
            taper(c.Trop);
            // Leaving the field sets off its limit check. The message names the maximum, but the
            // value stays in the field.
            QTest::mouseClick(f.EdtTitreRappel, Qt::LeftButton);
            EXPECT_TRUE(LastText().contains(c.Maximum)) << nom;
            QTest::mouseClick(c.Champ, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(c.Champ->selectedText(), c.Trop) << nom;
            // The digits must take the place of the selected ones: 45 followed by typing 10 has to
            // read 10.
            taper(u"10"_s);
            EXPECT_EQ(c.Champ->Text(), u"10"_s) << nom;
        }
    });
}

} // namespace
