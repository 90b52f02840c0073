#pragma once
// The bank register: the list of the banks the company deposits its cheques
// into, and the card that creates or modifies one. The cheque deposit slip
// opens it to add a bank on the spot.

#include <QString>
#include <QStringList>

#include "platform/ui/form.h"

class TFormRequest;
class TPrincipal;

namespace ui {
class Button;
class Edit;
class Grid;
class Label;
class PageControl;
class TabSheet;
} // namespace ui

// The columns of TbEtbBque in table order: an edit whose tag is p holds
// column p.
const QStringList &ColonnesTbEtbBque();
// The statements of a save: the 22 values in table order, trimmed and
// quoted, the id unquoted.
QString SqlInsertionBanque(int Id, const QStringList &Valeurs);
QString SqlModificationBanque(int Id, const QStringList &Valeurs);

class TFrmZBank : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmZBank(TPrincipal &principal);

    // "INSERT" or "UPDATE"; the id of the row modified or deleted; the id a
    // new row gets.
    QString TypSai;
    QString IdSelBque;
    QString IdMaxListeBque;

    ui::PageControl *PgCtrlBque;
    ui::TabSheet *TabListe, *TabSaisie;
    ui::Label *LblListe, *LblSaisie;
    ui::Button *NxBtnAbandon, *NxBtnCreer, *NxBtnModifier, *NxBtnSupprimer;
    ui::Grid *NextGrid1;
    ui::Edit *XQST_BQ_Nom, *XQST_BQ_Adr1, *XQST_BQ_Adr2, *XQST_BQ_CP, *XQST_BQ_Ville;
    ui::Edit *XQST_DCF_Adr3, *XQST_DCF_Visible;
    ui::Edit *XQST_BQ_Rib_Bque, *XQST_BQ_Rib_Guichet, *XQST_BQ_Rib_Compte, *XQST_BQ_Rib_Cle;
    ui::Button *BtnValidRIB, *BtnAbandonCreation, *BtnValiderCreation;

    // The entry mode the opener asks for ("TypSai"), "INSERT" without one.
    void AppliquerRequete(const TFormRequest &Requete);

    void ChargtLwBque();
    void SelectMaxListeBque();
    void Vidage();
    void NxBtnCreerClick();
    void NxBtnModifierClick();
    void NextGrid1DblClick();
    void NxBtnSupprimerClick();
    void BtnValiderCreationClick();
    void BtnValidRIBClick();

protected:
    void FormShow() override;

private:
    // The value of column p: the trimmed text of the edit of tag p, the name
    // again for the account holder, empty for the columns the form leaves.
    QStringList Valeurs() const;
    void RetourListe();

    TPrincipal &Ppal;
};
