// Deleting the selected document of the main window's grid, with what depends
// on it: the stock movements of its lines, the payment statement of a paid
// invoice and its cheques in the cheque register. Everything runs in one
// transaction, so that a failure leaves the document whole.

#include <QWidget>
#include <array>

#include "app/core/values/document_kind.h"
#include "app/principal/wordings.h"
#include "app/principal/document_deletion.h"
#include "app/principal/payment_reset.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "platform/ui/handler.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// Ids reach SQL only as integers: a text that is not a positive integer ends
// the handler.
int IdEntier(const QString &text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (!ok || id <= 0)
        ui::Abort();
    return id;
}

QString Cite(int id) { return u"'"_s + QString::number(id) + u"'"_s; }

// The invoice noun with its article under the company's invoice wording;
// "la facture" for a wording the list does not have.
QString IntituleFacture(int IdNommageAffNomDoc)
{
    const QString nom = IntituleDocPersonnalise(IdNommageAffNomDoc);
    return nom.isEmpty() ? u"la facture"_s : nom;
}

} // namespace

bool TPrincipal::FactureEditeeBloquee(int IdDoc)
{
    return InterroX(u"SELECT TbDoc_Edite FROM TbFre WHERE TbDoc_NmIdDoc = "_s + Cite(IdDoc)) == u"Y"_s &&
           OK_BLOQ_SAIMODFRES_YN == u"Y"_s;
}

void TPrincipal::CentrerSurFenetre(QWidget &Dialogue) const
{
    if (isVisible())
        Dialogue.move(frameGeometry().center() - Dialogue.rect().center());
}

QString TPrincipal::ContrlPmtMontantSuppFrType1(const QString &IdSelUsrDoc, TSorteDoc TypeDoc)
{
    InterroLigneXBis(u"SELECT TbDoc_Total_ttc, TbDoc_PmtPartiel_YN, TbDoc_PmtTotal_YN, "
                     u"TbDoc_PmtAttente_YN FROM "_s +
                     NmTbDocP(TypeDoc) + u" WHERE TbDoc_NmIdDoc = "_s + Cite(IdEntier(IdSelUsrDoc)));
    if (TypeDoc >= sortes::Devis || TslIntLxBis.Count() < 4)
        return u"N"_s;
    if (TslIntLxBis.Strings(3) == u"Y"_s)
        return u"YT"_s;
    if (TslIntLxBis.Strings(1) == u"Y"_s || TslIntLxBis.Strings(2) == u"Y"_s)
        return u"Y"_s;
    return u"N"_s;
}

void TPrincipal::LancementSupprLigneDocEtAdr(TSorteDoc TypeDoc, const QString &IdSelUsrDoc)
{
    SupprimerLignesDoc(*this, TypeDoc, NmTbDocP(TypeDoc), NmTbLngDocP(TypeDoc), IdEntier(IdSelUsrDoc));
}

void TPrincipal::PpalSortieDeCae(const QString &RefDocSuppr)
{
    // Every cheque of the deleted document leaves the register, however many
    // there are: none may be deposited for a document that no longer exists.
    try {
        ExeSqlX(u"TbCae"_s, u"DELETE FROM TbCae WHERE CaeIdDocPaye = "_s + Cite(IdEntier(RefDocSuppr)));
    } catch (const SilentAbort &) {
        TskMessageBox(0, QString(), QString(), u"Erreur Sortie CAE.\r"_s, kRemarque, 64);
        throw;
    }
}

void TPrincipal::SupprDocGrille(TSorteDoc TypeDoc)
{
    if (TypeDoc != sortes::Facture && TypeDoc != sortes::Devis && TypeDoc != sortes::BonLivraison &&
        TypeDoc != sortes::BonCommande)
        return;
    if (FrmPIdDoc == 0) {
        TskMessageBox(0, QString(), QString(),
                      u"Sélectionnez une ligne sur la liste.\rOu Utilisez le menu clic-droit sur la grille."_s,
                      u"Remarque - Pas de sélection de ligne..."_s, 64);
        ui::Abort();
    }
    if (FrmPIdDoc < 0)
        ui::Abort();
    const QString id = QString::number(FrmPIdDoc);

    if (TypeDoc == sortes::Facture) {
        const QString state = ContrlPmtMontantSuppFrType1(id, TypeDoc);
        if (state == u"Y"_s)
            TskMessageBox(0, QString(), QString(),
                          u"[Attention: Facture partiellement ou totalement payée...]\r"
                          u"Une suppression de la facture annulera le paiement enregistré pour ce document.\r"
                          u"Il sera alors nécessaire de saisir une nouvelle fois le réglement."_s,
                          kRemarque, 64);
        else if (state == u"YT"_s)
            TskMessageBox(0, QString(), QString(),
                          u"[Attention: Une traite a été éditée pour ce document...]\r"
                          u"Une suppression de la facture annulera la réalisation de la traite liée  à ce document.\r"
                          u"Cette traite peut concerner d'autres factures et est peut être en attente de retour..."_s,
                          kRemarque, 64);
    }

    const QString title = TypeDoc == sortes::Facture ? IntituleFacture(IdNommageAffNomDoc) : IntituleDoc(TypeDoc);
    const int answer = TskMessageDlgBs(0, QString(), QString(),
                                       u"Voulez-vous supprimer "_s + title + u" N°: "_s + id +
                                           u" du: "_s + FrmPStrDateDoc + u" ["_s + FrmPStrNomTiers +
                                           u"]"_s + u" ?"_s,
                                       ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0);
    if (answer != ui::mrYes)
        ui::Abort();

    {
        TKLDTransactionGuard transaction(*KLDDatabase1);
        if (TypeDoc == sortes::Facture) {
            const QString state = ContrlPmtMontantSuppFrType1(id, TypeDoc);
            // No row read back: the document is gone, or the read failed and
            // was shown; either way there is nothing sound to delete.
            if (TslIntLxBis.Count() < 4)
                ui::Abort();
            // A printed invoice stays under the lock, paid or not.
            if (FactureEditeeBloquee(FrmPIdDoc)) {
                ui::ShowMessage(u"La facture [Editée] ne peut pas être supprimée."_s);
                ui::Abort();
            }
            MajTESPrdtSuppresDoc(*this, TypeDoc, FrmPIdDoc);
            if (state != u"N"_s) {
                MajMajPmtFreVteSansOuAvecRlv(*this, TypeDoc, FrmPIdDoc);
                PpalSortieDeCae(id);
            }
        } else if (TypeDoc == sortes::BonLivraison) {
            MajTESPrdtSuppresDoc(*this, TypeDoc, FrmPIdDoc);
        }
        LancementSupprLigneDocEtAdr(TypeDoc, id);
        transaction.Commit();
    }

    TskMessageBox(0, QString(), QString(), u"Le document est supprimé.\r"_s, kRemarque, 64);
    if (ReconstruireOngletActif)
        ReconstruireOngletActif();
}
