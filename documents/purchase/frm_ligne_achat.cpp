/*
 * Builds the dialog that allocates an amount to one split row and carries the result back into the
 * editor. The caller fills the row's number and label before showing it; FormShow then clears only
 * the amount. Both validation paths end in BtnModifLgAchatClick, which works directly on the
 * editor's grid and leaves the dialog open when a step fails.
 */
#include "documents/purchase/frm_ligne_achat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/number_entry.h"
#include "platform/ui/grid.h"

using namespace Qt::Literals::StringLiterals;

// The editor is held by reference and used by the handlers, so it must outlive the dialog.
TFrmLigneAchat::TFrmLigneAchat(TListFact &Editeur) : FEditeur(Editeur)
{
    SetCaption(u"Ligne Achat - répartitions"_s);
    auto *layout = new QVBoxLayout(this);

    PnlHaut = new ui::Panel(this, u"PnlHaut"_s);
    PnlHaut->setFrameShape(QFrame::StyledPanel);
    auto *haut = new QHBoxLayout(PnlHaut);
    BtnHautAbandon = new ui::SpeedButton(PnlHaut, u"BtnHautAbandon"_s, u"Abandon"_s);
    BtnHautValider = new ui::SpeedButton(PnlHaut, u"BtnHautValider"_s, u"Valider"_s);
    haut->addWidget(BtnHautAbandon);
    haut->addWidget(BtnHautValider);
    haut->addStretch(1);
    layout->addWidget(PnlHaut);

    auto *champs = new QFormLayout;
    EdtLgnId = new ui::Edit(this, u"EdtLgnId"_s);
    EdtLgnId->SetReadOnly(true);
    EdtLngIntitule = new ui::Edit(this, u"EdtLngIntitule"_s);
    EdtLngIntitule->SetReadOnly(true);
    EdtLngIntitule->setMinimumWidth(260);
    EdtHtAffect = new ui::Edit(this, u"EdtHtAffect"_s);
    EdtHtAffect->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdtHtAffect->SetMaxLength(12);
    champs->addRow(u"Ligne"_s, EdtLgnId);
    champs->addRow(u"Intitulé"_s, EdtLngIntitule);
    champs->addRow(u"Montant Ht à Affecter"_s, EdtHtAffect);
    layout->addLayout(champs);
    // Carries the row number, counted from 1, from the caller to the validation; it is hidden
    // because EdtLgnId shows the same number padded.
    EdtIdLnAchat = new ui::Edit(this, u"EdtIdLnAchat"_s);
    EdtIdLnAchat->hide();
    EdtLnDer = new ui::Edit(this, u"EdtLnDer"_s);
    EdtLnDer->hide();

    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BtnValidLgAchat = new ui::Button(this, u"BtnValidLgAchat"_s, u"Valider"_s);
    BtnModifLgAchat = new ui::Button(this, u"BtnModifLgAchat"_s, u"Modifier - valider"_s);
    bas->addWidget(BtnValidLgAchat);
    bas->addWidget(BtnModifLgAchat);
    layout->addLayout(bas);

    EdtHtAffect->OnKeyPress = [this](QChar &Key) { VerNumAll(EdtHtAffect, Key, true, true); };
    EdtHtAffect->OnExit = [this] { FEditeur.CtrlEtFormatDec(EdtHtAffect, u"F"_s, QString()); };
    BtnModifLgAchat->OnClick = [this] { BtnModifLgAchatClick(); };
    BtnValidLgAchat->OnClick = [this] { BtnValidLgAchatClick(); };
    BtnHautValider->OnClick = [this] { BtnModifLgAchatClick(); };
    BtnHautAbandon->OnClick = [this] {
        SetModalResult(ui::mrCancel);
        Close();
    };
    // The window keeps to the size of its visible content, so it shrinks when the caller hides one
    // of the two lower buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmLigneAchat::FormShow()
{
    // The row's present amount is not shown: the field starts empty, and validating it empty
    // leaves the cell as it was.
    EdtHtAffect->SetText(QString());
    EdtHtAffect->setFocus();
}

void TFrmLigneAchat::BtnModifLgAchatClick()
{
    ui::Grid &g = *FEditeur.NextGrid1;
    // The number counts from 1 and grid rows from 0: "5" addresses row 4. The range test below
    // keeps a number outside the grid from reaching SetCell.
    const int ligne = EntierStrict(EdtIdLnAchat->Text()) - 1;
    const QString montant = EdtHtAffect->Text().trimmed();
    if (!montant.isEmpty() && ligne >= 0 && ligne < g.RowCount()) {
        const auto valeur = TMontant::LireValeur(montant);
        if (!valeur) {
            g.SetCell(TListFact::ColTotalHt, ligne, u"0"_s);
            Principal->TskMessageBox(0, QString(), QString(), u"Erreur. Revoir les valeurs saisies. [Formatage]\r"_s,
                                     u"Remarque..."_s, 64);
            // Abort must not return, since valeur is dereferenced below. The cell already holds
            // "0" by now, but the work table has not been rewritten.
            ui::Abort();
        }
        g.SetCell(TListFact::ColTotalHt, ligne, valeur->Affiche());
    }
    {
        // The rewrite and the totals run even when no amount was entered. The order matters: the
        // grid cell is set first, the work table is rewritten from the grid, and the totals are
        // computed last.
        ui::GridUpdate miseAJour(g);
        // A failed rewrite was shown; the dialog stays open.
        if (!FEditeur.LW_Vers_TBProv(0))
            ui::Abort();
        FEditeur.CalcTvaSql();
    }
    SetModalResult(ui::mrOk);
    Close();
}
