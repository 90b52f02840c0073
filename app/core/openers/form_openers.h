#pragma once
// The forms of the feature folders as the main window opens them. The main
// window knows a form only by its class name; the program's main registers
// each form that exists, so that the shell links no feature library. A
// command whose form is not registered is shown disabled.
//
// Names: a name used across folders (a form, a request field) is spelled
// once, here; a name used inside one folder lives in that folder's
// openers.h.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "app/core/openers/hand_overs.h"
#include "app/core/values/request_kind.h"
#include "platform/ui/form.h"

class TPrincipal;

class TPickTarget;

namespace ui {
class ComboBox;
}

// The request fields a command of the main window sets on the form before
// showing it ("TypSai" -> "INSERT", an id, a page to show first, ...); the
// form that asked, when the opened form is a picker that writes into it
// (app/core/openers/pick_targets.h); and what another form hands over, typed
// (app/core/openers/hand_overs.h).
class TFormRequest : public QHash<QString, QString> {
public:
    using QHash<QString, QString>::QHash;
    TPickTarget *Cible = nullptr;

    template <typename T>
    void Remettre(T Valeur)
    {
        FRemise = std::make_shared<const THandOverOf<T>>(std::move(Valeur));
    }
    // A request that carries the hand-over Valeur and no field.
    template <typename T>
    static TFormRequest Remise(T Valeur)
    {
        TFormRequest r;
        r.Remettre(std::move(Valeur));
        return r;
    }
    // The hand-over when it is a T; nullptr when there is none or it is
    // another one.
    template <typename T>
    const T *Remis() const
    {
        const auto *r = dynamic_cast<const THandOverOf<T> *>(FRemise.get());
        return r ? &r->Valeur : nullptr;
    }

private:
    std::shared_ptr<const THandOver> FRemise;
};

// Shows the form modally with the request applied; returns its modal result.
using TFormOpener = std::function<int(TPrincipal &, const TFormRequest &)>;
// Whether the form can do what a request asks of it (a request form whose
// request code has no routine yet cannot).
using TFormAvailability = std::function<bool(const TFormRequest &)>;

class TFormOpeners {
public:
    static TFormOpeners &Instance();

    // Registering a form again replaces its opener and its predicate; a form
    // without predicate is available for every request.
    void Register(const QString &form, TFormOpener opener, TFormAvailability available = {});
    void Unregister(const QString &form);
    bool Has(const QString &form) const;
    // The class names of the forms registered, sorted.
    QStringList Forms() const;
    // The form is registered and can do what the request asks.
    bool Disponible(const QString &form, const TFormRequest &request = {}) const;
    // A form that is not registered is a programming error: its commands
    // are disabled, so nothing should ask for it.
    int Open(TPrincipal &principal, const QString &form, const TFormRequest &request = {}) const;

private:
    QHash<QString, TFormOpener> openers_;
    QHash<QString, TFormAvailability> available_;
};

// How a folder's openers.cpp registers its forms, as a list. A form is made
// with the main window when its constructor takes it.
namespace ouvreurs {
template <typename T>
std::unique_ptr<T> Nouvelle(TPrincipal &P)
{
    if constexpr (std::is_constructible_v<T, TPrincipal &>)
        return ui::Form::Create<T>(P);
    else
        return ui::Form::Create<T>();
}
} // namespace ouvreurs

// A form shown as it is: it takes no request field.
template <typename T>
void RegisterModal(const QString &Form)
{
    TFormOpeners::Instance().Register(Form, [](TPrincipal &P, const TFormRequest &) {
        return ouvreurs::Nouvelle<T>(P)->ShowModal();
    });
}

// A form that takes the request first, through its AppliquerRequete, then is
// shown. An AppliquerRequete that returns false was the whole opening (the
// request refused, or done without showing the form): the form's modal
// result is returned as it stands.
template <typename T>
void RegisterWithRequest(const QString &Form, TFormAvailability Available = {})
{
    TFormOpeners::Instance().Register(Form, [](TPrincipal &P, const TFormRequest &R) {
        auto f = ouvreurs::Nouvelle<T>(P);
        if constexpr (std::is_same_v<decltype(f->AppliquerRequete(R)), bool>) {
            if (!f->AppliquerRequete(R))
                return f->ModalResult();
        } else {
            f->AppliquerRequete(R);
        }
        return f->ShowModal();
    }, std::move(Available));
}

// A form made at start-up, by class name: created once, after the main
// window, and kept hidden for the whole run, in the global variable of its
// class when it has one. The other forms are made fresh each time they open.
struct TStartupForm {
    QString Name;
    std::function<std::unique_ptr<ui::Form>()> Create;
};

// The Create of a start-up form of class T kept in global; global goes back
// to nullptr when the instance is destroyed.
template <typename T>
std::function<std::unique_ptr<ui::Form>()> InstanceDemarrage(T *&global)
{
    return [&global]() -> std::unique_ptr<ui::Form> {
        std::unique_ptr<T> form = ui::Form::Create<T>();
        global = form.get();
        QObject::connect(form.get(), &QObject::destroyed, [&global] { global = nullptr; });
        return form;
    };
}

// The Create of a start-up form of class T that no global variable keeps:
// openers make fresh ones.
template <typename T>
std::function<std::unique_ptr<ui::Form>()> InstanceDemarrage()
{
    return []() -> std::unique_ptr<ui::Form> { return ui::Form::Create<T>(); };
}

// The spreadsheet form's request: its page (0 export, 1 import) and the data
// set preselected on its export and import lists, under these field names.
namespace tableur {
inline const QString ActivePageIndex = QStringLiteral("ActivePageIndex");
inline const QString PosOuvCbxE = QStringLiteral("PosOuvCbxE");
inline const QString PosOuvCbxI = QStringLiteral("PosOuvCbxI");
} // namespace tableur
TFormRequest DemandeTableur(int Page, int PosOuvCbxE, int PosOuvCbxI);
// A list's own import: the import page on the list's data set, then
// Recharger, also after a failed import, so that imported rows show at once.
void ImporterDepuisListe(TPrincipal &principal, int Donnees, const std::function<void()> &Recharger);

// The request form's request (formes::Demande): the request code, the
// document kind, the party table (customers or suppliers) and, for a
// customer payment, its means ("CHQ" a cheque, "HCHQ" any other), under
// these field names.
namespace demande {
inline const QString TypeDde = QStringLiteral("TypeDde");
inline const QString TypeDoc = QStringLiteral("TypeDoc");
inline const QString IntgIdTbTiers = QStringLiteral("IntgIdTbTiers");
inline const QString TypeSousDde = QStringLiteral("TypeSousDde");
} // namespace demande
// An empty TypeSousDde sets no field.
TFormRequest DemandeDde(TTypeDemande TypeDde, TSorteDoc TypeDoc, TTypeTiers IntgIdTbTiers,
                        const QString &TypeSousDde = {});

// The lookup list editor's request (formes::ListesDiverses): a new row
// ("INSERT") of the table edited (TbModPmt, TbCivil, TbEch, TbMentionTva,
// TbUnite, TbCpteCpta, TbFamPrdt, TbSFamPrdt, TbCciauxRpt), the edit page
// shown first unless the list page is asked.
namespace listes {
inline const QString TypSaiDiv = QStringLiteral("TypSaiDiv");
inline const QString IdTableModif = QStringLiteral("IdTableModif");
inline const QString ActivePage = QStringLiteral("ActivePage");
inline const QString PageListe = QStringLiteral("sTabSheet2");
inline const QString PageSaisie = QStringLiteral("sTabSheet1");
} // namespace listes
TFormRequest DemandeListesDiverses(const QString &Table, const QString &Page = listes::PageSaisie);
// The "+" beside a list combo: the lookup list editor on Table, then, when
// it closes (after a failure too), Remplir refills Combo and the entry Combo
// showed is selected again, "< non déterminé >" included; only when the list
// no longer holds it, or Combo offered nothing to choose, does Selectionner
// choose as the form does when it opens.
void AjoutDansListe(TPrincipal &principal, const QString &Table, ui::ComboBox *Combo,
                    const std::function<void()> &Remplir, const std::function<void()> &Selectionner);

// The VAT series form's request (formes::GestionTva). Opened with no field,
// it is shown; opened with IdNouveauTxToY (a rate code, or empty for none),
// it is not shown and only moves the default-rate flag of the series in
// force, as the company settings' default-rate list asks.
namespace tva {
inline const QString IdNouveauTxToY = QStringLiteral("IdNouveauTxToY");
} // namespace tva
TFormRequest DemandeTauxTvaDefaut(const QString &IdTaux);

// The company settings form's request (formes::GestionDossier): TypSai
// "INSERT" creates a new company file, anything else edits the open one;
// Page names the page shown first ("Generalites", "Complements" or a page's
// name).
namespace dossier {
inline const QString TypSai = QStringLiteral("TypSai");
inline const QString Page = QStringLiteral("Page");
} // namespace dossier
TFormRequest DemandeNouveauDossier();

// The other-actions chooser's request (formes::AutresActions): the kind of
// the documents it acts on.
namespace autresactions {
inline const QString DocOrigine = QStringLiteral("DocOrigine");
} // namespace autresactions

// The print-or-modify choice's request (formes::ChoixDbClick): the grid tab's
// document and party kinds, the document and its party.
namespace choixdbclick {
inline const QString RcptTypeDocFrm = QStringLiteral("RcptTypeDocFrm");
inline const QString RcptTypeTiersFrm = QStringLiteral("RcptTypeTiersFrm");
inline const QString RcptTypeIdDoc = QStringLiteral("RcptTypeIdDoc");
inline const QString RcptTypeIdTiers = QStringLiteral("RcptTypeIdTiers");
} // namespace choixdbclick

// The link form's request (formes::LienPanneau): TypSaiDiv "INSERT" or
// "UPDATE", and for a change the shortcut's id, name and target as the
// panel shows them.
namespace lien {
inline const QString TypSaiDiv = QStringLiteral("TypSaiDiv");
inline const QString IdElementModif = QStringLiteral("IdElementModif");
inline const QString Nom = QStringLiteral("Nom");
inline const QString Chemin = QStringLiteral("Chemin");
} // namespace lien

// The request fields of the header step ("TFrmListSaiFre") that the main
// window's commands set: the kind, the entry mode ("C" or "M"), the party
// kind and table, and to modify or copy, the document, its party and "Y".
namespace entete {
inline const QString IdTypeDocTrait = QStringLiteral("IdTypeDocTrait");
inline const QString EdtTypeAction = QStringLiteral("EdtTypeAction");
inline const QString IdTypeTiers = QStringLiteral("IdTypeTiers");
inline const QString IdTableTiers = QStringLiteral("IdTableTiers");
inline const QString IdDocEnModif = QStringLiteral("IdDocEnModif");
inline const QString IdCltFeurEnModif = QStringLiteral("IdCltFeurEnModif");
inline const QString CopieDocX = QStringLiteral("CopieDocX");
} // namespace entete

// The class names of the forms that several places of the main window open.
namespace formes {
inline const QString Demande = QStringLiteral("TFrmDmde");
inline const QString Conversion = QStringLiteral("TFrmLwDoc");
inline const QString SaisieEntete = QStringLiteral("TFrmListSaiFre");
inline const QString ListesDiverses = QStringLiteral("TFrmChxDiv");
inline const QString GestionTva = QStringLiteral("TFmGestTva");
inline const QString MoteurImpression = QStringLiteral("TMainForm");
inline const QString GestionDossier = QStringLiteral("TFrmLwChxDoss");
inline const QString RemiseCheques = QStringLiteral("TFrmRemChqs");
inline const QString Reglements = QStringLiteral("TFrmReglts");
inline const QString PresentationDoc = QStringLiteral("TFrmPresDoc");
inline const QString EtatCommentaire = QStringLiteral("TFrmComment");
inline const QString AutresActions = QStringLiteral("TAutFrmAction");
// The document search chooser: one instance made at start-up, shown over the
// main window without a modal loop.
inline const QString Recherches = QStringLiteral("TFrmRepart");
inline const QString ChoixDbClick = QStringLiteral("TFrmChoixDbClick");
inline const QString Rappels = QStringLiteral("TFrmAlarm");
inline const QString ChoixDossier = QStringLiteral("TFrmChxDoss");
inline const QString Styles = QStringLiteral("TFrmSkins");
inline const QString Sauvegarde = QStringLiteral("TfrmExp");
inline const QString LienPanneau = QStringLiteral("TLinkPpalFrm");
inline const QString AvertissementQuestPmt = QStringLiteral("TFrmAvertissementQuestPmt");
inline const QString AvertissementQuestPmtBS = QStringLiteral("TFrmAvertissementQuestPmtBS");
inline const QString AvertissementDlgPmt = QStringLiteral("TFrmAvertissementDlgPmt");
// The customer and supplier form and the product form opened on a new card:
// entries of their own, registered once the cards create records.
inline const QString FicheTiers = QStringLiteral("TFrmChxLw/Fiche");
inline const QString FicheProduit = QStringLiteral("TFrmChxLwPrdt/Fiche");
// The product list that picks a product for a document line, and the
// products by family and sub-family, opened by the main window and by the
// line dialog.
inline const QString ListeProduits = QStringLiteral("TFrmChxLwPrdt");
inline const QString ArborescenceProduits = QStringLiteral("TFrmExTree");
// The spreadsheet export and import, opened by the main window and the lists.
inline const QString Tableur = QStringLiteral("TFrmXLS");
// The customer and supplier list; the party pickers of the header step and
// of the product form, and of the quick entry; the product picker of the
// quick entry.
inline const QString ListeTiers = QStringLiteral("TFrmChxLw");
inline const QString SelecteurTiers = QStringLiteral("TFrmChxLwBis");
inline const QString SelecteurTiersRapide = QStringLiteral("TZFrmChxLwBis");
inline const QString SelecteurProduitsRapide = QStringLiteral("TZFrmChxLwPrdt");
// The free captions of the parties' cards, made at start-up.
inline const QString ValeursLibresTiers = QStringLiteral("TFrmValLibresTiers");
// The stock update, made at start-up.
inline const QString MiseAJourStock = QStringLiteral("TFrmMajStock");
// The quick invoice entry.
inline const QString SaisieRapide = QStringLiteral("TFrmSaiKs");
// The document models: their management, and the saving of a document as one.
inline const QString GestionModeles = QStringLiteral("TFmGestMod");
inline const QString ModeleDocument = QStringLiteral("TFmModDoc");
// The donation receipt, the PDF viewer window, the logo editor, the choice
// of printing to the preview or the viewer.
inline const QString RecuDons = QStringLiteral("TFrmRTD");
inline const QString VisionneusePdf = QStringLiteral("TMainFormXX");
inline const QString EditeurLogo = QStringLiteral("TIntegrFrm");
inline const QString ChoixImpression = QStringLiteral("TFrmChx_ImprEcr");
// The bank register, the cash count sheet, the party search of the payments.
inline const QString Banque = QStringLiteral("TFrmZBank");
inline const QString RemiseCaisse = QStringLiteral("TFrmRemCaisse");
inline const QString RechercheTiers = QStringLiteral("TFrmARechTiers");
// The tools: statistics, archives, letters, contacts, the notice before the
// mail settings and the mail settings.
inline const QString Statistiques = QStringLiteral("TFmStats");
inline const QString Archives = QStringLiteral("TFrmConsultCreaArchive");
inline const QString Courrier = QStringLiteral("TForm1");
inline const QString Agenda = QStringLiteral("TFrmAgenda");
inline const QString AvertissementMail = QStringLiteral("TFrmAvertissement");
inline const QString ParametresMail = QStringLiteral("TFrmSmptMail");
// The progress gauge, made at start-up.
inline const QString Jauge = QStringLiteral("TFrmGauge");
} // namespace formes

// The request field of the products tree (formes::ArborescenceProduits): its
// caller, "L" the line dialog (the request's Cible), "M" the main window.
namespace arborescence {
inline const QString RetourClic = QStringLiteral("RetourClic");
} // namespace arborescence
