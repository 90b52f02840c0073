// The three databases of the data folder: the global database of company
// files, the company database and its print database. Each is opened when its
// file is there, or created with its tables and first rows when it is not.
// Schemas and seeds are SQL scripts among the program's resources, one
// statement per line.

#include <stdexcept>

#include "app/core/services/example_company.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"
#include "platform/folders/replacing_device.h"
#include "platform/ui/modal_host.h"
#include "resources/print_database.h"
#include "resources/resources.h"

namespace {

const QString kFolderError =
    QStringLiteral("Vavazevu vu vovarov - Impossible de créer le repertoire de la base de données");

// The settings holding the two built-in passwords.
const QString kMdpBddGlob = QStringLiteral("Doss_MdpBddGlob");
const QString kMdpBddImp = QStringLiteral("Doss_MdpBddImp");

void Exec(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(Sql.trimmed().toStdString());
    Query.ExecSQL();
}

// A database file being made. The component works on a temporary name, which
// becomes the file's own name only once Commit says the file is complete;
// otherwise the temporary file is removed, and the next start finds no file
// and makes it again.
class NewDatabaseFile {
public:
    NewDatabaseFile(TKLDDatabase &Database, const QString &Path)
        : FDatabase(Database), FPath(Path), FTemporary(Path + QStringLiteral(".creation"))
    {
        FDatabase.Close();
        platform::DeleteFile(FTemporary); // left by a start that was stopped
        FDatabase.SetDatabaseFileName(FTemporary.toStdString());
    }
    NewDatabaseFile(const NewDatabaseFile &) = delete;
    NewDatabaseFile &operator=(const NewDatabaseFile &) = delete;
    ~NewDatabaseFile()
    {
        if (FCommitted)
            return;
        try {
            FDatabase.Close();
        } catch (const std::exception &) {
            // The failure that got us here is the one reported.
        }
        platform::DeleteFile(FTemporary);
    }

    void Commit()
    {
        FDatabase.Close();
        if (!platform::MoveFile(FTemporary, FPath))
            throw std::runtime_error("Impossible de renommer " + FTemporary.toStdString());
        FCommitted = true;
    }

private:
    TKLDDatabase &FDatabase;
    QString FPath;
    QString FTemporary;
    bool FCommitted = false;
};

} // namespace

namespace {

// An empty setting reads as the default: these files are always enciphered.
QString Setting(const QString &Name, const QString &Default)
{
    const QString value = ExisteRegistreGlob(Name) ? LectRegistreGlob(Name) : QString();
    return value.isEmpty() ? Default : value;
}

} // namespace

QString TPrincipal::MdpBddGlob() const { return Setting(kMdpBddGlob, QStringLiteral("QOMB71P")); }

QString TPrincipal::MdpBddImp() const
{
    return Setting(kMdpBddImp, QString::fromLatin1(kPrintDatabasePasswordDefault));
}

void TPrincipal::PointerBdd(TKLDDatabase &Database, const QString &DatabaseName,
                            const QString &FileName, const QString &Password)
{
    Database.Close();
    if (!Password.isEmpty()) {
        Database.SetPassword(Password.toStdString());
        Database.SetCryptoAlgorithm(craRijndael_128);
    }
    Database.SetDatabaseFileName(FileName.toStdString());
    Database.SetDatabaseName(DatabaseName.toStdString());
}

void TPrincipal::PreparationDonnees()
{
    CreationDossierAppli();
    CreationBddGlob();
    CreationBddDt();
    CreationBddImp();
    CreationDossImg();
    CreationDossModeleRE();
    OuvertureMajFichModele(1, 21);
    if (VarTtePremiereOuvertureYN == u"Y") {
        // Only into files made now: an existing company file already has its
        // rows, and an existing print database its settings.
        if (BddDtCreeeCeLancement)
            OuvertureMajBddExemples(1, 11);
        if (BddImpCreeeCeLancement)
            OuvertureMajBdImpressExemples(1, 1);
        OuvertureCrPictoExemple(1, 3);
    }
}

// -- Global database

void TPrincipal::CreationBddGlob()
{
    CreationDossier(DossChemAppliLoc + StrFinDossBaseGlob, kFolderError);
    const QString path = DossChemAppliLoc + StrMilieuDossBaseGlob + NomBaseGlob;
    if (!platform::FileExists(path)) {
        NewDatabaseFile file(*KLDDatabase3, path);
        CreaBaseGlob();
        CreationTablesGlob();
        OuvertureMajBddGlob(1, 3);
        file.Commit();
        // No company file is open yet: these land under the program key.
        EcritRegistreDoss(QStringLiteral("Doss_AffMentExoDebEnctTvaYN"), QStringLiteral("Y"));
        EcritRegistreDoss(QStringLiteral("Doss_IdMentionTvaSiExo"), QStringLiteral("0"));
        VarTtePremiereOuvertureYN = QStringLiteral("Y");
    }
    PointerBdd(*KLDDatabase3, QStringLiteral("dbGlob"), path, MdpBddGlob());
}

void TPrincipal::CreaBaseGlob()
{
    KLDDatabase3->SetPassword(MdpBddGlob().toStdString());
    KLDDatabase3->SetCryptoAlgorithm(craRijndael_128);
    KLDDatabase3->SetDatabaseName("dbGlob");
    if (!KLDDatabase3->Exists())
        KLDDatabase3->CreateDatabase();
}

void TPrincipal::CreationTablesGlob()
{
    CreerTablesDe(QStringLiteral("CreationTablesGlob"), *tCurTable3, *qQueryGlob3);
}

void TPrincipal::OuvertureMajBddGlob(int Starting, int Ending)
{
    static const char *const scripts[][2] = {
        {"Glob", "TbGlob"}, {"GlobP", "ParamBATB"}, {"SmtpLst", "ListeSmtpServ"}};
    for (int n = Starting; n <= Ending; ++n)
        ExecuterScript(QString::fromLatin1(scripts[n - 1][0]), *tCurTable3,
                       QString::fromLatin1(scripts[n - 1][1]), *qQueryGlob3);
}

// -- Company database

void TPrincipal::CreationBddDt()
{
    CreationDossier(DossChemAppliLoc + StrFinDossBaseDt,
                    QStringLiteral("Facture Ouverture - Impossible de créer le repertoire de la base "
                                   "de données"));
    const QString path = DossChemAppliLoc + StrMilieuDossBaseDt + NomBaseDt;
    if (platform::FileExists(path)) {
        PointerBdd(*KLDDatabase1, QStringLiteral("db"), path, QString());
        CreationTablesSupplementaire();
        return;
    }
    {
        NewDatabaseFile file(*KLDDatabase1, path);
        CreaBase();
        CreaTables();
        CreationTablesSupplementaire();
        // A failed seed was reported; the file is dropped, not left half made.
        if (OuvertureMajTables(1, 9)) {
            file.Commit();
            BddDtCreeeCeLancement = true;
        }
    }
    PointerBdd(*KLDDatabase1, QStringLiteral("db"), path, QString());
}

void TPrincipal::CreaBase()
{
    KLDDatabase1->SetDatabaseName("db");
    if (!KLDDatabase1->Exists())
        KLDDatabase1->CreateDatabase();
}

void TPrincipal::CreaTables()
{
    if (!KLDDatabase1->Exists()) {
        TskMessageBox(0, QString(), QString(),
                      QStringLiteral("La base de donnée n'est pas identifiable. Il faut la créer.\r"),
                      QStringLiteral("Remarque..."), 64);
        return;
    }
    CreationTables();
    CreationTablesComplt();
    CreationTablesCompltBis();
}

void TPrincipal::CreationTables()
{
    CreerTablesDe(QStringLiteral("CreationTables"), *tCurTable, *qQuery);
}

void TPrincipal::CreationTablesComplt()
{
    CreerTablesDe(QStringLiteral("CreationTablesComplt"), *tCurTable, *qQuery);
}

void TPrincipal::CreationTablesCompltBis()
{
    CreerTablesDe(QStringLiteral("CreationTablesCompltBis"), *tCurTable, *qQuery);
}

void TPrincipal::CreationTablesSupplementaire()
{
    ExecuterScript(QStringLiteral("TbStTvaGlob"), *tCurTable, QStringLiteral("TbStTvaGlob"), *qQuery);
}

bool TPrincipal::OuvertureMajTables(int Starting, int Ending)
{
    static const char *const steps[][2] = {
        {"Doss", "TbDoss"},     {"Pmt", "TbModPmt"},      {"Ech", "TbEch"},
        {"Tva", "TbMentionTva"}, {"Int", "TbIntitule"},   {"GstTva", "TbGestTva"},
        {"TbTva01", "TbTva001"}, {"TbTva02", "TbTva002"}, {"TbAffDoc", "TbAffDoc"}};
    for (int n = Starting; n <= Ending; ++n) {
        QString script = QString::fromLatin1(steps[n - 1][0]);
        // Later company files get their settings row from the settings form.
        if (n == 1 && NomBaseDt != kStartCompanyFile)
            continue;
        // The example lines are the example company's: a company the user
        // creates during the first run starts without them.
        if (n == 9 && VarTtePremiereOuvertureYN == u"Y" && NomBaseDt == kStartCompanyFile)
            script = QStringLiteral("RsceTbAffDocOuv");
        try {
            ExecuterScript(script, *tCurTable, QString::fromLatin1(steps[n - 1][1]), *qQuery);
        } catch (const std::exception &) {
            ui::ShowMessage(QStringLiteral("Erreur OuvertureMajTables - lg 5583"));
            return false;
        }
    }
    return true;
}

void TPrincipal::OuvertureMajBddExemples(int Starting, int Ending)
{
    // Step 9 has no script.
    static const char *const steps[][2] = {
        {"RsceTbCLT", "TbCLT"},
        {"RsceTbAdr", "TbAdr"},
        {"RsceTbPrdt", "TbPrdt"},
        {"RsceTbFre", "TbFre"},
        {"RsceTbLgFr", "TbLgFr"},
        {"RsceTbStTva", "TbStTva"},
        {"RsceTbTvaVteRepart", "TbTvaVteRepart"},
        {"RsceTbCommentDocs", "TbCommentDocs"},
        {nullptr, nullptr},
        {"RsceTbCivil", "TbCivil"},
        {"RsceTbUnite", "TbUnite"}};
    for (int n = Starting; n <= Ending; ++n)
        if (steps[n - 1][0])
            ExecuterScript(QString::fromLatin1(steps[n - 1][0]), *tCurTable,
                           QString::fromLatin1(steps[n - 1][1]), *qQuery);
}

// -- Print database

void TPrincipal::OuvertureMajBdImpressExemples(int Starting, int Ending)
{
    for (int n = Starting; n <= Ending; ++n)
        ExecuterScript(QStringLiteral("RsceTbModLogDoc"), *tCurTable2, QStringLiteral("TbModLogDoc"),
                       *qQuery2);
}

void TPrincipal::CreationBddImp()
{
    CreationDossier(DossChemAppliLoc + StrFinDossBaseImp, kFolderError);
    const QString path = DossChemAppliLoc + StrMilieuDossBaseImp + NomBaseImp;
    if (!platform::FileExists(path)) {
        // Every print database starts as a copy of the one the program carries.
        try {
            KLDDatabase2->Close();
            if (!platform::SaveWholeFile(path, resources::Bytes(QStringLiteral("BdImpress")),
                                         platform::SavedFor::UserOnly))
                throw std::runtime_error("copie");
            BddImpCreeeCeLancement = true;
        } catch (const std::exception &) {
            TskMessageBox(0, QString(), QString(),
                          QStringLiteral("Chargement de la bd d'impression impossible. Le logiciel ne "
                                         "peut fonctionner.\rDésactivez l'uac ou fermer "
                                         "[momentanément] tous les logiciels actifs ou Contacter "
                                         "l'éditeur."),
                          QStringLiteral("Remarque..."), 64);
        }
    }
    try {
        PointerBdd(*KLDDatabase2, QStringLiteral("dbImp"), path, MdpBddImp());
    } catch (const std::exception &) {
        ui::ShowMessage(
            QStringLiteral("Erreur Bd Impress Après Chargement. Voir Mdp ou Relancez l'application."));
    }
}

// -- Scripts

void TPrincipal::CreerTablesDe(const QString &ResName, TKLDTable &Table, TKLDQuery &Query)
{
    const QStringList statements = RecupResourceStr(ResName).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &statement : statements) {
        const QString text = statement.simplified();
        if (text.isEmpty())
            continue;
        Table.Close();
        // "CREATE TABLE name (...)"
        Table.SetTableName(text.section(QLatin1Char(' '), 2, 2).toStdString());
        Exec(Query, text);
        // Opening the new table proves that it is there.
        Table.Open();
        Table.Close();
    }
    Table.Close();
    Query.Close();
}

void TPrincipal::ExecuterScript(const QString &ResName, TKLDTable &Table, const QString &TableName,
                                TKLDQuery &Query)
{
    Table.Close();
    Table.SetTableName(TableName.toStdString());
    Exec(Query, RecupResourceStr(ResName));
    Table.Open();
    Table.Close();
    Query.Close();
}
