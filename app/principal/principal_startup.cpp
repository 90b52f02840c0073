// What the main window prepares before any database is opened: the regional
// separators, the names of the data folders and their creation, the number
// formats and shared lists; and its answer to a second instance.

#include <QApplication>
#include <QLocale>
#include <stdexcept>

#include "app/core/services/example_company.h"
#include "app/principal/principal.h"
#include "platform/folders/folders.h"

namespace {

// Shell folder number of the user's local application data.
constexpr int kLocalAppData = 28;

// The four names of a data sub-folder.
void NameFolder(const QString &parent, const QString &name, QString &withSlash,
                QString &withoutSlash, QString &relative, QString &relativeWithSlash)
{
    // The last two names are built from the first two, so this order matters. With parent
    // "/DaZedEze3" and name "RezuVoraBdd" the four results are "/RezuVoraBdd/", "/RezuVoraBdd",
    // "/DaZedEze3/RezuVoraBdd" and "/DaZedEze3/RezuVoraBdd/".
    withSlash = QLatin1Char('/') + name + QLatin1Char('/');
    withoutSlash = QLatin1Char('/') + name;
    relative = parent + withoutSlash;
    relativeWithSlash = parent + withSlash;
}

} // namespace

QString TPrincipal::GetSeparateur_Decimal() const { return QLocale::system().decimalPoint(); }

QString TPrincipal::GetSeparateur_Thousand() const { return QLocale::system().groupSeparator(); }

QString TPrincipal::OkDecimalThousand(const QString &Decimal, const QString &Thousand)
{
    // Both signs must match exactly: a comma with any thousands separator other than a plain space
    // fails both tests and gives the empty result.
    if (Decimal == u"," && Thousand == u" ")
        return QStringLiteral("Y");
    // The decimal point decides alone, which is why LectureSeparateurs may pass an empty thousands
    // separator here.
    if (Decimal == u".")
        return QStringLiteral("N");
    return {};
}

void TPrincipal::LectureSeparateurs()
{
    const QString decimal = GetSeparateur_Decimal();
    // The thousands separator is asked for only when the decimal sign is a comma, the one case
    // where OkDecimalThousand looks at it.
    OK_DECIMAL_THOUSND_YN = OkDecimalThousand(decimal, decimal == u"," ? GetSeparateur_Thousand() : QString());
}

QString TPrincipal::GetSpecialFolderPath(int folder)
{
    // Folder 28 is the only number answered; any other gives a null string rather than an error.
    return folder == kLocalAppData ? platform::LocalAppDataFolder() : QString();
}

void TPrincipal::DefinirNomsDossiers()
{
    // The names set below are relative to this folder. Code that needs a full path puts
    // DossChemAppliLoc in front, so this method must run before the folder creation methods.
    DossChemAppliLoc = GetSpecialFolderPath(kLocalAppData);
    // Set before the NameFolder calls, which copy it into the relative names.
    DossParent = QStringLiteral("/DaZedEze3");
    SsDossParent = DossParent;
    // The four outputs are all plain string references, so swapped arguments would still compile:
    // the StrFin name takes the path without a closing slash, the StrMilieu name the path with it.
    NameFolder(DossParent, QStringLiteral("RezuVoraBdd"), SsDossSlBdd, SsDossNoSlBdd,
               StrFinDossBaseDt, StrMilieuDossBaseDt);
    NameFolder(DossParent, QStringLiteral("RezuVoraImp"), SsDossSlImp, SsDossNoSlImp,
               StrFinDossBaseImp, StrMilieuDossBaseImp);
    NameFolder(DossParent, QStringLiteral("RezuVoraGlob"), SsDossSlGlob, SsDossNoSlGlob,
               StrFinDossBaseGlob, StrMilieuDossBaseGlob);
    NameFolder(DossParent, QStringLiteral("RezuVoraSvg"), SsDossSlSvg, SsDossNoSlsvg,
               StrFinDossBaseSvg, StrMilieuDossBaseSvg);
    NameFolder(DossParent, QStringLiteral("RezuVoraTrv"), SsDossSlTrv, SsDossNoSltrv,
               StrFinDossBaseTrv, StrMilieuDossBaseTrv);
    NameFolder(DossParent, QStringLiteral("RezuVoraArc"), SsDossSlArc, SsDossNoSlarc,
               StrFinDossBaseArc, StrMilieuDossBaseArc);
    NameFolder(DossParent, QStringLiteral("RezuVoraArcImp"), SsDossSlArcImp, SsDossNoSlarcImp,
               StrFinDossBaseArcImp, StrMilieuDossBaseArcImp);
    NameFolder(DossParent, QStringLiteral("RezuVoraArcImpPdf"), SsDossSlArcImpPdf,
               SsDossNoSlarcImpPdf, StrFinDossBaseArcImpPdf, StrMilieuDossBaseArcImpPdf);
    // StrMilieuDossBaseMod must keep its closing slash, because the template writer appends the
    // file name straight after it.
    NameFolder(DossParent, QStringLiteral("RezuVoraMod"), SsDossSlMod, SsDossNoSlmod,
               StrFinDossBaseMod, StrMilieuDossBaseMod);
    NomBaseDt = kStartCompanyFile;
    NomBaseImp = QStringLiteral("RezuvoraImp.kld");
    NomBaseGlob = QStringLiteral("RezuvoraGlob.kld");
    // These folders have no fixed file name; clearing keeps a repeated call from leaving an
    // earlier one behind.
    NomBaseSvg.clear();
    NomBaseTrv.clear();
    NomBaseArc.clear();
    NomBaseArcImp.clear();
    NomBaseArcImpPdf.clear();
    NomBaseMod.clear();
    // This folder skips NameFolder and has one name only, parent and closing slash included, since
    // picture names are appended directly.
    NomDossImgs = DossParent + QStringLiteral("/ImgBase/");
}

void TPrincipal::OuverturePreparation(QObject *)
{
    // The number and date formats are the program's own (platform/locale),
    // whatever the desktop's regional settings say; only the lists are left.
    ClearSharedLists();
}

void TPrincipal::CreationDossier(const QString &Folder, const QString &Message)
{
    // A refusal becomes an exception carrying the caller's text, so the callers of the three
    // methods below must be ready to catch it.
    if (!platform::CreateFolder(Folder))
        throw std::runtime_error(Message.toStdString());
}

void TPrincipal::CreationDossierAppli()
{
    CreationDossier(DossChemAppliLoc + DossParent,
                    QStringLiteral("Impossible de créer le repertoire de l'application"));
}

void TPrincipal::CreationDossImg()
{
    CreationDossier(DossChemAppliLoc + NomDossImgs,
                    QStringLiteral("Vavazevu vu Vovarov - Impossible de créer le repertoire de la "
                                   "base de données"));
}

void TPrincipal::CreationDossModeleRE()
{
    CreationDossier(DossChemAppliLoc + StrMilieuDossBaseMod,
                    QStringLiteral("Vavazevu vu Vovarov - Impossible de créer le répertoire de la "
                                   "base de données"));
}

void TPrincipal::RestaurationInstance()
{
    const QString title = QStringLiteral("Remarque...");
    try {
        if (isMinimized()) {
            // A window minimized from maximized keeps both states.
            if (windowState() & Qt::WindowMaximized)
                showMaximized();
            else
                showNormal();
        }
        activateWindow();
    } catch (const std::exception &) {
        // Without a restored window there is nothing to bring forward, so the user is told and the
        // second step is skipped.
        TskMessageBox(0, QString(), QString(),
                      QStringLiteral("Application déjà ouverte. Fermer une session.\r"), title, 64);
        return;
    }
    try {
        raise();
        const QWidgetList windows = QApplication::topLevelWidgets();
        // Each raise puts its form above those raised before, so walking backwards leaves the
        // first form of the list on top.
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            // Top-level widgets also include menus and other windows that are not forms; the cast
            // gives null for them and they are skipped.
            auto *form = qobject_cast<ui::Form *>(*it);
            if (!form || !form->isVisible())
                continue;
            // Clearing both bits returns a form to its normal size. The main window is left out
            // because its state was settled above and it may stay maximized.
            if (form != this)
                form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            form->raise();
        }
    } catch (const std::exception &) {
        TskMessageBox(0, QString(), QString(), QStringLiteral("L'application est déjà ouverte.\r"),
                      title, 64);
    }
}

void TPrincipal::ClearSharedLists()
{
    // The lists are named by address so that the members themselves are emptied, not copies; the
    // list objects stay in place.
    for (ui::StringList *list :
         {&TslCbx,    &TslIntLx,  &TslIntLxBis, &ListNoms,  &ListEtats, &TslDblSortie1,
          &TslDblSortie2, &Xp_Quoi, &Xp_NDoc,  &Xp_Date_Id, &Xp_Ttc_Tx, &Xp_Ht,
          &Xp_Tva,    &Xp_Qui,    &Xp_QuiId,   &Xp_Tx1,    &Xp_Tx2,    &Xp_Tx3,
          &Xp_Tx4,    &Xp_Tx5,    &Xp_Vx1,     &Xp_Vx2,    &Xp_Vx3,    &Xp_Vx4,
          &Xp_Vx5,    &Xp_Ht1,    &Xp_Ht2,     &Xp_Ht3,    &Xp_Ht4,    &Xp_Ht5,
          &Xp_Glb_Tx, &Xp_Glb_Ht, &Xp_Glb_Tva, &Xp_Glb_Ttc})
        list->Clear();
}
