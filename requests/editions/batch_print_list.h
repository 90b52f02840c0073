#pragma once
// The contents of the request form's batch-print panel ("Multi - Éditions"):
// the documents queued for one reprint run, added from the result grid with
// "Ajouter" (the chosen row) or "Tout" (every row), withdrawn with "x", and a
// note telling whether they go to one recipient, the only case in which the
// reprint may send them by mail.
//
// The reprint reads DocumentsAjoutes() (the ids of the entries still
// "Ajouté", in list order) and EnvoiMailPossible().

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "requests/request_routines.h"

namespace ui {
class Button;
class Grid;
class Label;
class SpeedButton;
} // namespace ui

class TListeImpression : public QWidget {
public:
    explicit TListeImpression(QWidget *parent);

    // The request form's state when a button is pressed: its grid and
    // chosen row. Set by the form that embeds the panel.
    std::function<TDemandeEnCours()> Demande;
    // "x" of the panel: hides it (the form writes its registry value).
    std::function<void()> OnFermer;

    // The buttons' work, on the form's state.
    void Ajouter(TDemandeEnCours &D);
    void Tout(TDemandeEnCours &D);
    void Retirer();
    void Vider();

    std::vector<int> DocumentsAjoutes() const;
    bool EnvoiMailPossible() const;
    // Hands both to a request's routine (DocumentsEnSerie, EnvoiMailSerie).
    void Brancher(TDemandeEnCours &D) const;

    ui::Label *LblTitre;
    ui::Button *Btn_AjoutListe_Impr, *Btn_AjoutListe_GLOBALE;
    ui::SpeedButton *Sbtn_Retrait_Doc_Impr, *BtnPoubelle_Rouge, *BtnFermeture_FltPanel;
    ui::Grid *GridSel_Impr;
    ui::Label *LblRemarque;

    static const QColor kNoir, kRouge, kBleu;

private:
    // Columns of the list; the party id is hidden like the document id.
    enum { kEtat, kNumero, kNom, kId, kIdTiers };
    void AjouterLigne(const TLigneDemande &Ligne);
    void Remarque();
    void Note(const QString &Texte, const QColor &Couleur);
    void Lancer(void (TListeImpression::*Action)(TDemandeEnCours &));
};
