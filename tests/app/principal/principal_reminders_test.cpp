/*
 * Drives the main window's reminder scheduling against a seeded company database and a clock the
 * tests set by hand. Rows are inserted in TbAlarmeClock, the loading and check handlers are called
 * directly instead of waiting for their timers, and an opener registered for TFrmAlarm records
 * what it is handed. That opener also deletes the reminder it is given, so a later load no longer
 * finds it. The closing test stands apart from the scheduler and checks, on files in a temporary
 * folder, which paths count as a sound.
 */
#include <QDir>
#include <QFile>
#include <functional>
#include <vector>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/shell/shell.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/timer.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared ground for the scheduler tests: the opener registered in SetUp fills shown, runs
// duringShow once if it is set, and leaves the beeps to a counter. Tests therefore set duringShow
// before the handler call that leads to the opening.
class ReminderSchedulerTest : public SeededCompanyTest {
protected:
    // One opening of the reminder form. busy holds BusyAlarm as it stood during the opening, which
    // can't be read afterwards because the flag is down again by then.
    struct Shown {
        TFormRequest request;
        bool busy;
        // The due reminder handed over; an empty one for another opening.
        TRappelEchu Rappel() const
        {
            // Remis gives null when the request carries no TRappelEchu, as with the management
            // opening, so the pointer is tested before it is copied.
            const TRappelEchu *r = request.Remis<TRappelEchu>();
            return r ? *r : TRappelEchu{};
        }
    };

    void SetUp() override
    {
        // The base fixture goes first, because the lines below rely on the clock and the main
        // window it shares.
        SeededCompanyTest::SetUp();
        // Ten seconds before 10:15, so a reminder set for 10:15 is not yet due at loading while
        // one of the day before is overdue.
        clock.Now = QDateTime(QDate(2026, 3, 2), QTime(10, 14, 50));
        // The reminder form as its user answers it: the reminder shown is
        // deleted, then the test's own step runs.
        TFormOpeners::Instance().Register(u"TFrmAlarm"_s, [this](TPrincipal &p, const TFormRequest &r) {
            // Recorded before the deletion and the step, so the order of shown is the order of the
            // openings even if the step leads to another one.
            shown.push_back({r, p.BusyAlarm});
            // Without this deletion the row would still be there at the next load and the same
            // reminder could be shown again.
            if (const TRappelEchu *due = r.Remis<TRappelEchu>())
                Exec(u"DELETE FROM TbAlarmeClock WHERE IdAlrm = "_s + QString::number(due->Id));
            if (duringShow) {
                // The step is taken out of duringShow before it runs, so an opening caused by the
                // step itself does not start it a second time.
                const auto step = std::exchange(duringShow, nullptr);
                step();
            }
            return 1;
        });
        // Counting replaces the sound, which lets a test check the exact number of beeps.
        principal.Bip = [this] { ++beeps; };
    }
    void TearDown() override
    {
        // The opener captures this fixture and the registry is a single shared instance, so the
        // entry must go before the fixture does. One test has already removed it by then, and the
        // second removal has to be harmless.
        TFormOpeners::Instance().Unregister(u"TFrmAlarm"_s);
        SeededCompanyTest::TearDown();
    }

    // A reminder of the company database open now; its id.
    QString Reminder(const char *title, QDateTime at, const char *visible = "Y", const char *file = "")
    {
        // The key is the minute followed by five zeros: 2 March 2026 at 10:30 gives
        // 20260302103000000. Seconds in the given time are dropped.
        const QByteArray key = at.toString(u"yyyyMMddhhmm"_s).toLatin1() + "00000";
        const auto part = [&](const QString &format) { return at.toString(format).toLatin1(); };
        // Kept in named variables because the row below takes bare pointers into these arrays,
        // which must stay alive until the insertion is done.
        const QByteArray year = part(u"yyyy"_s), month = part(u"MM"_s), day = part(u"dd"_s),
                         hour = part(u"hh"_s), mins = part(u"mm"_s);
        // The defaults are a notice without a beep. A non-empty file sets both the path and its Y
        // flag, so the two columns agree.
        Company("TbAlarmeClock", {{"NomAlrm", title}, {"TitreAlrm", title}, {"TextLong", "Texte du rappel"},
                                  {"Visible_YN", visible}, {"ADateDay", day.constData()},
                                  {"ADateMonth", month.constData()}, {"ADateYear", year.constData()},
                                  {"ADateHour", hour.constData()}, {"ADateMin", mins.constData()},
                                  {"ADateSec", "0"}, {"ADate_DateTime_Event_Str", key.constData()},
                                  {"EventToasterNotif_YN", "Y"}, {"EventSonAffich_YN", "N"},
                                  {"EventSonLnkFichier_YN", *file ? "Y" : "N"}, {"EventSonLnkFichier", file}});
        // The id is found again by title, so a title must be unique in its database, and it must
        // hold no apostrophe since it is placed directly in the SQL text.
        return Values(u"SELECT IdAlrm FROM TbAlarmeClock WHERE TitreAlrm = '"_s + QString::fromUtf8(title) + u"'"_s)
            .value(0);
    }
    QStringList ShownTitles() const
    {
        QStringList titles;
        for (const Shown &s : shown)
            titles << s.Rappel().Titre;
        return titles;
    }
    // Opens the company file and lets the loading timer's time pass.
    void OpenAndLoad()
    {
        // Arming comes first: it sets the state that the loading handler starts from. Calling the
        // handler by hand then avoids waiting the 16800 ms of the timer.
        principal.ArmerChargementRappels();
        principal.OuvertureEventTmrTimer(principal.OuvertureEventTmr);
    }
    void PointCompanyAt(const QString &path)
    {
        // The database is closed before its file name changes. Nothing is reopened here; the tests
        // go straight on to their next call, which then works on the new file.
        principal.KLDDatabase1->Close();
        principal.KLDDatabase1->SetDatabaseFileName(path.toStdString());
    }

    // Openings in the order they happened, including those that carry no reminder.
    std::vector<Shown> shown;
    // Work to do while the form is on screen, used for one opening and then emptied.
    std::function<void()> duringShow;
    int beeps = 0;
};

// At 10:14:50 on 2 March, the reminder of 1 March at 09:05 is more than 25 hours late and the one
// of 10:30 is still to come, so loading must show the first and keep the second.
TEST_F(ReminderSchedulerTest, OpeningArmsTheLoadingAndAReminderMissedWhileClosedIsShownAtTheFirstCheck)
{
    const QString id = Reminder("Appeler le notaire", QDateTime(QDate(2026, 3, 1), QTime(9, 5)));
    Reminder("Plus tard", QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
    // Arming and loading are called separately here, so that the state between them can be seen:
    // the loading timer runs and the check timer is off.
    principal.ArmerChargementRappels();
    EXPECT_TRUE(principal.AutoriserLctAlrm);
    EXPECT_TRUE(principal.OuvertureEventTmr->Enabled());
    EXPECT_EQ(principal.OuvertureEventTmr->Interval(), 16800);
    EXPECT_FALSE(principal.AlarmEvent->Enabled());

    // This single call both loads the list and makes the first check, as no call of
    // AlarmEventTimer has been made when the reminder is found in shown.
    principal.OuvertureEventTmrTimer(principal.OuvertureEventTmr);
    // A fatal check, because shown[0] is read just below.
    ASSERT_EQ(ShownTitles(), QStringList{u"Appeler le notaire"_s});
    const TRappelEchu r = shown[0].Rappel();
    EXPECT_TRUE(shown[0].busy);
    EXPECT_EQ(QString::number(r.Id), id);
    EXPECT_EQ(r.Texte, u"Texte du rappel"_s);
    EXPECT_EQ(r.DateHeure, u"Date: 01/03/2026   -   Heure: 09:05"_s);
    EXPECT_EQ(r.Toaster, u"Y"_s);
    EXPECT_EQ(r.Son, u"N"_s);
    EXPECT_EQ(r.Visible, u"Y"_s);
    // The notice pops up in the alert window; this reminder does not beep.
    EXPECT_EQ(principal.NxAlertWindow1->PopupCount(), 1);
    EXPECT_TRUE(principal.NxAlertWindow1->Showing());
    // Lines are separated by a carriage return, and date and time stand on separate lines, unlike
    // the one-line DateHeure handed to the form.
    EXPECT_EQ(principal.NxAlertWindow1->Text(), u"\rNouveau Rappel\rDate: 01/03/2026.\rHeure: 09:05.\r"_s);
    EXPECT_EQ(beeps, 0);
    EXPECT_FALSE(principal.BusyAlarm);
    EXPECT_TRUE(principal.AlrmDdeActual);
    // The two timers take turns: loading switches its own timer off and starts the check timer,
    // which then ticks every 4000 ms.
    EXPECT_FALSE(principal.OuvertureEventTmr->Enabled());
    EXPECT_TRUE(principal.AlarmEvent->Enabled());
    EXPECT_EQ(principal.AlarmEvent->Interval(), 4000);

    // The later one falls due in its own minute, whatever its seconds.
    for (const QTime at : {QTime(10, 29, 59), QTime(10, 30, 0), QTime(10, 30, 59)}) {
        // The check at 10:29:59 comes too early, and the one at 10:30:59 falls in the same minute
        // as 10:30:00. The list compared after the loop proves one opening over the three checks.
        clock.Now = QDateTime(QDate(2026, 3, 2), at);
        principal.AlarmEventTimer(principal.AlarmEvent);
    }
    EXPECT_EQ(ShownTitles(), (QStringList{u"Appeler le notaire"_s, u"Plus tard"_s}));
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ReminderSchedulerTest, TwoRemindersOfTheSameMinuteAreShownOneAfterTheOther)
{
    const QDateTime minute(QDate(2026, 3, 2), QTime(10, 15));
    Reminder("Premier", minute);
    const QString second = Reminder("Second", minute);
    // Both reminders are loaded here but neither is shown, as their minute begins ten seconds
    // later.
    OpenAndLoad(); // 10:14:50: nothing due yet
    EXPECT_TRUE(shown.empty());

    clock.Now = minute.addSecs(10);
    // A check that runs while the first is on screen postpones the second.
    duringShow = [this] { principal.AlarmEventTimer(principal.AlarmEvent); };
    // The outer check shows "Premier", whose opener runs a second check while BusyAlarm is up.
    // That inner check opens nothing and writes Y in EmbouteillageYN for "Second".
    principal.AlarmEventTimer(principal.AlarmEvent);
    EXPECT_EQ(ShownTitles(), QStringList{u"Premier"_s});
    EXPECT_EQ(Values(u"SELECT EmbouteillageYN FROM TbAlarmeClock WHERE IdAlrm = "_s + second),
              QStringList{u"Y"_s});

    // Now 10:16:15, past the minute of both reminders: the postponed one must still be shown, and
    // "Premier" must not come back.
    clock.Now = minute.addSecs(75);
    principal.AlarmEventTimer(principal.AlarmEvent);
    EXPECT_EQ(ShownTitles(), (QStringList{u"Premier"_s, u"Second"_s}));
    EXPECT_FALSE(principal.BusyAlarm);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ReminderSchedulerTest, InactiveRemindersAreNeverLoadedAndACompanyWithoutAnyStopsBothTimers)
{
    // Set in the past, so it would be shown at loading if its Visible_YN were Y.
    Reminder("Inactif", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "N");
    // Before any company file is open the loading does nothing.
    principal.OuvertureEventTmrTimer(principal.OuvertureEventTmr);
    // Nothing has been armed yet, so the interval is still 1000 rather than 16800 and both timers
    // are left running.
    EXPECT_TRUE(principal.OuvertureEventTmr->Enabled());
    EXPECT_EQ(principal.OuvertureEventTmr->Interval(), 1000);
    EXPECT_TRUE(principal.AlarmEvent->Enabled());

    OpenAndLoad();
    EXPECT_TRUE(principal.Rappels.empty());
    EXPECT_TRUE(shown.empty());

    // An inactive row gives an empty list; a table with no row at all must also leave both timers
    // stopped.
    Exec(u"DELETE FROM TbAlarmeClock"_s);
    OpenAndLoad();
    EXPECT_FALSE(principal.OuvertureEventTmr->Enabled());
    EXPECT_FALSE(principal.AlarmEvent->Enabled());
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ReminderSchedulerTest, AnUnreadableReminderIsLeftOutAndToldOnceAndTheLaterOnesStillRing)
{
    // Readable reminders are placed before and after the two bad ones, to show that loading
    // carries on past a row it leaves out.
    Reminder("Avant", QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    Reminder("Sans heure", QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    // The key column keeps its valid text, so the row fails on its missing hour alone and the
    // message can still quote 20260304090000000.
    Exec(u"UPDATE TbAlarmeClock SET ADateHour = NULL WHERE TitreAlrm = 'Sans heure'"_s);
    // As an hour typed 24 was once stored.
    const QString bad = Reminder("Heure 24", QDateTime(QDate(2026, 3, 4), QTime(23, 0)));
    // The row is first inserted at 23:00 because a QTime can't hold hour 24; the hour and the key
    // are then both changed to match.
    Exec(u"UPDATE TbAlarmeClock SET ADateHour = 24, ADate_DateTime_Event_Str = '20260304240000000' WHERE IdAlrm = "_s +
         bad);
    Reminder("Après", QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    OpenAndLoad();
    QStringList loaded;
    for (const TRappel &r : principal.Rappels)
        loaded << r.ARappelTitre;
    EXPECT_EQ(loaded, (QStringList{u"Avant"_s, u"Après"_s}));
    EXPECT_TRUE(principal.AlarmEvent->Enabled());
    // Two bad rows give one dialog that names them both, not one dialog each.
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Rappels non chargés, leur date ou leur heure n'est pas valide :\r"
                                      u"« Sans heure » (20260304090000000)\r« Heure 24 » (20260304240000000)\r"
                                      u"Corrigez-les dans « Alarmes - rappels »."_s);

    // The reloads after each reminder shown say nothing more.
    for (const QDate day : {QDate(2026, 3, 3), QDate(2026, 3, 5)}) {
        clock.Now = QDateTime(day, QTime(9, 0, 20));
        principal.AlarmEventTimer(principal.AlarmEvent);
    }
    EXPECT_EQ(ShownTitles(), (QStringList{u"Avant"_s, u"Après"_s}));
    EXPECT_EQ(host.Dialogs().size(), 1u);
}

TEST_F(ReminderSchedulerTest, OpeningAnotherCompanyDuringACheckLeavesTheNewCompanysRemindersAlone)
{
    const QString first = root + u"/RezuVoraBdd/Rezuvora.kld"_s;
    const QString other = root + u"/RezuVoraBdd/Autre.kld"_s;
    // The second company is created before the first gets its reminders, since Reminder writes to
    // whichever file is open.
    PointCompanyAt(other);
    principal.CreaBase();
    principal.CreaTables();
    const QString otherId = Reminder("Autre dossier", QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    Reminder("Autre dossier bis", QDateTime(QDate(2026, 3, 1), QTime(8, 30)));
    PointCompanyAt(first);
    Reminder("Premier dossier", QDateTime(QDate(2026, 3, 1), QTime(7, 0)));
    Reminder("Premier dossier bis", QDateTime(QDate(2026, 3, 1), QTime(7, 30)));

    // The locals are captured by reference, which holds because the step runs inside the
    // OpenAndLoad call below.
    duringShow = [&] {
        PointCompanyAt(other);
        principal.ArmerChargementRappels();
    };
    OpenAndLoad();
    // The opener deleted "Premier dossier" before the step changed the file. The running check
    // must then stop, although "Premier dossier bis" was due as well.
    EXPECT_EQ(ShownTitles(), QStringList{u"Premier dossier"_s});
    EXPECT_TRUE(principal.Rappels.empty());
    EXPECT_FALSE(principal.AlarmEvent->Enabled());
    // The open file is now the other company's: both of its rows are still there, and no
    // postponement mark has been written on them. An id belongs to one file, so using the old list
    // here could touch the wrong row.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbAlarmeClock"_s), QStringList{u"2"_s});
    EXPECT_EQ(Values(u"SELECT EmbouteillageYN FROM TbAlarmeClock ORDER BY IdAlrm"_s),
              (QStringList{u"<NULL>"_s, u"<NULL>"_s}));

    // The loading armed during the interruption now takes place, and this one call shows both
    // overdue reminders in turn.
    principal.OuvertureEventTmrTimer(principal.OuvertureEventTmr);
    EXPECT_EQ(ShownTitles(), (QStringList{u"Premier dossier"_s, u"Autre dossier"_s, u"Autre dossier bis"_s}));
    EXPECT_EQ(QString::number(shown[1].Rappel().Id), otherId);
    PointCompanyAt(first);
    // Back in the first file, the reminder that was not reached is still stored and can be shown
    // at a later opening.
    EXPECT_EQ(Values(u"SELECT TitreAlrm FROM TbAlarmeClock"_s), QStringList{u"Premier dossier bis"_s});
}

TEST_F(ReminderSchedulerTest, AStoredPathIsOnlyHandedToTheFormAndNeverOpened)
{
    const QString path = root + u"/lancer.wav"_s;
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The name ends in .wav but the content is a shell script, so opening the path would hand a
    // program to the system.
    script.write("#!/bin/sh\necho surprise\n");
    script.close();
    std::vector<QUrl> opened;
    platform::SetOpenHook([&](const QUrl &url) { opened.push_back(url); });
    Reminder("Avec fichier", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "Y", path.toUtf8().constData());
    OpenAndLoad();
    // The hook refers to a local vector, so it is taken off before the fatal check below, which
    // could leave the test early.
    platform::SetOpenHook(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Rappel().CheminSon, path);
    EXPECT_EQ(shown[0].Rappel().FichierSon, u"Y"_s);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ReminderSchedulerTest, AReminderWithSoundBeepsAndOneWithoutNoticeStaysOutOfTheAlertWindow)
{
    const QString id = Reminder("Sonnerie", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    // Changed before loading, as Reminder stores the opposite pair: a notice and no beep.
    Exec(u"UPDATE TbAlarmeClock SET EventSonAffich_YN = 'Y', EventToasterNotif_YN = 'N' WHERE IdAlrm = "_s + id);
    OpenAndLoad();
    ASSERT_EQ(ShownTitles(), QStringList{u"Sonnerie"_s});
    EXPECT_EQ(shown[0].Rappel().Son, u"Y"_s);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(principal.NxAlertWindow1->PopupCount(), 0);
}

TEST_F(ReminderSchedulerTest, WithoutTheReminderFormNothingIsShownAndTheFlagsStillHold)
{
    // Removes the opener that SetUp registered, so the due reminder has no form to go to.
    TFormOpeners::Instance().Unregister(u"TFrmAlarm"_s);
    const QString id = Reminder("Sans formulaire", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    OpenAndLoad();
    EXPECT_EQ(principal.NxAlertWindow1->PopupCount(), 0);
    EXPECT_EQ(beeps, 0);
    EXPECT_FALSE(principal.BusyAlarm);
    EXPECT_TRUE(principal.AlrmDdeActual);
    // Not shown and so not deleted, the reminder stays in the list and is available to the check
    // below.
    ASSERT_EQ(principal.Rappels.size(), 1u);

    // While another reminder form is on screen a due one is marked.
    principal.BusyAlarm = true;
    // With BusyAlarm raised by hand, the check takes the same path as one that runs while a form
    // is open: it marks the row and opens nothing.
    principal.AlarmEventTimer(principal.AlarmEvent);
    EXPECT_EQ(Values(u"SELECT EmbouteillageYN FROM TbAlarmeClock WHERE IdAlrm = "_s + id), QStringList{u"Y"_s});
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ReminderSchedulerTest, TheManagementOpeningAsksForTheListPageInCreation)
{
    // Uses the same form as a due reminder, but with named values in the request and no
    // TRappelEchu, so the opener records it and deletes nothing.
    principal.LancementCreationRappels(&principal);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.value(rappels::TypSaiDiv), u"INSERT"_s);
    EXPECT_EQ(shown[0].request.value(rappels::ActivePage), u"TabListe"_s);
    EXPECT_EQ(shown[0].request.Remis<TRappelEchu>(), nullptr);
}

TEST(ReminderFileTest, OnlyAnExistingFileWithAudioContentCountsAsASound)
{
    QDir dir(QDir::tempPath() + u"/quivane-sons"_s);
    // The folder has a fixed name, so files left by an interrupted run are cleared first.
    dir.removeRecursively();
    ASSERT_TRUE(dir.mkpath(u"."_s));
    // Gives back the full path so that a file can be made directly inside the table of cases. It
    // is closed as the function ends, before its content is examined.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    QByteArray wav("RIFF");
    const QByteArray fmt = QByteArray("WAVEfmt ") + QByteArray::fromHex("10000000010001001f4000003e0000020010006461746100000000");
    wav += QByteArray::fromHex("24000000") + fmt;
    // Name and content disagree here: bip.son has the audio header and counts, while texte.wav and
    // script.mp3 hold plain text and do not. An absent file, a folder, a web address and a null
    // string are refused too.
    const struct {
        QString path;
        bool sound;
    } cases[] = {
        {write(u"bip.son"_s, wav), true},
        {write(u"texte.wav"_s, "Ceci n'est pas un son.\n"), false},
        {write(u"script.mp3"_s, "#!/bin/sh\nrm -rf ~\n"), false},
        {dir.filePath(u"absent.wav"_s), false},
        {dir.path(), false},
        {u"https://exemple.fr/son.wav"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EstFichierSon(c.path), c.sound) << c.path.toStdString();
    dir.removeRecursively();
}

} // namespace
