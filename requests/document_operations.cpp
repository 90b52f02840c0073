/*
 * Carries out one action on the row chosen in a request form, taking the document, its party and
 * its kind from the shared TDemandeEnCours. An action either writes through the statement service
 * of Principal or fills a request and opens another form through TFormOpeners. One that cannot go
 * on ends the handler with ui::Abort, usually after a message, or just returns. Deletion puts its
 * questions and tests the lock on printed invoices first, then writes by kind inside one
 * transaction; the list is refreshed only after the commit.
 */
#include "requests/document_operations.h"

#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/document_deletion.h"
#include "app/principal/payment_reset.h"
#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "platform/ui/handler.h"
#include "requests/payments/payment_reversal.h"
#include "requests/request_routines.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

void Information(TDemandeEnCours &Dde, const QString &Texte)
{
    Dde.Principal->TskMessageBox(0, QString(), QString(), Texte, kRemarque, 64);
}

// The document number as the grid shows it in cell 1.
QString NumeroAffiche(int IdDoc) { return TPrincipal::AddLeadingZeros(QString::number(IdDoc), 6); }

QString Cite(int Valeur) { return QuotedStr(QString::number(Valeur)); }

// The selected row's document and party, or the message and the end: the
// reading of the modification, the copy and the state item.
const TLigneDemande &DocumentEtTiers(TDemandeEnCours &Dde)
{
    // The dereference at the end relies on ui::Abort not returning: a null row must never get past
    // this test.
    const TLigneDemande *ligne = Dde.Choisie();
    if (!ligne || ligne->IdDoc <= 0) {
        Information(Dde, u"[Document non identifié]\r"
                         u"Le document ne peut pas être identifié. Relancez l'application."_s);
        ui::Abort();
    }
    // A party id of 0 passes, only a negative one is refused, whereas the document id above must
    // be greater than 0.
    if (ligne->IdTiers < 0) {
        Information(Dde, u"[Tiers non identifié]\r"
                         u"Le tiers modifié ne peut pas être identifié. Relancez l'application."_s);
        ui::Abort();
    }
    return *ligne;
}

// Shared by validation and its cancellation, which differ only in the flag written and the
// message. The refresh comes last so that the list is read again with the new flag.
void Validation(TDemandeEnCours &Dde, const QString &Valeur, const QString &Message)
{
    const TLigneDemande *ligne = Dde.Choisie();
    if (!ligne || ligne->IdDoc <= 0) {
        Information(Dde, u"Procédez à une sélection.\r"_s);
        ui::Abort();
    }
    // The statement service ends the handler on a failure: the message is
    // never shown for a document left as it was.
    Dde.Principal->ExeSqlX(Dde.IdTbDocs, u"UPDATE "_s + Dde.IdTbDocs + u" SET TbDoc_Validee = "_s +
                                             QuotedStr(Valeur) + u" WHERE TbDoc_NmIdDoc = "_s +
                                             Cite(ligne->IdDoc));
    Information(Dde, Message);
    Dde.Rafraichir();
}

// The document's noun with its article, for the question.
QString Intitule(const TDemandeEnCours &Dde)
{
    // The request's own wording wins; the wording by kind serves only when that one is empty.
    return Dde.Noms.StrDocNmArtSng.isEmpty() ? Dde.Principal->IntituleDoc(Dde.TypeDoc)
                                           : Dde.Noms.StrDocNmArtSng;
}

// True means refused and already announced, so the caller only has to stop. The kind is tested
// first: the lock is looked up for invoices alone, and a credit note passes without a query.
bool FactureEditeeRefusee(TDemandeEnCours &Dde, int IdDoc, const QString &Message)
{
    if (Dde.TypeDoc != sortes::Facture || !Dde.Principal->FactureEditeeBloquee(IdDoc))
        return false;
    ui::ShowMessage(Message);
    return true;
}

void Conversion(TDemandeEnCours &Dde, TSorteConversion Origine, TSorteConversion Destination)
{
    // Without a usable selection the conversion returns silently, unlike validation and deletion,
    // which show a message.
    const TLigneDemande *ligne = Dde.Choisie();
    if (!ligne || ligne->IdDoc <= 0)
        return;
    TFormRequest requete;
    requete.Remettre(TDocumentAConvertir{ligne->IdDoc, Origine, Destination});
    // The result of the opening is not read: the list and the main window are brought up to date
    // whether or not the form created a document.
    TFormOpeners::Instance().Open(*Dde.Principal, formes::Conversion, requete);
    Dde.Rafraichir();
    Dde.Principal->MajNgTabul(QString());
}

} // namespace

void Proc4ValidDocX(TDemandeEnCours &Dde) { Validation(Dde, u"Y"_s, u"Le document est validé.\r"_s); }

void Proc12AnnulValidDocX(TDemandeEnCours &Dde)
{
    Validation(Dde, u"N"_s, u"Le document n'est plus validé.\r"_s);
}

QString ControleSupprPmtMontant(TDemandeEnCours &Dde, int IdDoc)
{
    TPrincipal &P = *Dde.Principal;
    // The values land in TslIntLxBis in the order of the SELECT, which the loop below depends on:
    // index 0 is the total and 1 to 3 are the payment flags. A column added in front would shift
    // them.
    P.InterroLigneXBis(u"SELECT TbDoc_Total_ttc, TbDoc_PmtPartiel_YN, TbDoc_PmtTotal_YN, TbDoc_PmtAttente_YN FROM "_s +
                       Dde.IdTbDocs + u" WHERE TbDoc_NmIdDoc = "_s + Cite(IdDoc));
    const bool avecPaiements = Dde.TypeDoc == sortes::Aucune || Dde.TypeDoc == sortes::Facture ||
                               Dde.TypeDoc == sortes::Avoir || Dde.TypeDoc == sortes::FactureAchat;
    // A row that did not come back with its four values counts as unpaid, as does a kind without
    // payments; this also keeps the loop inside the list.
    if (!avecPaiements || P.TslIntLxBis.Count() < 4)
        return u"N"_s;
    // One flag is enough: with partial "N", total "N" and awaiting "Y", the loop answers "Y" at
    // index 3.
    for (int i = 1; i <= 3; ++i)
        if (P.TslIntLxBis.Strings(i) == u"Y"_s)
            return u"Y"_s;
    return u"N"_s;
}

void ProcCommuneSuppresLignesDoc(TDemandeEnCours &Dde, int IdDoc)
{
    SupprimerLignesDoc(*Dde.Principal, Dde.TypeDoc, Dde.IdTbDocs, Dde.IdTbLngDocs, IdDoc);
}

void LancementTraitementSuppressionEtMajLw(TDemandeEnCours &Dde, int IdDoc, bool Paye)
{
    TPrincipal &P = *Dde.Principal;
    // Paye must have been read before the deletion began. It decides the cheque step for sales
    // documents and the whole payment step for purchase invoices, while the payment step of sales
    // documents runs whether paid or not.
    switch (Dde.TypeDoc) {
    case sortes::Facture:
    case sortes::Avoir:
        MajTESPrdtSuppresDoc(P, Dde.TypeDoc, IdDoc);
        // Credit notes live in the invoice tables.
        MajMajPmtFreVteSansOuAvecRlv(P, sortes::Facture, IdDoc);
        // No cheque may wait in the deposit queue for a document that is gone.
        if (Paye)
            P.PpalSortieDeCae(QString::number(IdDoc));
        break;
    case sortes::BonLivraison:
    case sortes::Reappro:
        MajTESPrdtSuppresDoc(P, Dde.TypeDoc, IdDoc);
        break;
    case sortes::FactureAchat:
        if (Paye)
            MajMajPmtFreAchAvecRlv(P, 9, IdDoc);
        break;
    default:
        break;
    }
    // Reached by every kind, those of the default branch included: for them, removing these rows
    // is all the deletion does.
    ProcCommuneSuppresLignesDoc(Dde, IdDoc);
}

void Proc10SuppressionDocX(TDemandeEnCours &Dde)
{
    TPrincipal &P = *Dde.Principal;
    const TLigneDemande *ligne = Dde.Choisie();
    if (!ligne || ligne->IdDoc <= 0) {
        Information(Dde, u"Procédez à une sélection. Merci.\r"_s);
        ui::Abort();
    }
    const int id = ligne->IdDoc;
    // Read now because the flags go with the document's row; the same answer then serves both the
    // second question and the deletion.
    const bool paye = ControleSupprPmtMontant(Dde, id) == u"Y"_s;
    const int reponse = P.TskMessageDlgBs(0, QString(), QString(),
                                          u"Voulez-vous supprimer "_s + Intitule(Dde) + u" N°: "_s +
                                              QString::number(id) + u" du: "_s + ligne->Date + u" ["_s +
                                              ligne->NomTiers + u"]"_s + u" ?"_s,
                                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0);
    if (reponse != ui::mrYes)
        ui::Abort();
    // ControleSupprPmtMontant can also answer "Y" for the kind Aucune; the test on the kind keeps
    // this invoice wording away from it. Any answer other than yes ends the handler before
    // anything is written.
    if (paye &&
        (Dde.TypeDoc == sortes::Facture || Dde.TypeDoc == sortes::Avoir || Dde.TypeDoc == sortes::FactureAchat) &&
        P.TskMessageDlgBsQuestPmtBS(0, QString(), QString(),
                                    u"Attention! Cette facture est payée ou en attente de paiement (traite). "
                                    u"La suppression entrainera aussi celle du règlement lié à la (ou les) "
                                    u"facture(s). Voulez-vous continuer la suppression ?"_s,
                                    ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        ui::Abort();
    // A printed invoice stays under the lock, paid or not, as in the main
    // window's deletion.
    if (FactureEditeeRefusee(Dde, id, u"La facture [Editée] ne peut pas être supprimée."_s))
        ui::Abort();
    {
        // The braces end the guard before the message box, so no transaction stays open while the
        // user reads it. An exception before Commit leaves the guard to go out of scope
        // uncommitted.
        TKLDTransactionGuard transaction(*P.KLDDatabase1);
        LancementTraitementSuppressionEtMajLw(Dde, id, paye);
        transaction.Commit();
    }
    Information(Dde, u"Le document est supprimé.\r"_s);
    Dde.Rafraichir();
    P.MajNgTabul(QString());
}

void DdeEditionDocX(TDemandeEnCours &Dde, bool EnvoiMail)
{
    const TLigneDemande *ligne = Dde.Choisie();
    if (!ligne || ligne->IdDoc <= 0)
        return;
    TPrincipal &P = *Dde.Principal;
    // A list queued for one recipient goes out whole, by mail too; the mail
    // still names the chosen document.
    std::vector<int> numeros;
    // The queue is used only when both callbacks are set and EnvoiMailSerie answers true. In every
    // other case the list stays empty and the chosen row goes alone.
    if (Dde.DocumentsEnSerie && Dde.EnvoiMailSerie && Dde.EnvoiMailSerie())
        numeros = Dde.DocumentsEnSerie();
    if (numeros.empty())
        numeros.push_back(ligne->IdDoc);
    TTravailImpression travail = TravailImpression(std::move(numeros), 1, Dde.TypeDoc, P.DOSS_SCDECR_IMPR);
    if (EnvoiMail) {
        // The reference points into travail, so the mail's fields have to be filled before travail
        // is moved into the request.
        TImpressionMail &mail = travail.Mail.emplace();
        mail.DateDoc = ligne->Date;
        mail.RefNumDoc = NumeroAffiche(ligne->IdDoc);
    }
    TFormOpeners::Instance().Open(P, formes::MoteurImpression, RequeteImpression(std::move(travail)));
}

void Proc2DdeReedit(TDemandeEnCours &Dde)
{
    // The documents queued on the batch-print list go out in one run, in
    // the list's order; without any, the chosen row alone.
    const std::vector<int> serie = Dde.DocumentsEnSerie ? Dde.DocumentsEnSerie() : std::vector<int>{};
    // With nothing queued and no export asked for, the single-document path does the work. With
    // ExportEditions set, even a single document goes on below, because only this path sets
    // ExportTva.
    if (serie.empty() && !Dde.ExportEditions) {
        DdeEditionDocX(Dde, false);
        return;
    }
    std::vector<int> numeros = serie;
    if (numeros.empty()) {
        const TLigneDemande *ligne = Dde.Choisie();
        if (!ligne || ligne->IdDoc <= 0)
            return;
        numeros.push_back(ligne->IdDoc);
    }
    TPrincipal &P = *Dde.Principal;
    TTravailImpression travail = TravailImpression(std::move(numeros), 1, Dde.TypeDoc, P.DOSS_SCDECR_IMPR);
    // The export concerns invoices alone; for another kind ExportEditions changes nothing in the
    // print job.
    travail.ExportTva = Dde.ExportEditions && Dde.TypeDoc == sortes::Facture;
    TFormOpeners::Instance().Open(P, formes::MoteurImpression, RequeteImpression(std::move(travail)));
}

void Proc3DdeModification(TDemandeEnCours &Dde)
{
    const TLigneDemande &ligne = DocumentEtTiers(Dde);
    // The refusal also closes the request form, so both outcomes of a modification leave it
    // closed.
    if (FactureEditeeRefusee(Dde, ligne.IdDoc, u"La facture [Editée] ne peut pas être modifiée."_s)) {
        Dde.Fermer();
        ui::Abort();
    }
    TFormOpeners::Instance().Open(*Dde.Principal, formes::SaisieEntete,
                                  {{entete::IdTypeDocTrait, QString::number(Dde.TypeDoc)},
                                   {entete::EdtTypeAction, u"M"_s},
                                   {entete::IdTypeTiers, QString::number(Dde.IntgIdTbTiers)},
                                   {entete::IdDocEnModif, QString::number(ligne.IdDoc)},
                                   {entete::IdCltFeurEnModif, QString::number(ligne.IdTiers)}});
    Dde.Fermer();
}

// Opens the same header step as the modification, with the same "M" action; CopieDocX is what
// tells the two apart. The lock on printed invoices is not consulted, so such an invoice can still
// be copied.
void Proc5DdeCopieSur(TDemandeEnCours &Dde)
{
    const TLigneDemande &ligne = DocumentEtTiers(Dde);
    GaugeProgress progression(10);
    // With CopieDocX "Y" the header step loads the copied document's header
    // before it shows.
    const TFormRequest requete{{entete::IdDocEnModif, QString::number(ligne.IdDoc)},
                               {entete::IdCltFeurEnModif, QString::number(ligne.IdTiers)},
                               {entete::IdTypeTiers, u"1"_s},
                               {entete::IdTypeDocTrait, QString::number(Dde.TypeDoc)},
                               {entete::EdtTypeAction, u"M"_s},
                               {entete::CopieDocX, u"Y"_s}};
    progression.Position(50);
    progression.Position(70);
    progression.Position(85);
    // The gauge is hidden before the header step opens, so that the two are not on screen
    // together.
    progression.Masquer();
    TFormOpeners::Instance().Open(*Dde.Principal, formes::SaisieEntete, requete);
    Dde.Fermer();
}

using enum TSorteConversion;
// The bare names here are TSorteConversion values brought in by the using enum above, not the
// sortes constants that the rest of the code compares with TypeDoc.
void Proc6BlVersFr(TDemandeEnCours &Dde) { Conversion(Dde, BonLivraison, Facture); }
void Proc7FrVersBl(TDemandeEnCours &Dde) { Conversion(Dde, Facture, BonLivraison); }
void Proc8DvVersFr(TDemandeEnCours &Dde) { Conversion(Dde, Devis, Facture); }

void ModifierEtatCommentaire(TDemandeEnCours &Dde)
{
    TPrincipal &P = *Dde.Principal;
    // The archive test comes before the selection is looked at, so an open archive is announced
    // even with no row chosen.
    if (P.ConsultArchiveYN == u"Y"_s) {
        P.LctMessageArchiveActif(nullptr);
        ui::Abort();
    }
    // No row at all returns silently; a row whose document or party id is unusable gets the
    // message of DocumentEtTiers instead.
    if (!Dde.Choisie())
        return;
    const TLigneDemande &ligne = DocumentEtTiers(Dde);
    TOuvertureCommentaire o{
        .IdTypeDoc = Dde.TypeDoc, .IdRefDoc = ligne.IdDoc, .IdRefTiers = ligne.IdTiers};
    const QString etat = ligne.IdEtat.trimmed();
    const QString comt = ligne.IdComt.trimmed();
    // A blank state becomes 0 without reaching EntierStrict, which is called only on text that is
    // not blank.
    o.IdEtat = etat.isEmpty() ? 0 : EntierStrict(etat);
    // A state without a comment opens in creation mode too, keeping the
    // state: there is no comment to modify.
    if (!comt.isEmpty()) {
        o.Modification = true;
        o.IdComt = EntierStrict(comt);
    }
    TFormOpeners::Instance().Open(P, formes::EtatCommentaire, TFormRequest::Remise(o));
    Dde.Rafraichir();
}

bool ModifierEtatCommentaireDisponible() { return TFormOpeners::Instance().Has(formes::EtatCommentaire); }
