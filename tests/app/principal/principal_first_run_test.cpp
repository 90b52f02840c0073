/*
 * Runs the whole data preparation on a real data folder and checks the files and rows it leaves. A
 * Start opens a main window, names the folders and prepares the data; its helpers then read the
 * company, global and print databases through the window's own query objects. Tests that need an
 * earlier run put it in an inner block, so that its window is gone before the files are looked at,
 * removed or opened again. The data folder is emptied before and after a test, so the order of the
 * tests does not matter.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "app/principal/registry_store.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;
namespace fs = std::filesystem;

namespace {

// Whole starts of the data preparation on a data folder of the test's own.
class FirstRunTest : public ::testing::Test {
protected:
    // Cleared before the test too, since a run that was broken off never reaches TearDown.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    // XDG_DATA_HOME has to name a folder that belongs to the test run: Clear deletes this path
    // with all its content, and with the variable unset the path would start at the file system
    // root.
    static QString Root() { return QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + u"/DaZedEze3"_s; }
    static void Clear() { QDir(Root()).removeRecursively(); }
    static QString At(const QString &relative) { return Root() + u'/' + relative; }
    static fs::perms Permissions(const QString &path)
    {
        // Keeps only the mode bits, so the comparisons are on the exact mode: one extra group or
        // world bit makes them fail.
        return fs::status(path.toStdString()).permissions() & fs::perms::mask;
    }

    // One start of the program's data preparation, in a main window of its own.
    struct Start {
        // Declared before the principal, so the scripted host exists while the window is built and
        // prepared, and is destroyed after it.
        ui::ScriptedHost host;
        TPrincipal principal;
        Start()
        {
            // The folder names come first, because the preparation creates and fills the folders
            // they name.
            principal.DefinirNomsDossiers();
            principal.PreparationDonnees();
        }
        // Every value of column Column of the rows of Sql, as text.
        QStringList Values(TKLDQuery &Query, const QString &Sql, int Column = 0)
        {
            // The same query object serves many reads, so the previous result is closed before the
            // text changes. A NULL becomes the marker <NULL>, which keeps it apart from an empty
            // text and from a missing row.
            Query.Close();
            Query.SetSQLText(Sql.toStdString());
            Query.Open();
            QStringList values;
            for (Query.First(); !Query.Eof(); Query.Next())
                values << (Query.Fields(Column).IsNull() ? u"<NULL>"_s
                                                         : QString::fromStdString(Query.Fields(Column).AsString()));
            Query.Close();
            return values;
        }
        QStringList Company(const QString &Sql, int Column = 0) { return Values(*principal.qQueryX, Sql, Column); }
        QStringList Global(const QString &Sql, int Column = 0) { return Values(*principal.qQueryGlob3, Sql, Column); }
        QStringList Print(const QString &Sql, int Column = 0) { return Values(*principal.qQuery2, Sql, Column); }
        int Count(TKLDQuery &Query, const QString &Table)
        {
            // A result without rows gives an empty list, whose value(0) is an empty text and so
            // counts as 0.
            return Values(Query, u"SELECT COUNT(*) FROM "_s + Table).value(0).toInt();
        }
    };
};

TEST_F(FirstRunTest, AnEmptyDataFolderGivesAFullySeededCompanyFile)
{
    Start start;
    // The first start must run through without asking the user anything.
    EXPECT_TRUE(start.host.Dialogs().empty());
    EXPECT_EQ(start.principal.VarTtePremiereOuvertureYN, u"Y"_s);
    for (const QString &folder : {u"RezuVoraGlob"_s, u"RezuVoraBdd"_s, u"RezuVoraImp"_s, u"ImgBase"_s, u"RezuVoraMod"_s})
        EXPECT_TRUE(platform::FolderExists(At(folder))) << folder.toStdString();
    // The data are the user's alone: folders 0700, database files 0600.
    EXPECT_EQ(Permissions(Root()), fs::perms::owner_all);
    for (const QString &folder : {u"RezuVoraGlob"_s, u"RezuVoraBdd"_s, u"RezuVoraImp"_s})
        EXPECT_EQ(Permissions(At(folder)), fs::perms::owner_all) << folder.toStdString();
    for (const QString &file :
         {u"RezuVoraGlob/RezuvoraGlob.kld"_s, u"RezuVoraBdd/Rezuvora.kld"_s, u"RezuVoraImp/RezuvoraImp.kld"_s})
        EXPECT_EQ(Permissions(At(file)), fs::perms::owner_read | fs::perms::owner_write) << file.toStdString();
    EXPECT_EQ(QDir(At(u"RezuVoraMod"_s)).entryList(QDir::Files).size(), 21);
    EXPECT_EQ(QDir(At(u"ImgBase"_s)).entryList(QDir::Files).size(), 3);
    // Nothing is left under a temporary name (an open database keeps its
    // journals beside it).
    for (const QString &folder : {u"RezuVoraGlob"_s, u"RezuVoraBdd"_s, u"RezuVoraImp"_s}) {
        EXPECT_EQ(QDir(At(folder)).entryList({u"*.kld"_s}, QDir::Files).size(), 1) << folder.toStdString();
        EXPECT_TRUE(QDir(At(folder)).entryList({u"*.creation*"_s}, QDir::Files).isEmpty()) << folder.toStdString();
    }

    TKLDQuery &company = *start.principal.qQueryX;
    EXPECT_EQ(start.Company(u"SELECT Designation FROM TbModPmt ORDER BY IdRef"_s),
              (QStringList{u"Chèque"_s, u"Carte Bancaire"_s, u"Espèce"_s}));
    const QStringList terms = start.Company(u"SELECT Designation FROM TbEch ORDER BY IdRef"_s);
    // Stops here if the count is wrong, as terms[4] below would then be read from a list that may
    // be too short.
    ASSERT_EQ(terms.size(), 10);
    // The trailing space belongs to the stored text.
    EXPECT_EQ(terms[4], u"20 Jours "_s);
    EXPECT_EQ(start.Company(u"SELECT ValeurC FROM TbEch WHERE IdRef = 10"_s), QStringList{u"45"_s});
    EXPECT_EQ(start.Count(company, u"TbIntitule"_s), 60);
    const std::pair<int, QString> texts[] = {
        {1, u"FACTURE"_s},
        {10, u"DOC 10"_s},
        {12, u"La propriété des marchandises désignées dans la présente facture ne sera transférée qu'au "
             u"complet paiement de celle - ci."_s},
        {13, u"Si acceptation de cette offre, merci de nous retourner ce présent devis daté, signé et cacheté. "
             u"Il aura alors valeur de bon de commande."_s},
        {23, u"Toute remise de commande ou devis signé implique de la part de l'acheteur l'acceptation, sans "
             u"réserve, des conditions générales de vente."_s},
        {31, u"En cas de retard de paiement, il sera appliqué des pénalités égales à 3 fois le taux d'intérêt "
             u"légal."_s},
        {41, u"<NULL>"_s},
        {52, u"TVA sur débits"_s},
        {60, u"<NULL>"_s},
    };
    // The rows with <NULL> must exist: a missing row would give an empty list, not a list with the
    // marker.
    for (const auto &[id, text] : texts)
        EXPECT_EQ(start.Company(u"SELECT Designation FROM TbIntitule WHERE IdRef = %1"_s.arg(id)), QStringList{text})
            << id;
    EXPECT_EQ(start.Company(u"SELECT TbTva_Id FROM TbTva002 ORDER BY TbTva_Id"_s),
              (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s}));
    // Comparing the whole list also proves that a single rate is marked as the default.
    EXPECT_EQ(start.Company(u"SELECT TbTva_Taux FROM TbTva002 WHERE TbTva_TvaParDefautYN = 'Y'"_s),
              QStringList{u"20"_s});
    EXPECT_EQ(start.Company(u"SELECT TbTva_TvaParDefautLigne FROM TbGestTva"_s),
              (QStringList{u"<NULL>"_s, u"<NULL>"_s}));
    EXPECT_EQ(start.Company(u"SELECT TbDoss_Nom FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s),
              QStringList{u"NOM DE LA SOCIETE"_s});
    EXPECT_EQ(start.Company(u"SELECT TbAffDoc_EdtApeDoc1 FROM TbAffDoc"_s),
              QStringList{u"^ Voir Présentation des documents ^"_s});
    EXPECT_EQ(start.Count(company, u"TbStTvaGlob"_s), 0);

    // The example invoice, its one product line and the pictures it names. The
    // one-value query gives numbers as text in the program's format.
    EXPECT_EQ(start.principal.InterroX(u"SELECT TbDoc_Total_Ht FROM TbFre"_s), u"29076,6"_s);
    EXPECT_EQ(start.principal.InterroX(u"SELECT TbDoc_Total_Tva FROM TbFre"_s), u"5815,32"_s);
    EXPECT_EQ(start.principal.InterroX(u"SELECT TbDoc_Total_ttc FROM TbFre"_s), u"34891,92"_s);
    EXPECT_EQ(start.Count(company, u"TbLgFr"_s), 16);
    // Of the 16 lines, one has type P, and it carries the whole amount before tax of the invoice.
    EXPECT_EQ(start.Company(u"SELECT TbLg_Total_HT FROM TbLgFr WHERE TbLg_Position_TypLgn = 'P'"_s),
              QStringList{u"29076,6"_s});
    for (const QString &table : {u"TbCLT"_s, u"TbAdr"_s, u"TbPrdt"_s, u"TbStTva"_s, u"TbTvaVteRepart"_s,
                                 u"TbCommentDocs"_s, u"TbCivil"_s, u"TbUnite"_s})
        EXPECT_EQ(start.Count(company, table), 1) << table.toStdString();
    EXPECT_EQ(start.Company(u"SELECT TbDCF_PictoNom FROM TbCLT"_s), QStringList{u"ImgTiersTyp1Doss001TbCLT0001"_s});

    // The global database: the one company file, unprotected, and the mail providers.
    EXPECT_EQ(start.Global(u"SELECT TbGlob_NomFichierBase FROM TbGlob WHERE TbGlob_VisibleY_N = 'Y' AND "
                           u"TbGlob_EstUneArchiveY_N = 'N'"_s),
              QStringList{u"Rezuvora.kld"_s});
    EXPECT_EQ(start.Global(u"SELECT ParamBAVAL FROM ParamBATB WHERE ParamBAKOA = 'OuvLim'"_s), QStringList{u"N"_s});
    // There are 34 rows but the highest AutoInc is 31, so that column cannot be used as a row
    // count.
    EXPECT_EQ(start.Count(*start.principal.qQueryGlob3, u"ListeSmtpServ"_s), 34);
    EXPECT_EQ(start.Global(u"SELECT MAX(AutoInc) FROM ListeSmtpServ"_s), QStringList{u"31"_s});
    EXPECT_EQ(LectRegistreGlob(u"Doss_AffMentExoDebEnctTvaYN"_s), u"Y"_s);

    // The print database: the example settings replaced the carried ones.
    EXPECT_EQ(start.Print(u"SELECT LogoNomFichier FROM TbModLogDoc WHERE IdDoc = '1'"_s),
              QStringList{u"Log01Doss001Styl001Doc001.png"_s});
    EXPECT_EQ(start.Count(*start.principal.qQuery2, u"TbModLogDoc"_s), 17);
}

TEST_F(FirstRunTest, ASecondStartCreatesAndReplacesNothing)
{
    {
        Start first;
        first.Company(u"SELECT * FROM TbFre"_s); // connects
        // A marker row: a fresh company file has none in this table, and the second start is
        // expected to empty the table again while the invoice stays.
        first.principal.qQuery->SetSQLText("INSERT INTO TbStTvaGlob (TbStTva_IdTaux) VALUES (1)");
        first.principal.qQuery->ExecSQL();
    }
    // Read after the first window is gone, so that its closing cannot change the times later. The
    // company file is left out of this comparison because the second start does write to it, when
    // it empties TbStTvaGlob.
    const QDateTime global = QFileInfo(At(u"RezuVoraGlob/RezuvoraGlob.kld"_s)).lastModified();
    const QDateTime print = QFileInfo(At(u"RezuVoraImp/RezuvoraImp.kld"_s)).lastModified();
    Start second;
    // Empty here, where a start that had to create the global database sets Y.
    EXPECT_TRUE(second.principal.VarTtePremiereOuvertureYN.isEmpty());
    EXPECT_EQ(QFileInfo(At(u"RezuVoraGlob/RezuvoraGlob.kld"_s)).lastModified(), global);
    EXPECT_EQ(QFileInfo(At(u"RezuVoraImp/RezuvoraImp.kld"_s)).lastModified(), print);
    EXPECT_EQ(second.Count(*second.principal.qQueryX, u"TbStTvaGlob"_s), 0);
    EXPECT_EQ(second.Count(*second.principal.qQueryX, u"TbFre"_s), 1);
}

TEST_F(FirstRunTest, ANewGlobalDatabaseLeavesAnExistingCompanyFileAndItsPrintSettingsAlone)
{
    {
        Start first;
        // A zoom of 50 marks the print settings as changed by the user; seeding them again would
        // overwrite it.
        first.principal.qQuery2->SetSQLText("UPDATE TbModLogDoc SET LogoZoomVal = 50 WHERE IdDoc = 1");
        first.principal.qQuery2->ExecSQL();
    }
    // Only the global database goes; the company and print files stay. Without this removal the
    // rest would merely repeat an ordinary second start, hence the ASSERT.
    ASSERT_TRUE(QFile::remove(At(u"RezuVoraGlob/RezuvoraGlob.kld"_s)));
    Start again;
    // The flag follows the global database: it is Y again although the company file already
    // existed.
    EXPECT_EQ(again.principal.VarTtePremiereOuvertureYN, u"Y"_s);
    EXPECT_TRUE(again.host.Dialogs().empty());
    EXPECT_EQ(again.Count(*again.principal.qQueryGlob3, u"TbGlob"_s), 1);
    // Still one row in these tables, so the example data were not added a second time.
    for (const QString &table : {u"TbCLT"_s, u"TbFre"_s, u"TbPrdt"_s})
        EXPECT_EQ(again.Count(*again.principal.qQueryX, table), 1) << table.toStdString();
    EXPECT_EQ(again.Count(*again.principal.qQueryX, u"TbLgFr"_s), 16);
    EXPECT_EQ(again.Print(u"SELECT LogoZoomVal FROM TbModLogDoc WHERE IdDoc = 1"_s), QStringList{u"50"_s});
}

TEST_F(FirstRunTest, ACompanyFileOtherThanTheFirstGetsNoSettingsRow)
{
    Start start;
    // The name is set before the call, because the creation works on the file NomBaseDt names at
    // that moment.
    start.principal.NomBaseDt = u"RirOzAdov0002.kld"_s;
    start.principal.CreationBddDt();
    // The queries now read the new file: TbCLT is empty here but has one row in the first file.
    // The general lists, such as the 10 payment terms, are seeded for this file too, while the
    // settings row and the example customer are not.
    EXPECT_EQ(start.Count(*start.principal.qQueryX, u"TbDoss"_s), 0);
    EXPECT_EQ(start.Count(*start.principal.qQueryX, u"TbEch"_s), 10);
    EXPECT_EQ(start.Count(*start.principal.qQueryX, u"TbCLT"_s), 0);

    // Its print database is the carried one, whose print settings are those
    // of the example step: the invoice prints its bottom lines.
    start.principal.NomBaseImp = u"BaseImpr0002.kld"_s;
    start.principal.CreationBddImp();
    EXPECT_EQ(start.Count(*start.principal.qQuery2, u"TbModLogDoc"_s), 17);
    EXPECT_EQ(start.Print(u"SELECT TypeStyleApp FROM TbModLogDoc WHERE IdDoc = 1"_s), QStringList{u"3"_s});
    EXPECT_EQ(start.Print(u"SELECT CadreBasMentAff FROM TbModLogDoc WHERE IdDoc = 1"_s), QStringList{u"1"_s});
}

} // namespace
