/*
 * Checks what the program puts in its data folder: resource scripts, document templates, example
 * pictures, and the print, company and global databases. The tests share a fixture that derives a
 * root folder from the principal's own path settings and empties it before and after. A typical
 * test creates the application folder, sets a database file name, calls the creation steps in
 * order and then reads the result back, either from disk or through one reused table object for
 * each database. Failures are provoked with file size limits, a blocking folder or absent tables,
 * and judged by the dialogs the host recorded and the files left behind.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextDocument>
#include <set>

#include "app/principal/registry_store.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "platform/folders/folders.h"
#include "app/principal/principal_fixture.h"
#include "resources/resources.h"
#include "support/failed_save.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt reports the rights of the file's owner and those of the current user as separate flags, so a
// file of one's own carries both sets. Comparing for equality with this value also proves that
// group and others have no rights.
constexpr auto kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadUser | QFileDevice::WriteUser;

// Gives each test an empty data folder and the paths of the three database files inside it.
class DataFolderTest : public PrincipalTest {
protected:
    // The folder names are defined before root is put together from them. Emptying the folder here
    // as well as in TearDown keeps what an interrupted run left from passing for the program's
    // output.
    void SetUp() override
    {
        principal.DefinirNomsDossiers();
        root = principal.DossChemAppliLoc + principal.DossParent;
        QDir(root).removeRecursively();
    }
    void TearDown() override { QDir(root).removeRecursively(); }

    // Pass the path without a leading slash, since one is inserted. A trailing slash is kept, so
    // At("ImgBase/") can be followed directly by a file name.
    QString At(const QString &relative) const { return root + u'/' + relative; }
    QString CompanyFile() const { return At(u"RezuVoraBdd/Rezuvora.kld"_s); }
    QString PrintFile() const { return At(u"RezuVoraImp/RezuvoraImp.kld"_s); }
    QString GlobalFile() const { return At(u"RezuVoraGlob/RezuvoraGlob.kld"_s); }

    // Opens Name in the database of Table's component for reading.
    static TKLDTable &Open(TKLDTable &Table, const char *Name)
    {
        // The caller's table object is pointed at another table, so it is closed first. The
        // reference returned is that same object: a second call with it changes what an earlier
        // reference shows.
        Table.Close();
        Table.SetTableName(Name);
        Table.Open();
        return Table;
    }

    // Computed once in SetUp. It stays the folder to clean up even when a test redirects
    // DossChemAppliLoc.
    QString root;
};

// --- Resources

TEST_F(DataFolderTest, ScriptsReadAsWindows1252WithTheirLinesJoined)
{
    const QString pmt = TPrincipal::RecupResourceStr(u"pmt"_s); // any case
    // The accented letter is the proof of the decoding: è is the single byte E8 in Windows-1252,
    // which is not valid UTF-8 in that position.
    EXPECT_TRUE(pmt.startsWith(u"INSERT INTO TbModPmt VALUES (1, 'Chèque', 1, 'Y'"_s)) << pmt.toStdString();
    EXPECT_FALSE(pmt.contains(u'\r') || pmt.contains(u'\n'));
    // No separator is left between a semicolon and the next INSERT, so the statements follow each
    // other directly once the line ends are gone.
    EXPECT_TRUE(pmt.contains(u");INSERT INTO TbModPmt VALUES (2,"_s));
    EXPECT_EQ(pmt.count(u";"_s), 3);
    // A text that spans lines in no script: every statement stays whole.
    EXPECT_EQ(TPrincipal::RecupResourceStr(u"SmtpLst"_s).count(u"INSERT INTO ListeSmtpServ VALUES ("_s), 34);
    // An unknown name throws; an empty script would look like a step with nothing to do.
    EXPECT_THROW(TPrincipal::RecupResourceStr(u"Absent"_s), std::runtime_error);
}

TEST_F(DataFolderTest, TemplatesAreWrittenOnceAndNotWhileTheUsersVariantExists)
{
    principal.CreationDossierAppli();
    principal.CreationDossModeleRE();
    const QString folder = At(u"RezuVoraMod/"_s);
    // The two numbers bound the steps to run, one template for each step, hence 21 files for 1 to
    // 21.
    principal.OuvertureMajFichModele(1, 21);
    const QStringList written = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 21) << written.join(u", "_s).toStdString();
    for (const QString &name : written) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        // The templates hold HTML in spite of their suffix. Parsing accepts nearly anything, so
        // the test measures the text that remains: none for the blank template, more than 40
        // characters for the others.
        document.setHtml(QString::fromUtf8(file.readAll()));
        if (name == u"w Nouveau.rvf"_s)
            EXPECT_TRUE(document.toPlainText().trimmed().isEmpty());
        else
            EXPECT_GT(document.toPlainText().size(), 40);
    }
    QFile standard(folder + u"w Courrier standard.rvf"_s);
    ASSERT_TRUE(standard.open(QIODevice::ReadOnly));
    // Looked for in the raw bytes, because a field split by markup would still look whole in the
    // plain text.
    EXPECT_TRUE(standard.readAll().contains("{NOM}"));
    standard.close();

    // A file of the user's is never overwritten; a template deleted while its
    // saved variant exists does not come back; another deleted one does.
    QFile::remove(folder + u"w Courrier standard.rvf"_s);
    // One rename sets up both halves of the case: the template is missing and its "ws " variant is
    // present.
    QFile::rename(folder + u"w Invitation.rvf"_s, folder + u"ws Invitation.rvf"_s);
    QFile::remove(folder + u"w Aide.rvf"_s);
    QFile own(folder + u"w Questionnaire.rvf"_s);
    // The user's file keeps a template's name but has other content, so a second run that rewrote
    // existing files would lose these four letters.
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write("mien");
    own.close();
    principal.OuvertureMajFichModele(1, 21);
    EXPECT_TRUE(QFile::exists(folder + u"w Courrier standard.rvf"_s));
    EXPECT_FALSE(QFile::exists(folder + u"w Invitation.rvf"_s));
    EXPECT_TRUE(QFile::exists(folder + u"w Aide.rvf"_s));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "mien");
    EXPECT_TRUE(host.Dialogs().empty());
}

// A resource written out that cannot be written whole (a full disk) is
// reported and leaves no file under its name: the next start, finding none,
// writes it again. The logo, larger than every limit, stands for the
// templates and pictures, which share their writer.
TEST_F(DataFolderTest, AResourceThatCannotBeWrittenLeavesNoFile)
{
    const QString appli = principal.DossChemAppliLoc;
    // Dropping the first character makes the path relative. The lambda below chops this length
    // plus one, for the separator, from the path it is given: "/x/" followed by relative becomes
    // "/x", which is then used as the application's location.
    const QString relative = (principal.NomDossImgs + u"Log01Doss001Styl001Doc001.png"_s).mid(1);
    testsupport::ExpectFailedSavesRefused(relative.toStdString(), std::nullopt, [&](const std::string &Path) {
        principal.DossChemAppliLoc = QString::fromStdString(Path).chopped(static_cast<int>(relative.size()) + 1);
        const std::size_t shown = host.Dialogs().size();
        principal.OuvertureCrPictoExemple(3, 3);
        // A save counts as done when no dialog was added. Comparing with the count taken before
        // the call keeps the errors of earlier rounds from being counted again.
        return host.Dialogs().size() == shown;
    });
    principal.DossChemAppliLoc = appli;
    // The exact total shows that no refused save is silent and none is reported twice.
    ASSERT_EQ(host.Dialogs().size(), 6u) << "one error for each save refused";
    for (const auto &d : host.Dialogs())
        EXPECT_EQ(d.Text, u"Erreur OuvertureCrPictoMdl"_s);
}

TEST_F(DataFolderTest, ExamplePicturesAreRealImagesWrittenOnlyWhenMissing)
{
    principal.CreationDossierAppli();
    principal.CreationDossImg();
    const QString folder = At(u"ImgBase/"_s);
    principal.OuvertureCrPictoExemple(1, 3);
    const struct {
        QString name;
        const char *format;
    } pictures[] = {{u"ImgPrdtTypDoss001PrdtId0001.jpg"_s, "JPG"},
                    {u"ImgTiersTyp1Doss001TbCLT0001.png"_s, "PNG"},
                    {u"Log01Doss001Styl001Doc001.png"_s, "PNG"}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.name.toStdString());
        QImage image;
        // The pictures must decode, since a file of the right name could still be empty or cut
        // short.
        EXPECT_TRUE(image.load(folder + p.name, p.format));
    }
    // The logo's source size is the one the example print settings record.
    EXPECT_EQ(QImage(folder + pictures[2].name).size(), QSize(256, 256));

    QFile logo(folder + pictures[2].name);
    // The replacement is deliberately not an image: the second run must go by the file's existence
    // and not by whether its content is usable.
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    logo.write("logo de l'utilisateur");
    logo.close();
    principal.OuvertureCrPictoExemple(1, 3);
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_EQ(logo.readAll(), "logo de l'utilisateur");
}

TEST_F(DataFolderTest, BuiltInPasswordsAreSettingsWithTheirUsualDefaults)
{
    EXPECT_EQ(principal.MdpBddGlob(), u"QOMB71P"_s);
    EXPECT_EQ(principal.MdpBddImp(), u"58KTR"_s);
    // Reading a default writes nothing: no password lands in the settings file.
    EXPECT_FALSE(ExisteRegistreGlob(u"Doss_MdpBddGlob"_s));
    // The same principal is asked again after the setting changes, so the new value shows that the
    // setting is read at each call and not remembered from the first.
    EcritRegistreGlob(u"Doss_MdpBddGlob"_s, u"AUTRE"_s);
    EXPECT_EQ(principal.MdpBddGlob(), u"AUTRE"_s);
    // An emptied setting does not leave the files without their cipher.
    EcritRegistreGlob(u"Doss_MdpBddGlob"_s, QString());
    EXPECT_EQ(principal.MdpBddGlob(), u"QOMB71P"_s);
}

// --- The print database the program carries

TEST_F(DataFolderTest, APrintDatabaseIsACopyOfTheCarriedOneAndOpensWithItsPassword)
{
    principal.CreationDossierAppli();
    principal.CreationBddImp();
    ASSERT_TRUE(platform::FileExists(PrintFile()));
    EXPECT_EQ(QFile::permissions(PrintFile()), kOwnerOnlyFile);
    QFile file(PrintFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared before any table is opened, so the bytes are those the creation step left,
    // identical to the resource.
    EXPECT_EQ(file.readAll(), resources::Bytes(u"BdImpress"_s));
    file.close();

    const std::vector<std::string> tables = principal.KLDDatabase2->GetTablesList();
    const std::set<std::string> names(tables.begin(), tables.end());
    for (const char *name : {"TbModLogDoc", "TbImpARect", "TbImpTrait", "TbImpCols", "TbImpZAdr1", "TbImpZAdr6",
                             "TbImpTrARect", "TbImpTrZAdr", "TbImpTrTrait", "TbStyleDoc"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // Ten tables are named above; the total covers the other four and would reveal an extra one.
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(Open(*principal.tCurTable2, "TbModLogDoc").FieldCount(), 55);
    EXPECT_EQ(Open(*principal.tCurTable2, "TbImpARect").FieldCount(), 50);
    EXPECT_EQ(Open(*principal.tCurTable2, "TbImpTrTrait").FieldCount(), 21);
    // Releases the table before the creation step runs a second time on the same file.
    principal.tCurTable2->Close();

    // An existing print database is kept as it is.
    const QDateTime written = QFileInfo(PrintFile()).lastModified();
    principal.CreationBddImp();
    EXPECT_EQ(QFileInfo(PrintFile()).lastModified(), written);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DataFolderTest, AFailedPrintCopyIsReportedAndLeavesNoFile)
{
    principal.CreationDossierAppli();
    {
        // The limit lives only in this block, so it is lifted before the checks and before later
        // cleanup.
        const testsupport::FileSizeLimit limit(4096); // the copy cannot be written whole
        principal.CreationBddImp();
    }
    EXPECT_FALSE(QFile::exists(PrintFile()));
    // Hidden entries are included so that a partly written temporary file would be found too.
    EXPECT_TRUE(QDir(QFileInfo(PrintFile()).path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    ASSERT_FALSE(host.Dialogs().empty());
    // Only the first dialog is examined, and only its beginning; further dialogs are allowed.
    EXPECT_TRUE(host.Dialogs().front().Text.startsWith(
        u"Chargement de la bd d'impression impossible. Le logiciel ne peut fonctionner.\rDésactivez"_s));
}

// --- Schemas

TEST_F(DataFolderTest, ACompanyFileHasEveryTableWithItsColumnsAndIndexes)
{
    principal.CreationDossierAppli();
    ASSERT_TRUE(platform::CreateFolder(At(u"RezuVoraBdd"_s)));
    // The order matters: the name says where the file goes, CreaBase makes it, and the two table
    // steps then fill it.
    principal.KLDDatabase1->SetDatabaseFileName(CompanyFile().toStdString());
    principal.CreaBase();
    principal.CreaTables();
    principal.CreationTablesSupplementaire();
    EXPECT_EQ(QFile::permissions(CompanyFile()), kOwnerOnlyFile);

    const std::vector<std::string> tables = principal.KLDDatabase1->GetTablesList();
    EXPECT_EQ(tables.size(), 62u);
    int indexes = 0;
    // All tables pass through the one tCurTable, so each index count must be added up before the
    // next table is opened.
    for (const std::string &name : tables) {
        TKLDTable &t = Open(*principal.tCurTable, name.c_str());
        indexes += t.IndexDefs().Count();
    }
    EXPECT_EQ(indexes, 23);

    // Column position, name, type and width where the layouts differ or a
    // script inserts by position.
    const struct {
        // Positions start at 0, so 182 is the last of the 183 columns of TbDoss. The size is
        // compared for ftString only; the 0 given with other types is a filler.
        const char *table;
        int columns;
        int position;
        const char *column;
        TFieldType type;
        int size;
    } cases[] = {
        {"TbDoss", 183, 0, "TbDoss_IdDoss", ftAutoInc, 0},
        {"TbDoss", 183, 30, "TbDoss_InfosDerSaiOuDoss", ftString, 1},
        {"TbDoss", 183, 181, "TbDoss_DiversDoss", ftString, 20},
        {"TbDoss", 183, 182, "TbDoss_RefExtDoss", ftString, 20},
        {"TbCLT", 112, 68, "TbDCF_Mt_ass_crd", ftInteger, 0},
        {"TbFR", 112, 68, "TbDCF_Mt_ass_crd", ftFloat, 0},
        {"TbFR", 112, 69, "TbDCF_En_cours_max", ftInteger, 0},
        {"TbCLT", 112, 111, "TbDCF_LibDiversB", ftString, 70},
        {"TbPrdt", 104, 13, "TbPrdt_Marge%", ftFloat, 0},
        {"TbFre", 104, 3, "TbDoc_RefExt", ftString, 15},
        {"TbAchat", 104, 3, "TbDoc_RefExt", ftString, 14},
        {"TbLwDoc", 104, 3, "TbDoc_RefExt", ftString, 14},
        {"TbReappro", 104, 83, "TbDoc_IdNomDoc", ftInteger, 0},
        {"TbBdC", 104, 83, "TbDoc_IdNomDoc", ftString, 25},
        {"TbFre", 104, 103, "TbDoc_RefExt2Tr", ftString, 15},
        {"TbLgAchat", 44, 12, "TbLg_Designation", ftString, 40},
        {"TbLW", 44, 12, "TbLg_Designation", ftString, 110},
        {"TbModelComFr", 44, 39, "TbLg_Tva_NmTb", ftString, 8},
        {"TbLgFr", 44, 39, "TbLg_Tva_NmTb", ftString, 9},
        {"TbIntitule", 8, 1, "Designation", ftString, 280},
        {"TbListModDoc", 24, 1, "Designation", ftString, 80},
        {"TbGestTva", 18, 17, "TbTva_TvaParDefautLigne", ftInteger, 0},
        {"TbTva002", 16, 14, "TbTva_DateCreat", ftDate, 0},
        {"TbAffDoc", 26, 25, "TbAffDoc_Divers", ftString, 24},
        {"TbStTvaGlob", 12, 2, "TbStTva_TxtTaux", ftString, 20},
        {"TbAlarmeClock", 52, 13, "ADate_Date", ftDateTime, 0},
        {"TbRechSomme", 11, 8, "Bloque", ftBoolean, 0},
        {"TbCommentDocs", 12, 4, "TbComt_MemoTxt", ftBlob, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        TKLDTable &t = Open(*principal.tCurTable, c.table);
        EXPECT_EQ(t.FieldCount(), c.columns);
        const TField &f = t.Fields(c.position);
        EXPECT_EQ(f.FieldName(), c.column);
        // Tables that look alike differ here: TbCLT and TbFR both have 112 columns and the same
        // name at position 68, but an integer in one and a float in the other.
        EXPECT_EQ(f.DataType(), c.type);
        if (c.type == ftString) {
            EXPECT_EQ(f.Size(), c.size);
        }
    }
    TKLDTable &somme = Open(*principal.tCurTable, "TbRechSomme");
    // The total of 23 says nothing of names, so two indexes are looked up by theirs.
    EXPECT_NE(somme.IndexDefs().Find("byMontantR"), nullptr);
    EXPECT_NE(somme.IndexDefs().Find("byIdDocRef"), nullptr);
    principal.tCurTable->Close();
}

TEST_F(DataFolderTest, AFailedSeedStepIsReportedOnceAndStopsTheSeeds)
{
    principal.CreationDossierAppli();
    ASSERT_TRUE(platform::CreateFolder(At(u"RezuVoraBdd"_s)));
    principal.KLDDatabase1->SetDatabaseFileName(CompanyFile().toStdString());
    principal.CreaBase(); // no tables: the first step fails
    EXPECT_FALSE(principal.OuvertureMajTables(1, 9));
    // Nine steps were asked for; a single dialog shows that the steps after the failing one did
    // not run.
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs().front().Text, u"Erreur OuvertureMajTables - lg 5583"_s);
}

TEST_F(DataFolderTest, ACompanyFileMadeWholeButUnableToTakeItsNameLeavesNothingBehind)
{
    principal.CreationDossierAppli();
    ASSERT_TRUE(QDir().mkpath(CompanyFile())); // a folder holds the name
    // This failure reaches the caller as an exception, unlike the seed steps, which return false.
    EXPECT_THROW(principal.CreationBddDt(), std::runtime_error);
    // Only files are listed, so the blocking folder itself does not count, while a finished file
    // left under a temporary or hidden name would.
    EXPECT_TRUE(QDir(At(u"RezuVoraBdd"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(platform::FolderExists(CompanyFile()));
}

TEST_F(DataFolderTest, TheGlobalDatabaseHasItsSixTablesAndNeedsItsPassword)
{
    principal.CreationDossierAppli();
    ASSERT_TRUE(platform::CreateFolder(At(u"RezuVoraGlob"_s)));
    principal.KLDDatabase3->SetDatabaseFileName(GlobalFile().toStdString());
    principal.CreaBaseGlob();
    principal.CreationTablesGlob();
    // Seven rows for six tables: TbAgenda appears twice, to pin two nearby columns.
    const struct {
        const char *table;
        int columns;
        int position;
        const char *column;
    } cases[] = {
        {"TbGlob", 45, 44, "TbGlob_DossRefExt"}, {"LogUsrTBL", 8, 4, "LogUsrMPD"},
        {"ParamBATB", 6, 2, "ParamBAKOA"},        {"ListeSmtpServ", 18, 17, "TesteValide"},
        {"TbAgenda", 112, 16, "TbAgd_GpeTiers1C2F"}, {"TbAgenda", 112, 19, "TbAgd_EstUnTiers1Y2N"},
        {"TbGlobArc", 44, 43, "TbGlobArc_DiversStr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        TKLDTable &t = Open(*principal.tCurTable3, c.table);
        EXPECT_EQ(t.FieldCount(), c.columns);
        EXPECT_EQ(t.Fields(c.position).FieldName(), c.column);
    }
    EXPECT_EQ(Open(*principal.tCurTable3, "TbAgenda").FieldByName("TbAgd_Tva_Int").Size(), 25);
    principal.tCurTable3->Close();
    // Closed first so that the refusal below comes from the password and not from a file still in
    // use.
    principal.KLDDatabase3->Close();

    // Enciphered: another password does not open it.
    TKLDDatabase other(nullptr, "Autre");
    other.SetDatabaseName("autre");
    other.SetDatabaseFileName(GlobalFile().toStdString());
    other.SetPassword("FAUX");
    other.SetSilentMode(true);
    // Any exception type will do; what matters is that Open does not succeed.
    EXPECT_ANY_THROW(other.Open());
}

} // namespace
