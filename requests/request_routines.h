#pragma once
// What the request form runs for its request code (0 to 27) when the user
// presses "Valider", double-clicks a row or presses the first-choice button.
//
// The form hands the routine a TDemandeEnCours: the request and what the
// form derived from it, the rows of its result grid, the dates of its
// selection panel, and how to refresh or close it. A routine never reaches
// into the form's controls, so a test builds a TDemandeEnCours by hand and
// runs the routine on a real company.
//
// Each routine's file puts its codes in the table (InscrireDemande, from
// InscrireTableDemandes in request_table.cpp). A code without a routine, or
// whose routine opens a form that is not registered, is unavailable: the
// commands that open the request form on it are disabled.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"
#include "requests/request_form/document_nouns.h"

class TPrincipal;
namespace ui {
class Form;
}

// One row of the result grid, as the search wrote it (cells 0 to 13).
struct TLigneDemande {
    int IdTiers = 0;   // cell 0, TbDoc_NmIdCltFeur
    int IdDoc = 0;     // cell 1, TbDoc_NmIdDoc (shown "000042")
    QString RefExt;    // cell 2
    QString Date;      // cell 3, as stored
    QString NomTiers;  // cell 4
    QString Montant;   // cell 5, as shown ("1 234,50")
    QString DispA;     // cell 6: rest due, or the VAT total of the books
    QString DispB;     // cell 7: due date
    QString DispC;     // cell 8: reminder level
    QString DispD;     // cell 9: last reminder date
    bool Coche = false; // cell 10, "Sélection"
    QString Etat;      // cell 11
    QString IdEtat;    // cell 12
    QString IdComt;    // cell 13: comment id, or the statement number
};

struct TDemandeEnCours {
    TPrincipal *Principal = nullptr;
    // The request form: the parent of the dialogs a routine opens.
    ui::Form *Fenetre = nullptr;

    // The request fields and what the presentation derived from them.
    TTypeDemande TypeDde = demandes::Paiement;
    TSorteDoc TypeDoc = sortes::Aucune;
    TTypeTiers IntgIdTbTiers{};
    QString TypeSousDde;
    QString IdTbTiers;
    QString IdTbDocs;
    QString IdTbLngDocs;
    TNomsDoc Noms;

    // The result grid, in the grid's order, and the selected row (-1: none).
    std::vector<TLigneDemande> Lignes;
    int LigneChoisie = -1;

    // The edition date and the due date of the selection panel, checked as
    // the form checks them: on a date that does not exist the form shows its
    // message, flags the day edit and ends the handler (SilentAbort).
    std::function<QDate()> DateEdition;
    std::function<QDate()> DateEcheance;

    // The drawee reference of the bills ("<< Info réf. Tiré").
    QString InfosRefTire;
    // "A" once the bill warning on the due year, respectively the due date,
    // was shown: the form keeps them from one run to the next, so that each
    // is given once per opening ("Z" until then).
    QString DejaPasseA = QStringLiteral("Z");
    QString DejaPasseB = QStringLiteral("Z");
    // The books: the statement of the last search and its result line.
    QString IdStrRqNg;
    QString MemoEdtTxt;

    // The batch-print list of the reprints: the ids of the queued documents
    // ("Ajouté"), in list order, and whether they go to one recipient (the
    // only case a reprint may mail them). Unset while the form has no list.
    std::function<std::vector<int>()> DocumentsEnSerie;
    std::function<bool()> EnvoiMailSerie;
    // The export panel is shown: a reprint of invoices collects the VAT
    // recap of what it prints for the sheet.
    bool ExportEditions = false;

    // Runs the search again and refills the grid (ticks are lost).
    std::function<void()> Rafraichir;
    // Closes the request form.
    std::function<void()> Fermer;

    const TLigneDemande *Choisie() const
    {
        return LigneChoisie >= 0 && LigneChoisie < int(Lignes.size()) ? &Lignes[LigneChoisie] : nullptr;
    }
    std::vector<const TLigneDemande *> Cochees() const
    {
        std::vector<const TLigneDemande *> c;
        for (const auto &l : Lignes)
            if (l.Coche)
                c.push_back(&l);
        return c;
    }
};

using TRoutineDemande = std::function<void(TDemandeEnCours &)>;

struct TRoutinesDemande {
    TRoutineDemande Valider;
    // Empty: the first-choice button does nothing for this code.
    TRoutineDemande PremierChoix;
    // The forms of other folders the routines open, by class name: the code
    // is available only while each is registered.
    QStringList Formes;
    // Forms needed by the first-choice button alone.
    QStringList FormesPremierChoix;
};

// Registering a code again replaces its routines (a test's stand-in).
void InscrireDemande(TTypeDemande TypeDde, TRoutinesDemande Routines);
void RetirerDemande(TTypeDemande TypeDde);
// The routines of a code; nullptr when it has none.
const TRoutinesDemande *RoutinesDemande(TTypeDemande TypeDde);
// A routine exists and every form it opens is registered.
bool DemandeDisponible(TTypeDemande TypeDde);
bool PremierChoixDisponible(TTypeDemande TypeDde);

// Fills the table with every routine the program has.
void InscrireTableDemandes();
