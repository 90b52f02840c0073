/*
 * Keeps a process-wide table from a form's class name to the function that opens it, plus an
 * optional predicate saying which requests it can serve. Callers build a TFormRequest with one of
 * the Demande functions, then pass it to Open, which looks up the opener and returns its result.
 * AjoutDansListe and ImporterDepuisListe wrap such an opening so that the caller's list is
 * refilled whether it returns or throws.
 */
#include "app/core/openers/form_openers.h"

#include <stdexcept>

#include "platform/ui/choice_controls.h"

TFormOpeners &TFormOpeners::Instance()
{
    static TFormOpeners openers;
    return openers;
}

void TFormOpeners::Register(const QString &form, TFormOpener opener, TFormAvailability available)
{
    openers_.insert(form, std::move(opener));
    // Registering again without a predicate must drop the old one, or it would go on filtering
    // requests for the new opener.
    if (available)
        available_.insert(form, std::move(available));
    else
        available_.remove(form);
}

void TFormOpeners::Unregister(const QString &form)
{
    openers_.remove(form);
    available_.remove(form);
}

bool TFormOpeners::Has(const QString &form) const { return openers_.contains(form); }

QStringList TFormOpeners::Forms() const
{
    QStringList forms = openers_.keys();
    forms.sort();
    return forms;
}

bool TFormOpeners::Disponible(const QString &form, const TFormRequest &request) const
{
    if (!openers_.contains(form))
        return false;
    const auto found = available_.constFind(form);
    // No stored predicate means every request is accepted.
    return found == available_.constEnd() || (*found)(request);
}

int TFormOpeners::Open(TPrincipal &principal, const QString &form, const TFormRequest &request) const
{
    const auto found = openers_.constFind(form);
    if (found == openers_.constEnd())
        throw std::logic_error("no opener for the form " + form.toStdString());
    // The predicate is not consulted here; a caller that needs it asks Disponible first.
    return (*found)(principal, request);
}

TFormRequest DemandeTableur(int Page, int PosOuvCbxE, int PosOuvCbxI)
{
    return {{tableur::ActivePageIndex, QString::number(Page)},
            {tableur::PosOuvCbxE, QString::number(PosOuvCbxE)},
            {tableur::PosOuvCbxI, QString::number(PosOuvCbxI)}};
}

TFormRequest DemandeDde(TTypeDemande TypeDde, TSorteDoc TypeDoc, TTypeTiers IntgIdTbTiers, const QString &TypeSousDde)
{
    TFormRequest r{{demande::TypeDde, QString::number(TypeDde)},
                   {demande::TypeDoc, QString::number(TypeDoc)},
                   {demande::IntgIdTbTiers, QString::number(IntgIdTbTiers)}};
    if (!TypeSousDde.isEmpty())
        r.insert(demande::TypeSousDde, TypeSousDde);
    return r;
}

TFormRequest DemandeListesDiverses(const QString &Table, const QString &Page)
{
    return {{listes::ActivePage, Page}, {listes::TypSaiDiv, QStringLiteral("INSERT")}, {listes::IdTableModif, Table}};
}

void AjoutDansListe(TPrincipal &principal, const QString &Table, ui::ComboBox *Combo,
                    const std::function<void()> &Remplir, const std::function<void()> &Selectionner)
{
    // A row's id is its IdRef, never 0: an entry of id 0 is the placeholder
    // at the top.
    const int avant = Combo->isEnabled() ? Combo->ItemIndex() : -1;
    // The id is remembered, not the index, because a row added by the editor can shift the others:
    // with ids 0, 7, 9 and 7 selected, a refill giving 0, 5, 7, 9 moves the selection from index 1
    // to 2.
    const int id = avant >= 0 ? Combo->Object(avant) : 0;
    const auto recharger = [&] {
        Remplir();
        int choix = -1;
        // Id 0 matches at index 0 only; if an id occurs twice, the last one wins.
        if (avant >= 0 && Combo->isEnabled())
            for (int i = 0; i < Combo->Count(); ++i)
                if (Combo->Object(i) == id && (id != 0 || i == 0))
                    choix = i;
        if (choix >= 0)
            Combo->SetItemIndex(choix);
        else
            Selectionner();
    };
    try {
        TFormOpeners::Instance().Open(principal, formes::ListesDiverses, DemandeListesDiverses(Table));
    } catch (...) {
        // Rows may have been saved before the failure, so the combo is refilled before the
        // exception goes on to the caller.
        recharger();
        throw;
    }
    recharger();
}

TFormRequest DemandeTauxTvaDefaut(const QString &IdTaux) { return {{tva::IdNouveauTxToY, IdTaux}}; }

TFormRequest DemandeNouveauDossier() { return {{dossier::TypSai, QStringLiteral("INSERT")}}; }

void ImporterDepuisListe(TPrincipal &principal, int Donnees, const std::function<void()> &Recharger)
{
    try {
        // Page 1 is the import page; both lists get the same data set.
        TFormOpeners::Instance().Open(principal, formes::Tableur, DemandeTableur(1, Donnees, Donnees));
    } catch (...) {
        Recharger();
        throw;
    }
    Recharger();
}
