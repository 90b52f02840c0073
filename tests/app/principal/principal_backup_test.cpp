/*
 * Runs the backup and restore of the whole data folder on real files, databases included. The
 * fixture opens a company, freezes the clock so that the archive's name is known beforehand, and
 * collects the dialogs shown while answers queued in advance reply to the questions. Most restores
 * are fed the archive that a backup has just written, after the data has been changed so that what
 * comes back can be told from what was there. The refused ones use small files or archives built
 * entry by entry. After an operation the tests look at the dialogs, the files and, in many cases,
 * the three connections, which have to be open again. The last tests go through the form that
 * starts a backup and remembers its choices.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <zip.h>

#include "app/forms/frm_exp.h"
#include "app/windows/frm_gauge.h"
#include "app/principal/registry_store.h"
#include "platform/zip/zip.h"
#include "app/principal/principal_data_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Creates the missing parent folders and replaces any former content. A failed ASSERT returns from
// this helper only: the test is marked as failed, but its next lines still run.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as "<absent>", so a comparison tells a missing file from an
// empty one.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Relative name -> digest of every file under folder.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    // The map is ordered by relative path, so two snapshots are equal only if the same files hold
    // the same bytes. Hidden files count; empty folders do not.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] =
            QCryptographicHash::hash(Read(path), QCryptographicHash::Sha256);
    }
    return files;
}

// An archive of the given entries, as an attacker or another program makes it.
void WriteArchive(const QString &path, const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE drops what the path held before, which lets a loop of cases reuse one archive
    // name.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto &[name, data] : entries) {
        // The last argument, 0, leaves the bytes with the caller. They are read when the archive
        // is closed, so the entries have to live until then.
        zip_source_t *src = zip_source_buffer(za, data.constData(), data.size(), 0);
        // The name goes in as given, even with ".." or a leading slash, which the archives of the
        // refusal cases need.
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << name;
    }
    // The archive reaches the disk only at the close, so a failed write shows here.
    ASSERT_EQ(zip_close(za), 0);
}

// A company opened under a fixed clock, with a gauge and an empty folder for the archives. The
// dialogs of a test add up in host, so a backup followed by an accepted restore gives three: the
// backup's notice, the question and the final remark.
class BackupTest : public CompanyDataTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below use the root folder and the principal it
        // prepares.
        CompanyDataTest::SetUp();
        principal.NomEtExtFichierBddOuvert = u"Rezuvora.kld"_s;
        // Month, day, hour, minute and second all have one digit, so the archive's name also
        // depends on the padding: 9:07:03 becomes Hr09Mn07Sec03.
        principal.HorlogeSauvegarde = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)); };
        // The operations reach the gauge through this global pointer, which the fixture lends them
        // for one test.
        FrmGauge = &gauge;
        ASSERT_TRUE(backups.isValid());
        // The word "avant" marks the state at backup time. Tests write "après" over it later, and
        // the word found at the end tells whether the restore took place.
        Write(root + u"/RezuVoraMod/Modèle Réservé.rtf"_s, "{\\rtf1 avant}");
        // Connects under the company file name set above. EchecMsg stays at NO on success; without
        // that, a test would start on closed databases.
        principal.REconnexionBasePpal();
        ASSERT_EQ(principal.EchecMsg, u"NO"_s);
    }
    void TearDown() override
    {
        // The gauge is a member and dies with the fixture, so the global is cleared before it
        // could point to a destroyed form.
        FrmGauge = nullptr;
        CompanyDataTest::TearDown();
    }

    QString Archive() const { return backups.path() + u"/Qvn_Sauvegarde_A2024M03J05_Hr09Mn07Sec03.zip"_s; }
    bool AllOpen() const
    {
        return principal.KLDDatabase1->Connected() && principal.KLDDatabase2->Connected() &&
               principal.KLDDatabase3->Connected();
    }
    // Holds only while a single dialog has been shown since the test began. Tests that go on after
    // it count in host.Dialogs() instead.
    void ExpectOnly(const QString &title, const QString &text)
    {
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs()[0].Title, title);
        EXPECT_EQ(host.Dialogs()[0].Text, text);
    }
    // The data folder and what lies beside it, for the restores that must
    // leave them as they were.
    QStringList Beside() const
    {
        return QDir(principal.DossChemAppliLoc).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    TFrmGauge gauge;
    // Created for each test and deleted with its content when the fixture ends.
    QTemporaryDir backups;
};

TEST_F(BackupTest, BackupNameHasEveryPartOnTwoDigits)
{
    EXPECT_EQ(TPrincipal::NomFichierSauvegarde(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))),
              u"Qvn_Sauvegarde_A2024M03J05_Hr09Mn07Sec03.zip"_s);
    // Values that already have two digits must not gain a zero.
    EXPECT_EQ(TPrincipal::NomFichierSauvegarde(QDateTime(QDate(2031, 12, 25), QTime(23, 59, 48))),
              u"Qvn_Sauvegarde_A2031M12J25_Hr23Mn59Sec48.zip"_s);
}

TEST_F(BackupTest, BackupWritesTheWholeDataFolderAndReopensTheDatabases)
{
    principal.PrepaLanctSauvegardePpal(backups.path());

    ExpectOnly(u"Sauvegarde..."_s, u"Opération terminée"_s);
    // Entry names are relative to the data folder. The template's name has accents and a space, so
    // this also checks that such names survive the archive.
    const QStringList entries = platform::ZipEntries(Archive());
    for (const QString &name : {u"RezuVoraGlob/RezuvoraGlob.kld"_s, u"RezuVoraBdd/Rezuvora.kld"_s,
                                u"RezuVoraImp/RezuvoraImp.kld"_s, u"RezuVoraMod/Modèle Réservé.rtf"_s})
        EXPECT_TRUE(entries.contains(name)) << name.toStdString();
    EXPECT_TRUE(AllOpen());
    EXPECT_EQ(principal.EchecMsg, u"NO"_s);
    EXPECT_FALSE(gauge.isVisible());
    // The hidden gauge keeps its last state, which can still be read here: full, with the text of
    // the operation.
    EXPECT_EQ(gauge.ProgressBar1->Position(), 100);
    EXPECT_EQ(gauge.Label1->text(), u"Traitement des données..."_s);
}

TEST_F(BackupTest, AutomaticBackupAtCloseEndsWithoutNoticeButFailuresStillShow)
{
    // Y silences the closing notice of a successful run only. The second call, on a folder that
    // does not exist, still has to speak.
    principal.SvgAutom = u"Y"_s;
    principal.PrepaLanctSauvegardePpal(backups.path());
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(QFile::exists(Archive()));

    principal.PrepaLanctSauvegardePpal(backups.path() + u"/absent"_s);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Title, u"Remarque..."_s);
}

TEST_F(BackupTest, BackupChecksStopWithTheirNotice)
{
    // Each row breaks one condition and leaves the others valid, so the text shows which check
    // stopped the backup. A folder name made of spaces counts as none.
    const struct {
        const char *Label;
        QString Folder;
        QString CompanyFile;
        QString Text;
    } cases[] = {
        {"no folder", u"   "_s, u"Rezuvora.kld"_s,
         u"Il faut sélectionner un dossier de sauvegarde.\rCliquez sur Parcourir ... Vérifiez aussi les "
         "connexions..."_s},
        {"company file missing", backups.path(), u"Absent.kld"_s,
         u"Le fichier contenant la base est absent.\rIl faut relancer le programme ou remettre le programme "
         "dans son dossier d'origine. Vérifiez aussi les connexions"_s},
        {"folder missing", backups.path() + u"/absent"_s, u"Rezuvora.kld"_s,
         u"Le dossier de sauvegarde n'est pas accessible, vérifiez ce paramètre.\rLe dossier semble "
         "inexistant. Vérifiez aussi les connexions ou redéfinir un dossier de sauvegarde."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A host for each case starts with an empty list and receives the dialogs in place of the
        // fixture's, so every case expects exactly one.
        ui::ScriptedHost local;
        // Set on every pass, so that the absent name of the second case does not reach the third.
        principal.NomEtExtFichierBddOuvert = c.CompanyFile;
        principal.PrepaLanctSauvegardePpal(c.Folder);
        ASSERT_EQ(local.Dialogs().size(), 1u);
        EXPECT_EQ(local.Dialogs()[0].Title, u"Remarque..."_s);
        EXPECT_EQ(local.Dialogs()[0].Text, c.Text);
        // A check that stops the backup must do so before any archive is created.
        EXPECT_TRUE(QDir(backups.path()).isEmpty());
    }
}

TEST_F(BackupTest, BackupInTheSameSecondAsksBeforeOverwriting)
{
    // The clock is frozen, so the backup would get this very name.
    Write(Archive(), "earlier backup");
    host.Answer(ui::mrNo);
    principal.PrepaLanctSauvegardePpal(backups.path());
    ExpectOnly(u"Confirmation"_s,
               u"Un fichier de sauvegarde existe déja, voulez-vous réecrire par dessus ?"_s);
    EXPECT_EQ(Read(Archive()), QByteArray("earlier backup"));

    host.Answer(ui::mrYes);
    principal.PrepaLanctSauvegardePpal(backups.path());
    // The refused question, the accepted question and the closing notice make three.
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_EQ(host.Dialogs()[2].Text, u"Opération terminée"_s);
    // The earlier file was plain text without entries, so finding the company's database in it
    // proves that it was replaced.
    EXPECT_TRUE(platform::ZipEntries(Archive()).contains(u"RezuVoraBdd/Rezuvora.kld"_s));
}

TEST_F(BackupTest, FailedBackupIsReportedAndReopensTheDatabases)
{
    // A folder in the archive's place cannot be replaced by it.
    ASSERT_TRUE(QDir().mkpath(Archive()));
    // The folder counts as an existing backup, so the question comes first; only after a yes does
    // the creation get its chance to fail.
    host.Answer(ui::mrYes);
    principal.PrepaLanctSauvegardePpal(backups.path());
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[1].Title, u"Sauvegarde..."_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Erreur survenue pendant la création du fichier"_s);
    EXPECT_TRUE(AllOpen());
    EXPECT_FALSE(gauge.isVisible());
}

TEST_F(BackupTest, MissingFileAtReconnectionIsReportedAfterBackup)
{
    // The backup can do without this file, but the reconnection after it cannot. The two other
    // databases must be connected all the same, and the single dialog reports the failure instead
    // of success.
    ASSERT_TRUE(QFile::remove(root + u"/RezuVoraImp/RezuvoraImp.kld"_s));
    principal.PrepaLanctSauvegardePpal(backups.path());
    ExpectOnly(u"Sauvegarde..."_s, u"Echec de l'opération. Relancer le programme ..."_s);
    EXPECT_EQ(principal.EchecMsg, u"YES"_s);
    EXPECT_TRUE(principal.KLDDatabase1->Connected());
    EXPECT_TRUE(principal.KLDDatabase3->Connected());
}

TEST_F(BackupTest, RestoreBringsBackTheArchiveAndKeepsFilesItDoesNotHold)
{
    principal.PrepaLanctSauvegardePpal(backups.path());
    const QString backup = backups.path() + u"/qvn_copie.ZIP"_s; // the name checks ignore case
    // A prefix in lower case and an extension in upper case must both pass.
    ASSERT_TRUE(QFile::rename(Archive(), backup));
    // Each change made from here has its own expected end: customer 7 disappears, the template
    // returns to "avant", and the PDF and the later archive stay.
    Company("TbFR", {{"TbDCF_NmIdCltFr", "7"}, {"TbDCF_Nom", "Après la sauvegarde"}});
    Write(root + u"/RezuVoraMod/Modèle Réservé.rtf"_s, "{\\rtf1 après}");
    Write(root + u"/RezuVoraArcImpPdf/nouveau.pdf"_s, "%PDF");
    // An archive made after the backup: the register restored does not name it.
    Write(root + u"/RezuVoraArc/Ventes 20240002.kld"_s, "archive");
    const QStringList beside = Beside();

    host.Answer(ui::mrYes);
    principal.LanctRestaurationSvgPpal(backup);

    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Tous les fichiers de données seront remplacés par ceux de la "
                                      "sauvegarde à restaurer, voulez-vous continuer ?"_s);
    EXPECT_EQ(host.Dialogs()[2].Title, u"Remarque..."_s);
    EXPECT_EQ(host.Dialogs()[2].Text, u"Opération terminée ...\rIl est recommandé de relancer "
                                      "l'application après cette opération de restauration.\r\rLes archives créées "
                                      "après cette sauvegarde ne sont plus listées ; leurs fichiers restent dans le "
                                      "dossier des archives : Ventes 20240002.kld."_s);
    // The restore writes over the files the archive holds and does not empty the folder first, so
    // this one keeps its content.
    EXPECT_EQ(Read(root + u"/RezuVoraArc/Ventes 20240002.kld"_s), QByteArray("archive"));
    EXPECT_EQ(Read(root + u"/RezuVoraMod/Modèle Réservé.rtf"_s), QByteArray("{\\rtf1 avant}"));
    EXPECT_EQ(Read(root + u"/RezuVoraArcImpPdf/nouveau.pdf"_s), QByteArray("%PDF"));
    EXPECT_TRUE(AllOpen());
    // Asked through the reopened connection, so it also shows that the principal reads the
    // restored file.
    EXPECT_EQ(principal.InterroX(u"SELECT COUNT(*) FROM TbFR WHERE TbDCF_NmIdCltFr = 7"_s), u"0"_s);
    EXPECT_EQ(Beside(), beside); // no extraction folder left behind
    EXPECT_FALSE(gauge.isVisible());
}

// Every row of every table of the three databases, as text.
QStringList Contents(TPrincipal &principal)
{
    QStringList rows;
    // Databases, tables and rows are taken in the order they are listed, so two results are equal
    // only if that order is the same too.
    for (TKLDDatabase *database :
         {principal.KLDDatabase1.get(), principal.KLDDatabase2.get(), principal.KLDDatabase3.get()}) {
        for (const std::string &name : database->GetTablesList()) {
            TKLDTable table;
            table.SetDatabaseName(database->DatabaseName());
            table.SetTableName(name);
            table.Open();
            for (table.First(); !table.Eof(); table.Next()) {
                // The row starts with its database and table, which keeps equal rows of two tables
                // apart.
                QString row = QString::fromStdString(database->DatabaseName() + "." + name);
                // A null field is written as "-" to tell it from an empty text: a row holding 3
                // and a null ends in "|3|-".
                for (std::int32_t i = 0; i < table.FieldCount(); ++i)
                    row += u'|' + (table.Fields(i).IsNull() ? u"-"_s
                                                             : QString::fromStdString(table.Fields(i).AsString()));
                rows << row;
            }
        }
    }
    return rows;
}

// The pattern fixes only the ending, so it finds "-space-journal" files as well as plain
// "-journal" ones.
QStringList Journals(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {u"*-journal"_s}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    return found;
}

TEST_F(BackupTest, BackupWhileTheCompanyIsOpenRestoresEveryTableAsItWas)
{
    Company("TbFR", {{"TbDCF_NmIdCltFr", "3"}, {"TbDCF_Nom", "Crémerie Avant"}});
    Company("TbFR", {{"TbDCF_NmIdCltFr", "4"}, {"TbDCF_Nom", "Fromagerie Avant"}});
    // The company stays open with a table read through between commits.
    principal.tCurTable->SetTableName("TbFR");
    principal.tCurTable->Open();
    // The reference for both comparisons below, taken while the table is open and before the
    // backup touches anything.
    const QStringList before = Contents(principal);
    principal.PrepaLanctSauvegardePpal(backups.path());
    ExpectOnly(u"Sauvegarde..."_s, u"Opération terminée"_s);
    // A journal in the archive travels with its file.
    const QStringList entries = platform::ZipEntries(Archive());
    for (const QString &entry : entries) {
        // Both kinds end in "-journal", so the longer ending is tested first.
        // Rezuvora.kld-space-journal loses 14 characters and Rezuvora.kld-journal loses 8; either
        // way Rezuvora.kld remains, and it must be an entry too.
        if (entry.endsWith(u"-journal"_s)) {
            EXPECT_TRUE(entries.contains(entry.chopped(entry.endsWith(u"-space-journal"_s) ? 14 : 8)))
                << entry.toStdString();
        }
    }

    // Work after the backup, some of it left open.
    for (int i = 0; i < 40; ++i)
        Company("TbFR", {{"TbDCF_NmIdCltFr", std::to_string(100 + i).c_str()}, {"TbDCF_Nom", "Après"}});
    // The restore also has to cope with a table that is open when it starts.
    principal.tCurTable->SetTableName("TbFR");
    principal.tCurTable->Open();
    // Journals that cut-off commits of the former file left behind are not
    // the restored file's: they must neither change it nor stay.
    const QString company = root + u"/RezuVoraBdd/Rezuvora.kld"_s;
    // Kept for the failure message only: it tells which journals existed while the company was in
    // use.
    const QStringList journalsAfter = Journals(root);
    // Real journals are left as they are. A missing one is made up with filler, so both names
    // exist when the restore starts.
    for (const QString &journal : {company + u"-journal"_s, company + u"-space-journal"_s})
        if (!QFile::exists(journal))
            Write(journal, QByteArray(4096, '\x5A'));

    host.Answer(ui::mrYes);
    principal.LanctRestaurationSvgPpal(Archive());
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_EQ(host.Dialogs()[2].Title, u"Remarque..."_s);
    EXPECT_TRUE(AllOpen());
    EXPECT_EQ(Contents(principal), before);
    // An open database may have journals of its own, so the search for leftovers waits until all
    // are closed.
    principal.DeconnexionBasePpal();
    EXPECT_TRUE(Journals(root).isEmpty()) << Journals(root).join(u' ').toStdString() << "; while open: "
                                          << journalsAfter.join(u' ').toStdString();
    // Opening once more must give the same rows, which shows that the close left nothing behind
    // that alters them.
    principal.REconnexionBasePpal();
    EXPECT_EQ(Contents(principal), before);
}

TEST_F(BackupTest, RestoreNameChecksStopBeforeAnything)
{
    // Each file fails one check only: Qvn_notes.txt has the prefix but not the extension,
    // Copie.zip the reverse.
    Write(backups.path() + u"/Qvn_notes.txt"_s, "x");
    Write(backups.path() + u"/Copie.zip"_s, "x");
    const struct {
        const char *Label;
        QString File;
        QString Text;
    } cases[] = {
        {"empty", u"  "_s, u"Il faut sélectionner un fichier à restaurer. Cliquez sur Parcourir ..."_s},
        {"absent", backups.path() + u"/Qvn_absent.zip"_s,
         u"Le fichier de restauration semble absent du disque.\rIl faut relancer le programme ou remettre le "
         "programme dans son dossier d'origine. Vérifiez aussi les connexions"_s},
        {"not a zip", backups.path() + u"/Qvn_notes.txt"_s,
         u"Le fichier à restaurer doit être un fichier Zip [compressé].\rIl faut renommer ou choisir un "
         "fichier valide à restaurer."_s},
        {"prefix", backups.path() + u"/Copie.zip"_s,
         u"Le fichier de restauration doit commencer par les lettres 'Qvn'.\rIl faut renommer ou choisir un "
         "fichier valide à restaurer."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // No answer is queued, because these checks must end the restore with a notice and without
        // reaching the question.
        ui::ScriptedHost local;
        principal.LanctRestaurationSvgPpal(c.File);
        ASSERT_EQ(local.Dialogs().size(), 1u);
        EXPECT_EQ(local.Dialogs()[0].Title, u"Remarque..."_s);
        EXPECT_EQ(local.Dialogs()[0].Text, c.Text);
    }
}

TEST_F(BackupTest, HostileOrForeignArchivesLeaveTheDataFolderAsItWas)
{
    // A genuine global database lets the first two archives get past the check on it, so that what
    // stops them is the second entry.
    const QByteArray glob = Read(root + u"/RezuVoraGlob/RezuvoraGlob.kld"_s);
    const QString invalid = u"Problème de lecture des informations contenues dans le fichier \rIl faut "
                            "relancer le programme ou remettre le programme dans son dossier d'origine."_s;
    const QString error = u"Erreur survenue pendant la création du fichier"_s;
    const struct {
        const char *Label;
        std::vector<std::pair<std::string, QByteArray>> Entries;
        bool Asked; // the archive looked like a backup until it was opened
        QString Title, Text;
    } cases[] = {
        {"climbs out", {{"RezuVoraGlob/RezuvoraGlob.kld", glob}, {"../../evil.txt", "x"}}, true,
         u"Sauvegarde..."_s, error},
        {"absolute", {{"RezuVoraGlob/RezuvoraGlob.kld", glob}, {"/tmp/evil.txt", "x"}}, true,
         u"Sauvegarde..."_s, error},
        {"no global database", {{"RezuVoraBdd/Rezuvora.kld", "x"}}, false,
         u"Ce fichier n'est pas valide..."_s, invalid},
        {"global database that does not open",
         {{"RezuVoraGlob/RezuvoraGlob.kld", "not a database"}, {"RezuVoraBdd/Rezuvora.kld", "x"}}, true,
         u"Ce fichier n'est pas valide..."_s, invalid},
    };
    // One snapshot serves all the cases: a file added, removed or changed by any of them makes the
    // last line fail.
    const auto before = Snapshot(root);
    const QStringList beside = Beside();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString archive = backups.path() + u"/Qvn_piege.zip"_s;
        WriteArchive(archive, c.Entries);
        ui::ScriptedHost local;
        // Only the archives that reach the question get an answer. They show two dialogs, the
        // question and the refusal; the other shows the refusal alone.
        if (c.Asked)
            local.Answer(ui::mrYes);
        principal.LanctRestaurationSvgPpal(archive);
        ASSERT_EQ(local.Dialogs().size(), c.Asked ? 2u : 1u);
        EXPECT_EQ(local.Dialogs().back().Title, c.Title);
        EXPECT_EQ(local.Dialogs().back().Text, c.Text);
        EXPECT_TRUE(local.Problems().empty()) << local.Problems().join(u' ').toStdString();
        // A refusal that comes after the question must still leave the three databases connected.
        EXPECT_TRUE(AllOpen());
        EXPECT_EQ(Beside(), beside);
        EXPECT_FALSE(QFile::exists(principal.DossChemAppliLoc + u"/evil.txt"_s));
        EXPECT_FALSE(gauge.isVisible());
    }
    // The files are compared byte for byte, so the connections are closed first to have them at
    // rest.
    principal.DeconnexionBasePpal();
    EXPECT_EQ(Snapshot(root), before);
}

// The key of the protected passwords is this machine's: a backup leaves it
// out, and the one an earlier version's backup carried is not restored.
TEST_F(BackupTest, TheKeyOfThePasswordsNeitherLeavesNorComesBack)
{
    // It lies at the root of the data folder, which the backup otherwise takes along, so its
    // absence from the entries is a deliberate exception.
    Write(root + u"/protection.key"_s, QByteArray(32, 'k'));
    principal.PrepaLanctSauvegardePpal(backups.path());
    ExpectOnly(u"Sauvegarde..."_s, u"Opération terminée"_s);
    const QStringList entries = platform::ZipEntries(Archive());
    EXPECT_FALSE(entries.contains(u"protection.key"_s));
    EXPECT_TRUE(entries.contains(u"RezuVoraBdd/Rezuvora.kld"_s));

    int error = 0;
    // Opened without flags, the archive keeps its entries and gains one more: a valid backup that
    // happens to carry a key.
    zip_t *za = zip_open(QFile::encodeName(Archive()).constData(), 0, &error);
    ASSERT_NE(za, nullptr);
    static const char key[32] = {};
    ASSERT_GE(zip_file_add(za, "protection.key", zip_source_buffer(za, key, sizeof key, 0), ZIP_FL_ENC_RAW), 0);
    ASSERT_EQ(zip_close(za), 0);
    // With the local file gone, a key found after the restore could only have come from the
    // archive.
    ASSERT_TRUE(QFile::remove(root + u"/protection.key"_s));
    host.Answer(ui::mrYes);
    principal.LanctRestaurationSvgPpal(Archive());
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_TRUE(host.Dialogs()[2].Text.startsWith(u"Opération terminée ..."_s));
    EXPECT_FALSE(QFile::exists(root + u"/protection.key"_s));
}

TEST_F(BackupTest, RestoreRefusedAtTheQuestionChangesNothing)
{
    principal.PrepaLanctSauvegardePpal(backups.path());
    // Had the restore run in spite of the refusal, this text would be back to "avant".
    Write(root + u"/RezuVoraMod/Modèle Réservé.rtf"_s, "{\\rtf1 après}");
    host.Answer(ui::mrNo);
    principal.LanctRestaurationSvgPpal(Archive());
    // The backup's notice and the question; a third dialog would mean that the restore went on.
    EXPECT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(Read(root + u"/RezuVoraMod/Modèle Réservé.rtf"_s), QByteArray("{\\rtf1 après}"));
    EXPECT_TRUE(AllOpen());
}

TEST_F(BackupTest, DialogKeepsTheChoicesAndRunsTheBackup)
{
    // Runs when the form is shown by ShowModal below, so its clicks act on a live dialog.
    host.OnForm<TfrmExp>([&](TfrmExp &f) {
        EXPECT_FALSE(f.CheckFermeture->Checked());
        EXPECT_TRUE(f.LblCheminSauvgFrm->text().isEmpty());
        // Stands in for the folder browser, which would otherwise wait for a user. It also checks
        // the title the button passes.
        f.ChoisirDossier = [&](const QString &title) {
            EXPECT_EQ(title, u"Choisissez le dossier de sauvegarde."_s);
            return backups.path();
        };
        f.BtnParcourirSvg->Click();
        EXPECT_EQ(f.LblCheminSauvgFrm->text(), backups.path());
        f.CheckFermeture->SetChecked(true);
        f.BtnCreerSvg->Click();
        f.BtnAbandonner->Click();
    });
    ui::Form::Create<TfrmExp>()->ShowModal();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    // The ticked box is stored as Y, yet this run, started by the button, still ends with its
    // notice.
    ExpectOnly(u"Sauvegarde..."_s, u"Opération terminée"_s);
    EXPECT_TRUE(QFile::exists(Archive()));
    EXPECT_EQ(LectRegistreGlob(u"Loca_DossSauvegarde"_s), backups.path());
    EXPECT_EQ(LectRegistreGlob(u"Doss_ActiveReportSvgAutom"_s), u"Y"_s);

    // Shown again: the choices come back; a cancelled browser keeps the folder.
    host.OnForm<TfrmExp>([&](TfrmExp &f) {
        EXPECT_TRUE(f.CheckFermeture->Checked());
        EXPECT_EQ(f.LblCheminSauvgFrm->text(), backups.path());
        // An empty path is what a cancelled browser returns. It brings a notice and leaves the
        // folder label and the stored folder alone.
        f.ChoisirDossier = [](const QString &) { return QString(); };
        f.BtnParcourirSvg->Click();
        f.CheckFermeture->SetChecked(false);
        // Left by Close this time, not by BtnAbandonner; the unticked box must be stored as N all
        // the same.
        f.Close();
    });
    ui::Form::Create<TfrmExp>()->ShowModal();
    // The list goes on from the first showing: its backup notice is entry 0, the cancelled choice
    // entry 1.
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[1].Title, u"Vavazevu vu vovarov..."_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Pas de répertoire en sélection ..."_s);
    EXPECT_EQ(LectRegistreGlob(u"Loca_DossSauvegarde"_s), backups.path());
    EXPECT_EQ(LectRegistreGlob(u"Doss_ActiveReportSvgAutom"_s), u"N"_s);
}

// The folder a file dialog opened in: it is read once the dialog is up, then
// the dialog is cancelled.
QString FolderOpenedBy(const std::function<QString()> &open)
{
    // Returned if no dialog ever appeared; it equals no folder, so the comparison fails with a
    // readable value.
    QString folder = u"<no dialog>"_s;
    // The call to open() blocks until its dialog closes, so the check has to run from a timer
    // inside the dialog's own event loop.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&folder, poll] {
        // The dialog is created inside open() and never handed out, so it is looked for among the
        // application's windows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                folder = dialog->directory().absolutePath();
                // Stopped before the dialog is dismissed, so that no later tick acts on it again.
                poll->stop();
                dialog->reject();
            }
    });
    poll->start(10);
    // A dismissed dialog must give an empty path, the value the form takes for a cancelled choice.
    EXPECT_TRUE(open().isEmpty());
    delete poll;
    return folder;
}

TEST_F(BackupTest, TheBrowsersOpenInTheBackupFolderElseInTheHomeFolder)
{
    auto dialog = ui::Form::Create<TfrmExp>();
    ASSERT_TRUE(dialog->LblCheminSauvgFrm->text().isEmpty());
    // If both folders were the same, a browser opening in the current folder would pass for one
    // opening in the home folder.
    ASSERT_NE(QDir::currentPath(), QDir::homePath());
    EXPECT_EQ(FolderOpenedBy([&] { return dialog->ChoisirDossier(u"Choisissez le dossier de sauvegarde."_s); }),
              QDir::homePath());
    EXPECT_EQ(FolderOpenedBy(dialog->ChoisirFichier), QDir::homePath());

    dialog->LblCheminSauvgFrm->setText(backups.path());
    EXPECT_EQ(FolderOpenedBy([&] { return dialog->ChoisirDossier(u"Choisissez le dossier de sauvegarde."_s); }),
              backups.path());
    EXPECT_EQ(FolderOpenedBy(dialog->ChoisirFichier), backups.path());
    // A folder that no longer exists is treated like an empty label: the browser falls back on the
    // home folder.
    dialog->LblCheminSauvgFrm->setText(backups.path() + u"/absent"_s);
    EXPECT_EQ(FolderOpenedBy(dialog->ChoisirFichier), QDir::homePath());
}

} // namespace
