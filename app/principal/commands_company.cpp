// Company, settings and tool commands: company files and their settings,
// presentation, VAT series and lookup lists, mail settings, spreadsheets,
// archives, backup, statistics, contacts, reminders, letters, screen style,
// help and quitting.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "app/principal/commands_groups.h"
#include "app/core/openers/form_openers.h"
#include "app/windows/help_window.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/folders/replacing_device.h"
#include "platform/shell/shell.h"

using namespace Qt::Literals::StringLiterals;

namespace commandes {

namespace {

const QString kMail = formes::ParametresMail;
const QString kAvisMail = formes::AvertissementMail;
const QString kStats = formes::Statistiques;
const QString kArretMsgMail = u"Doss_ArretMsgMailParam"_s;

// The open company's settings in modification mode, on the general page
// (on the left) and the complements (on the right).
const TFormRequest kParametresDossier{{dossier::Page, u"Generalites"_s}};

void ParametresDossier(TPrincipal &P, QWidget *)
{
    if (P.ConsultArchiveYN == u"Y"_s) {
        P.LctMessageArchiveActif(nullptr);
        return;
    }
    TFormOpeners::Instance().Open(P, formes::GestionDossier, kParametresDossier);
}

void RegimeTva(TPrincipal &P, QWidget *Source)
{
    P.TskMessageBox(0, QString(), QString(),
                    u"Éxonération - Franchise TVA\r"
                    u"Écran de gestion du dossier\r"
                    u"Sur la droite, Sélectionnez:\r"
                    u"Exonération TVA -  TVA. non applicable, art. 293 B du CGI."_s,
                    u"Remarque..."_s, 64);
    ExecuterCommande(P, u"ParametrageDossier1Click"_s, Source);
}

// The notice before the mail settings is shown until its box asks not to.
void ParametresMail(TPrincipal &P, QWidget *)
{
    QString avis = u"Y"_s;
    if (ExisteRegistreGlob(kArretMsgMail))
        avis = LectRegistreGlob(kArretMsgMail);
    else
        EcritRegistreGlob(kArretMsgMail, avis);
    TFormOpeners &openers = TFormOpeners::Instance();
    if (avis == u"Y"_s && openers.Has(kAvisMail)) {
        try {
            openers.Open(P, kAvisMail);
        } catch (const std::exception &) {
            // The notice is a courtesy: the settings open without it.
        }
    }
    openers.Open(P, kMail);
}

void Statistiques(TPrincipal &P, QWidget *)
{
    try {
        TFormOpeners::Instance().Open(P, kStats);
    } catch (const std::exception &) {
        // Statistics that cannot be shown leave the main window as it was.
    }
}

// The user's guide installed beside the program; else the copy the program
// carries, written into its data folder (a run from the build folder). It
// shows in the program's own window, whatever the desktop has: a browser
// that the desktop starts may still fail, and then nothing would show. The
// window offers the browser.
void Aide(TPrincipal &P, QWidget *)
{
    const auto ouvrir = [](const QString &Guide) { aide::AfficherGuide(QUrl::fromLocalFile(Guide)); };
    const QString dossier = QCoreApplication::applicationDirPath();
    for (const QString &installe : {dossier + u"/Quivane.html"_s, dossier + u"/../share/quivane/Quivane.html"_s})
        if (QFileInfo(installe).isFile()) {
            ouvrir(QFileInfo(installe).canonicalFilePath());
            return;
        }
    const QString copie = P.DossChemAppliLoc + P.DossParent + u"/Quivane.html"_s;
    QFile porte(u":/aide/Quivane.html"_s);
    if (P.DossChemAppliLoc.isEmpty() || !porte.open(QIODevice::ReadOnly) ||
        !platform::SaveWholeFile(copie, porte.readAll(), platform::SavedFor::UserOnly)) {
        ui::ShowMessage(u"Fichier - Aide - Introuvable"_s);
        return;
    }
    ouvrir(copie);
}

TCommande Presentation(const QString &Nom, TSorteDoc TypeDoc, int SousMenu)
{
    return Etapes(Nom, formes::PresentationDoc,
                  [TypeDoc, SousMenu](TPrincipal &P, QWidget *) { P.PresentationDocGrille(TypeDoc, SousMenu); });
}

TCommande Tableur(const QString &Nom, int Page, int PosOuvCbxE, int PosOuvCbxI)
{
    return Ouvrir(Nom, formes::Tableur, DemandeTableur(Page, PosOuvCbxE, PosOuvCbxI));
}

} // namespace

void DossierEtOutils(std::vector<TCommande> &T)
{
    T.push_back(Ouvrir(u"NouveauDossier1Click"_s, formes::GestionDossier, DemandeNouveauDossier()));
    TCommande parametres = Etapes(u"ParametrageDossier1Click"_s, formes::GestionDossier, ParametresDossier);
    parametres.Requete = kParametresDossier;
    T.push_back(parametres);
    T.push_back(Etapes(u"Tiles_Btn_Dossier_OptionsTVAClick"_s, formes::GestionDossier, RegimeTva));
    T.push_back(Etapes(u"Basculerversunautredossier1Click"_s, QString(),
                       [](TPrincipal &P, QWidget *) { P.Basculerversunautredossier1Click(); }));

    T.push_back(Ouvrir(u"LnkParamTvaClick"_s, formes::GestionTva));
    T.push_back(Ouvrir(u"Mn1_2bGestionModelesClick"_s, formes::GestionModeles));
    T.push_back(Ouvrir(u"LnkParamModePmtClick"_s, formes::ListesDiverses,
                       DemandeListesDiverses(u"TbModPmt"_s, listes::PageListe)));
    T.push_back(Ouvrir(u"LnkParamEchPmtClick"_s, formes::ListesDiverses,
                       DemandeListesDiverses(u"TbEch"_s, listes::PageListe)));

    T.push_back(Presentation(u"LnkParamPresStyleClick"_s, sortes::Facture, 1));
    T.push_back(Presentation(u"LnkParamPresEnteteClick"_s, sortes::Facture, 2));
    T.push_back(Presentation(u"LnkParamPresTextesClick"_s, sortes::Facture, 3));
    T.push_back(Presentation(u"LnkParamPresMentionsDocsClick"_s, sortes::Facture, 4));
    // The presentation sub-menus of the big document buttons, one per kind.
    const struct {
        TSorteDoc TypeDoc;
        QString Logo, Style, Emetteur, Pied;
    } sousMenus[] = {
        {sortes::Facture, u"SousMenuDoc1LogoClick"_s, u"SousMenuDoc1EnteteStyleClick"_s, u"SousMenuDoc1EnteteEmetClick"_s,
         u"SousMenuDoc1PiedClick"_s},
        {sortes::Devis, u"SousMenuDoc3LogoClick"_s, u"SousMenuDoc3EnteteStyleClick"_s, u"SousMenuDoc3EnteteEmetClick"_s,
         u"SousMenuDoc3PiedClick"_s},
        {sortes::BonLivraison, u"SousMenuDoc4LogoClick"_s, u"EnTtePrsentationStyle3Click"_s, u"SousMenuDoc4EnteteEmetClick"_s,
         u"SousMenuDoc4PiedClick"_s},
        {sortes::BonCommande, u"SousMenuDoc5LogoClick"_s, u"SousMenuDoc5EnteteStyleClick"_s, u"SousMenuDoc5EnteteEmetClick"_s,
         u"SousMenuDoc5PiedClick"_s},
    };
    for (const auto &m : sousMenus) {
        T.push_back(Presentation(m.Logo, m.TypeDoc, 1));
        T.push_back(Presentation(m.Style, m.TypeDoc, 2));
        T.push_back(Presentation(m.Emetteur, m.TypeDoc, 3));
        T.push_back(Presentation(m.Pied, m.TypeDoc, 4));
    }

    T.push_back(Etapes(u"BtnTbParamMailClick"_s, kMail, ParametresMail));
    T.push_back(Etapes(u"LancementEcranSkins"_s, QString(),
                       [](TPrincipal &P, QWidget *) { P.LancementEcranSkins(nullptr); }));
    T.push_back(Etapes(u"LancementStats"_s, kStats, Statistiques));
    T.push_back(Ouvrir(u"LancementAgenda"_s, formes::Agenda));
    TCommande rappels = Etapes(u"LancementCreationRappels"_s, formes::Rappels,
                               [](TPrincipal &P, QWidget *) { P.LancementCreationRappels(nullptr); });
    rappels.Requete = {{rappels::TypSaiDiv, u"INSERT"_s}, {rappels::ActivePage, u"TabListe"_s}};
    T.push_back(rappels);
    // The letters form chooses customers by itself, whichever menu opened it.
    T.push_back(Ouvrir(u"LancementCourrier"_s, formes::Courrier));
    T.push_back(Ouvrir(u"Mn1_5ArchivConsultClick"_s, formes::Archives));
    T.push_back(Ouvrir(u"Mn1_4SauvgdRestaurClick"_s, formes::Sauvegarde));
    T.push_back(Etapes(u"Mn8_1AideConsulterClick"_s, QString(), Aide));
    T.push_back(Ouvrir(u"Mn8_1ModuleImpressionClick"_s, formes::ChoixImpression));
    T.push_back(Ouvrir(u"Tiles_Fixe_RechercheDocsClick"_s, formes::Recherches));
    T.push_back(Etapes(u"Mn1_6FermerAppliClick"_s, QString(), [](TPrincipal &P, QWidget *) { P.Close(); }));

    T.push_back(Tableur(u"SousMenExporterClick"_s, 0, 0, 0));
    T.push_back(Tableur(u"SousMenImporterClick"_s, 1, 0, 0));
    T.push_back(Tableur(u"MnCli_ExportClick"_s, 0, 0, 1));
    T.push_back(Tableur(u"MnCli_ImportClick"_s, 1, 1, 0));
    T.push_back(Tableur(u"SousMenuExporterDonneesClick"_s, 0, 0, 0));
    T.push_back(Tableur(u"SousMenClientImportsClick"_s, 1, 1, 0));
    T.push_back(Tableur(u"MnFrn_ExportClick"_s, 0, 1, 1));
    T.push_back(Tableur(u"MnFrn_ImportClick"_s, 1, 1, 1));
    T.push_back(Tableur(u"MnProd_ExportClick"_s, 0, 2, 2));
    T.push_back(Tableur(u"MnProd_ImportClick"_s, 1, 2, 2));
    T.push_back(Tableur(u"PrdExportSousMenBClick"_s, 0, 2, 2));
    T.push_back(Tableur(u"PrdtImportSousMenBClick"_s, 1, 2, 2));
}

} // namespace commandes
