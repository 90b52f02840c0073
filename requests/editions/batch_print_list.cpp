/*
 * Holds the list of documents waiting for one serial print run, and the note under it about their
 * recipients. The buttons that need the search result go through Lancer, which fetches the form's
 * state; the others work on the list alone. Ajouter, Tout and Retirer finish by calling Remarque,
 * which sorts the list and writes the note afresh. The grid cells and the note's caption are the
 * only state: DocumentsAjoutes and EnvoiMailPossible read them back, and Brancher passes both to a
 * request as callbacks.
 */
#include "requests/editions/batch_print_list.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <set>
#include <utility>

#include "app/principal/principal.h"
#include "platform/ui/buttons.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// These texts are both what the user sees and the state that Remarque, Retirer and
// DocumentsAjoutes compare, so cells must be written from the constants.
const QString kAjoute = u"Ajouté"_s;
const QString kRetire = u"Retiré"_s;
} // namespace

const QColor TListeImpression::kNoir = Qt::black;
const QColor TListeImpression::kRouge = QColor(255, 0, 0);
const QColor TListeImpression::kBleu = QColor(0, 0, 255);

TListeImpression::TListeImpression(QWidget *parent) : QWidget(parent)
{
    LblTitre = new ui::Label(this, u"LblTitre_Impr"_s,
                             u"Édition de documents en série\n[ Choisir '+' pour ajouter 'x' pour retirer puis Valider ]"_s);
    LblTitre->setAlignment(Qt::AlignCenter);
    Btn_AjoutListe_Impr = new ui::Button(this, u"Btn_AjoutListe_Impr"_s, u"Ajouter"_s);
    Btn_AjoutListe_GLOBALE = new ui::Button(this, u"Btn_AjoutListe_GLOBALE"_s, u"Tout"_s);
    Sbtn_Retrait_Doc_Impr = new ui::SpeedButton(this, u"Sbtn_Retrait_Doc_Impr"_s, u"x"_s);
    Sbtn_Retrait_Doc_Impr->setToolTip(u"Retirer le document choisi"_s);
    BtnPoubelle_Rouge = new ui::SpeedButton(this, u"BtnPoubelle_Rouge"_s, u"Vider"_s);
    BtnPoubelle_Rouge->setToolTip(u"Vider la liste"_s);
    BtnFermeture_FltPanel = new ui::SpeedButton(this, u"BtnFermeture_FltPanel"_s, u"Fermer"_s);
    GridSel_Impr = new ui::Grid(this, u"GridSel_Impr"_s);
    // The captions must stay in the order of the enum kEtat to kIdTiers, which indexes the cells
    // everywhere else.
    for (const QString &c : {u"État document"_s, u"N° document"_s, u"Nom Client"_s, u"ID"_s, u"IdTiers"_s})
        GridSel_Impr->AddColumn(c);
    GridSel_Impr->setColumnHidden(kId, true);
    GridSel_Impr->setColumnHidden(kIdTiers, true);
    GridSel_Impr->SetColumnAutoSize(kNom);
    GridSel_Impr->verticalHeader()->hide();
    LblRemarque = new ui::Label(this, u"LblRemarque"_s);
    LblRemarque->setWordWrap(true);

    auto *boutons = new QHBoxLayout;
    // The list type is spelled out because the buttons are of two classes, from which no common
    // type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{Btn_AjoutListe_Impr, Btn_AjoutListe_GLOBALE,
                                                       Sbtn_Retrait_Doc_Impr, BtnPoubelle_Rouge})
        boutons->addWidget(w);
    boutons->addStretch();
    boutons->addWidget(BtnFermeture_FltPanel);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(4, 4, 4, 4);
    colonne->addWidget(LblTitre);
    colonne->addLayout(boutons);
    colonne->addWidget(GridSel_Impr, 1);
    colonne->addWidget(LblRemarque);

    Btn_AjoutListe_Impr->OnClick = [this] { Lancer(&TListeImpression::Ajouter); };
    Btn_AjoutListe_GLOBALE->OnClick = [this] { Lancer(&TListeImpression::Tout); };
    Sbtn_Retrait_Doc_Impr->OnClick = [this] { Retirer(); };
    BtnPoubelle_Rouge->OnClick = [this] { Vider(); };
    BtnFermeture_FltPanel->OnClick = [this] {
        if (OnFermer)
            OnFermer();
    };
}

void TListeImpression::Lancer(void (TListeImpression::*Action)(TDemandeEnCours &))
{
    // Without a form attached the button does nothing.
    if (!Demande)
        return;
    // Demande returns a temporary, which cannot bind to the non-const reference that Action takes,
    // hence the named variable.
    TDemandeEnCours d = Demande();
    (this->*Action)(d);
}

void TListeImpression::AjouterLigne(const TLigneDemande &Ligne)
{
    // The index r holds for all five writes because sorting waits for Remarque, called once the
    // row is complete. A document already queued gets a second row, and its id is then listed
    // twice.
    const int r = GridSel_Impr->AddRow();
    GridSel_Impr->SetCell(kNom, r, Ligne.NomTiers);
    GridSel_Impr->SetCell(kEtat, r, kAjoute);
    GridSel_Impr->SetCell(kNumero, r, Ligne.RefExt);
    GridSel_Impr->SetCell(kId, r, QString::number(Ligne.IdDoc));
    GridSel_Impr->SetCell(kIdTiers, r, QString::number(Ligne.IdTiers));
}

void TListeImpression::Ajouter(TDemandeEnCours &D)
{
    if (D.Lignes.empty())
        return;
    const TLigneDemande *choisie = D.Choisie();
    if (!choisie) {
        D.Principal->TskMessageBox(0, QString(), QString(),
                                   u"Avant de faire cette action,\rSélectionner une facture dans la liste."_s,
                                   u"Remarque..."_s, 64);
        return;
    }
    // This asks whether the panel itself is shown within its window, whatever the window's own
    // state. With the panel hidden no row is queued.
    if (isVisibleTo(window()))
        AjouterLigne(*choisie);
    Remarque();
}

void TListeImpression::Tout(TDemandeEnCours &D)
{
    if (D.Lignes.empty())
        return;
    // The list is replaced, not extended, so pressing the button twice does not double the entries
    // and withdrawn ones disappear.
    Vider();
    const bool visible = isVisibleTo(window());
    for (const TLigneDemande &l : D.Lignes) {
        if (visible)
            AjouterLigne(l);
        Remarque();
    }
    D.LigneChoisie = static_cast<int>(D.Lignes.size()) - 1;
}

void TListeImpression::Retirer()
{
    const int r = GridSel_Impr->SelectedRow();
    if (GridSel_Impr->RowCount() == 0 || r < 0)
        return;
    // The row stays in the list as a trace; only its state changes, which takes it out of the
    // recipients and of the printed ids. On a row already withdrawn nothing changes.
    if (GridSel_Impr->Cell(kEtat, r) == kAjoute)
        GridSel_Impr->SetCell(kEtat, r, kRetire);
    Remarque();
}

void TListeImpression::Vider()
{
    GridSel_Impr->ClearRows();
    Note(QString(), kNoir);
}

void TListeImpression::Note(const QString &Texte, const QColor &Couleur)
{
    LblRemarque->SetCaption(Texte);
    QPalette p = LblRemarque->palette();
    p.setColor(QPalette::WindowText, Couleur);
    LblRemarque->setPalette(p);
}

// One recipient is one party id, and for the unregistered parties (id 0)
// one name: two customers who share a name are still two recipients.
void TListeImpression::Remarque()
{
    // This order by name is also the order in which DocumentsAjoutes returns the ids. Row numbers
    // read before this call are no longer valid after it.
    GridSel_Impr->sortItems(kNom);
    // Rows (12, "A"), (12, "B"), (0, "C") and (0, "C") give the pairs ("12", "") and ("0", "C"),
    // so two recipients: the name counts only for id 0.
    std::set<std::pair<QString, QString>> destinataires;
    for (int r = 0; r < GridSel_Impr->RowCount(); ++r)
        if (GridSel_Impr->Cell(kEtat, r) == kAjoute) {
            const QString tiers = GridSel_Impr->Cell(kIdTiers, r);
            destinataires.emplace(tiers, tiers == u"0"_s ? GridSel_Impr->Cell(kNom, r) : QString());
        }
    if (destinataires.size() == 1)
        Note(QString(), kNoir);
    else if (destinataires.size() > 1)
        Note(u"Destinataires multiples - Envoi par Mail impossible"_s, kRouge);
    else
        Note(u"Pas de liste en sélection"_s, kBleu);
}

std::vector<int> TListeImpression::DocumentsAjoutes() const
{
    std::vector<int> ids;
    for (int r = 0; r < GridSel_Impr->RowCount(); ++r)
        if (GridSel_Impr->Cell(kEtat, r) == kAjoute)
            ids.push_back(GridSel_Impr->Cell(kId, r).toInt());
    return ids;
}

// The caption itself is the answer: a text of any kind in the note forbids the mail, so the
// single-recipient case must keep it empty.
bool TListeImpression::EnvoiMailPossible() const { return LblRemarque->Caption().isEmpty(); }

void TListeImpression::Brancher(TDemandeEnCours &D) const
{
    // The callbacks read the list when they are called, not now, and hold this panel's address, so
    // the panel must outlive their use.
    D.DocumentsEnSerie = [this] { return DocumentsAjoutes(); };
    D.EnvoiMailSerie = [this] { return EnvoiMailPossible(); };
}
