// Backup and restore of the whole data folder as one zip archive. The three
// databases are closed while their files are copied and opened again after.
// A restore never writes into the data folder itself: the archive is
// extracted into a folder beside it and checked, and only then do the two
// folders change places, so that a failure leaves the data folder as it was.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <stdio.h>

#include "app/core/services/protected_text.h"
#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"
#include "platform/zip/zip.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;
const QString kSauvegarde = u"Sauvegarde..."_s;
const QString kErreurFichier = u"Erreur survenue pendant la création du fichier"_s;

std::filesystem::path Native(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The progress window while an operation runs, when the program has one. An
// empty text keeps the one the window shows.
class Progression {
public:
    explicit Progression(const QString &Texte = {})
    {
        if (!FrmGauge)
            return;
        if (!Texte.isEmpty())
            FrmGauge->Label1->setText(Texte);
        FrmGauge->ProgressBar1->SetMax(100);
        FrmGauge->ProgressBar1->SetPosition(0);
        FShown.emplace(*FrmGauge);
        QCoreApplication::processEvents();
    }

private:
    std::optional<GaugeShown> FShown;
};

// Opens the databases again when the operation leaves, errors included, so
// that the program never goes on with its databases closed.
class Reconnexion {
public:
    explicit Reconnexion(TPrincipal &P) : FP(P) {}
    ~Reconnexion()
    {
        if (FDone)
            return;
        try {
            FP.REconnexionBasePpal();
        } catch (const std::exception &) {
            // The failure being reported is the one that got us here.
        }
    }
    Reconnexion(const Reconnexion &) = delete;
    Reconnexion &operator=(const Reconnexion &) = delete;
    void Maintenant()
    {
        FDone = true;
        FP.REconnexionBasePpal();
    }

private:
    TPrincipal &FP;
    bool FDone = false;
};

// Links (or, across file systems, copies) into Nouveau every file and folder
// of Ancien that Nouveau lacks: files of the data folder that the archive
// does not hold stay as they were. Ancien is left untouched.
void Completer(const QString &Ancien, const QString &Nouveau)
{
    namespace fs = std::filesystem;
    const fs::path from = Native(Ancien);
    const fs::path to = Native(Nouveau);
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path target = to / fs::relative(it->path(), from);
        const fs::file_status status = it->symlink_status();
        if (fs::exists(fs::symlink_status(target))) {
            if (fs::is_directory(status) && !fs::is_directory(fs::symlink_status(target)))
                it.disable_recursion_pending(); // the archive put a file in its place
            continue;
        }
        if (fs::is_directory(status)) {
            fs::create_directory(target, it->path());
        } else if (fs::is_symlink(status)) {
            fs::copy_symlink(it->path(), target);
        } else {
            std::error_code ec;
            fs::create_hard_link(it->path(), target, ec);
            if (ec)
                fs::copy_file(it->path(), target);
        }
    }
}

// Exchanges two folders at once: each name then names the other's content.
void Echanger(const QString &A, const QString &B)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(A).constData(), AT_FDCWD,
                    QFile::encodeName(B).constData(), RENAME_EXCHANGE) != 0)
        throw std::runtime_error("Échange des dossiers impossible");
}

// The company archive files that the register on the global query names
// nowhere: archives made after a backup that was restored since. Their files
// stay in the archive folder; no list shows them any more.
QStringList ArchivesNonListees(TKLDQuery &Glob, const QString &Dossier)
{
    QStringList noms;
    try {
        Glob.Close();
        Glob.SetSQLText("SELECT TbGlobArc_NomFichierBase FROM TbGlobArc");
        Glob.Open();
        for (Glob.First(); !Glob.Eof(); Glob.Next())
            noms << QString::fromStdString(Glob.Fields(0).AsString());
        Glob.Close();
    } catch (const std::exception &) {
        Glob.Close();
        return {};
    }
    QStringList seules;
    for (const QString &f : QDir(Dossier).entryList({u"*.kld"_s}, QDir::Files, QDir::Name))
        if (!noms.contains(f))
            seules << f;
    return seules;
}

} // namespace

QString TPrincipal::NomFichierSauvegarde(const QDateTime &Moment)
{
    const QDate d = Moment.date();
    const QTime t = Moment.time();
    auto two = [](int v) { return AddLeadingZerosDt(QString::number(v), 2); };
    return u"Qvn_Sauvegarde_A"_s + QString::number(d.year()).rightJustified(4, u'0') + u"M"_s +
           two(d.month()) + u"J"_s + two(d.day()) + u"_Hr"_s + two(t.hour()) + u"Mn"_s +
           two(t.minute()) + u"Sec"_s + two(t.second()) + u".zip"_s;
}

bool TPrincipal::RechercheCapMan(const QString &Loca)
{
    try {
        return platform::FileExists(Loca) && KLDDatabase1->TableExists("TbFR");
    } catch (const std::exception &) {
        return false;
    }
}

void TPrincipal::DeconnexionBasePpal()
{
    for (TKLDDatabase *database : {KLDDatabase1.get(), KLDDatabase2.get(), KLDDatabase3.get()}) {
        database->CloseDataSets();
        database->Close();
    }
}

void TPrincipal::REconnexionBasePpal()
{
    EchecMsg = u"NO"_s;
    const struct {
        TKLDDatabase &Database;
        QString Name, Path, Password;
    } databases[] = {
        {*KLDDatabase1, u"db"_s, DossChemAppliLoc + StrMilieuDossBaseDt + NomEtExtFichierBddOuvert, {}},
        {*KLDDatabase2, u"dbImp"_s, DossChemAppliLoc + StrMilieuDossBaseImp + NomBaseImp, MdpBddImp()},
        {*KLDDatabase3, u"dbGlob"_s, DossChemAppliLoc + StrMilieuDossBaseGlob + NomBaseGlob, MdpBddGlob()},
    };
    for (const auto &d : databases) {
        if (!platform::FileExists(d.Path)) {
            EchecMsg = u"YES"_s;
            continue;
        }
        PointerBdd(d.Database, d.Name, d.Path, d.Password);
        d.Database.Open();
    }
}

void TPrincipal::ArchiverOverallProgress(double Progress)
{
    if (!FrmGauge)
        return;
    FrmGauge->ProgressBar1->SetPosition(static_cast<int>(std::lround(Progress)));
    QCoreApplication::processEvents();
}

void TPrincipal::PrepaLanctSauvegardePpal(const QString &LocalisationSvg)
{
    auto info = [this](const QString &Titre, const QString &Texte) {
        TskMessageBox(0, QString(), QString(), Texte, Titre, 64);
    };
    if (LocalisationSvg.trimmed().isEmpty()) {
        info(kRemarque, u"Il faut sélectionner un dossier de sauvegarde.\rCliquez sur Parcourir ... "
                        "Vérifiez aussi les connexions..."_s);
        return;
    }
    const QString base = DossChemAppliLoc + StrMilieuDossBaseDt + NomEtExtFichierBddOuvert;
    if (!platform::FileExists(base)) {
        info(kRemarque, u"Le fichier contenant la base est absent.\rIl faut relancer le programme ou "
                        "remettre le programme dans son dossier d'origine. Vérifiez aussi les connexions"_s);
        return;
    }
    if (!RechercheCapMan(base)) {
        info(u"Le fichier de données n'est pas valide..."_s,
             u"Problème de lecture des informations à sauvegarder.\rIl faut relancer le programme ou "
             "remettre le programme dans son dossier d'origine."_s);
        return;
    }
    if (!platform::FolderExists(LocalisationSvg)) {
        info(kRemarque, u"Le dossier de sauvegarde n'est pas accessible, vérifiez ce paramètre.\rLe "
                        "dossier semble inexistant. Vérifiez aussi les connexions ou redéfinir un "
                        "dossier de sauvegarde."_s);
        return;
    }
    const QString racine = DossChemAppliLoc + DossParent;
    LancementSauvegarde(QString(), LocalisationSvg, racine, racine + u"/*"_s);
}

void TPrincipal::LancementSauvegarde(const QString &, const QString &LocalisationSauvg,
                                     const QString &Racine, const QString &)
{
    const QDateTime moment = HorlogeSauvegarde ? HorlogeSauvegarde() : QDateTime::currentDateTime();
    QString dossier = LocalisationSauvg;
    while (dossier.size() > 1 && dossier.endsWith(u'/'))
        dossier.chop(1);
    const QString fichier = dossier + u'/' + NomFichierSauvegarde(moment);
    if (QFileInfo::exists(fichier) &&
        TskMessageDlgBs(0, QString(), QString(),
                        u"Un fichier de sauvegarde existe déja, voulez-vous réecrire par dessus ?"_s,
                        ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    bool echec = false;
    {
        Reconnexion reconnexion(*this);
        try {
            DeconnexionBasePpal();
            Progression progression(u"Création de la sauvegarde..."_s);
            // The key of the protected passwords stays on this machine.
            platform::ZipFolder(fichier, Racine, [this](double p) { ArchiverOverallProgress(p); },
                                {kNomFichierCle});
            reconnexion.Maintenant();
            if (FrmGauge)
                FrmGauge->Label1->setText(u"Traitement des données..."_s);
        } catch (const std::exception &) {
            echec = true;
        }
    }
    if (echec) {
        TskMessageBox(0, QString(), QString(), kErreurFichier, kSauvegarde, 64);
        return;
    }
    if (EchecMsg != u"NO"_s)
        TskMessageBox(0, QString(), QString(), u"Echec de l'opération. Relancer le programme ..."_s,
                      kSauvegarde, 64);
    else if (SvgAutom != u"Y"_s)
        TskMessageBox(0, QString(), QString(), u"Opération terminée"_s, kSauvegarde, 64);
}

void TPrincipal::LanctRestaurationSvgPpal(const QString &LocFichierARestaurer)
{
    auto info = [this](const QString &Titre, const QString &Texte) {
        TskMessageBox(0, QString(), QString(), Texte, Titre, 64);
    };
    const QString fichier = LocFichierARestaurer.trimmed();
    if (fichier.isEmpty()) {
        info(kRemarque, u"Il faut sélectionner un fichier à restaurer. Cliquez sur Parcourir ..."_s);
        return;
    }
    if (!platform::FileExists(fichier)) {
        info(kRemarque, u"Le fichier de restauration semble absent du disque.\rIl faut relancer le "
                        "programme ou remettre le programme dans son dossier d'origine. Vérifiez aussi "
                        "les connexions"_s);
        return;
    }
    const QString nom = QFileInfo(fichier).fileName();
    if (nom.right(3).toUpper() != u"ZIP"_s) {
        info(kRemarque, u"Le fichier à restaurer doit être un fichier Zip [compressé].\rIl faut renommer "
                        "ou choisir un fichier valide à restaurer."_s);
        return;
    }
    if (nom.left(3).toUpper() != u"QVN"_s) {
        info(kRemarque, u"Le fichier de restauration doit commencer par les lettres 'Qvn'.\rIl faut "
                        "renommer ou choisir un fichier valide à restaurer."_s);
        return;
    }
    const QString racine = DossChemAppliLoc + DossParent;
    // The global database as the archive names it, relative to the data folder.
    const QString globale = (StrMilieuDossBaseGlob + NomBaseGlob).mid(DossParent.size() + 1);
    const QString invalide = u"Ce fichier n'est pas valide..."_s;
    const QString invalideTexte = u"Problème de lecture des informations contenues dans le fichier \rIl "
                                  "faut relancer le programme ou remettre le programme dans son dossier "
                                  "d'origine."_s;
    bool archiveDuProgramme = false;
    try {
        archiveDuProgramme = platform::ZipEntries(fichier).contains(globale);
    } catch (const platform::ZipError &) {
    }
    if (!archiveDuProgramme || !RechercheCapMan(fichier)) {
        info(invalide, invalideTexte);
        return;
    }
    if (!platform::FolderExists(DossChemAppliLoc + StrFinDossBaseDt)) {
        info(kRemarque, u"Le dossier de restauration n'est pas accessible vérifier son origine.\rLe "
                        "dossier semble inexistant. Vérifiez aussi les connexions. Relancez "
                        "l'application."_s);
        return;
    }
    if (platform::FileExists(DossChemAppliLoc + StrMilieuDossBaseDt + NomEtExtFichierBddOuvert) &&
        TskMessageDlgBs(0, QString(), QString(),
                        u"Tous les fichiers de données seront remplacés par ceux de la sauvegarde à "
                        "restaurer, voulez-vous continuer ?"_s,
                        ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;

    enum class Issue { Faite, ArchiveEtrangere, Erreur } issue = Issue::Erreur;
    {
        Reconnexion reconnexion(*this);
        try {
            Progression progression;
            QTemporaryDir extraction(racine + u".restauration-XXXXXX"_s);
            if (!extraction.isValid())
                throw std::runtime_error("Dossier de restauration impossible");
            platform::UnzipInto(fichier, extraction.path(),
                                [this](double p) { ArchiverOverallProgress(p); });
            // A key that an earlier version's backup carried is not taken:
            // the passwords of a backup are asked for again.
            QFile::remove(extraction.path() + u'/' + kNomFichierCle);
            // The global database of the archive must open with the engine.
            bool ouvre = false;
            try {
                TKLDDatabase essai(nullptr, "KLDDatabaseRestau");
                PointerBdd(essai, u"dbRestauGlob"_s, extraction.path() + u'/' + globale, MdpBddGlob());
                essai.SetSessionName("Default");
                ouvre = essai.TableExists("TbGlob");
                essai.Close();
            } catch (const std::exception &) {
            }
            if (!ouvre) {
                issue = Issue::ArchiveEtrangere;
            } else {
                DeconnexionBasePpal();
                Completer(racine, extraction.path());
                Echanger(extraction.path(), racine);
                // The extraction folder now holds the former data folder, which
                // goes with it.
                reconnexion.Maintenant();
                issue = Issue::Faite;
            }
        } catch (const std::exception &) {
            issue = Issue::Erreur;
        }
    }
    switch (issue) {
    case Issue::Faite: {
        QString texte = u"Opération terminée ...\rIl est recommandé de relancer l'application après "
                        "cette opération de restauration."_s;
        const QStringList seules = ArchivesNonListees(*qQueryGlob3, DossChemAppliLoc + StrFinDossBaseArc);
        if (!seules.isEmpty())
            texte += u"\r\rLes archives créées après cette sauvegarde ne sont plus listées ; leurs fichiers restent "
                     u"dans le dossier des archives : "_s +
                     seules.join(u", "_s) + u"."_s;
        info(kRemarque, texte);
        break;
    }
    case Issue::ArchiveEtrangere:
        info(invalide, invalideTexte);
        break;
    case Issue::Erreur:
        info(kSauvegarde, kErreurFichier);
        break;
    }
}
