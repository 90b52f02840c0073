#pragma once
// The save of a document entered in the editor: its state and comment row,
// its billing and delivery addresses, its lines, its header row (inserted,
// or updated for a modification), its stock movements with the new stock of
// its products and its VAT statistics rows, written in that order on the
// open company's database.
//
// SauverDocument runs every statement of one save in one transaction: a
// failing step shows its message (or lets the engine's error go to the
// caller's handler) and the transaction rolls back, so a save either writes
// the whole document or nothing, and a second try writes it once. The
// editor fills a TDocumentSaisi from its fields and grids, calls it, and
// hands the result back to the header step only when it returns Enregistre.
//
// Every value goes into its statement as a quoted literal with apostrophes
// doubled; only integer keys (the document number, line and comment ids)
// go in unquoted, and only once read as integers.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/services/vat_statistics.h"
#include "documents/editor/editor_hand_over.h"
#include "documents/save/model_save.h"

class TPrincipal;

struct TDocumentSaisi {
    // What the header step handed to the editor, with the editor's current
    // values of the fields it changes.
    TRemiseEditeur Remise;
    std::vector<QStringList> Lignes; // the grid's rows, the 44 columns of the lines tables
    std::vector<TLigneTva> Tva;      // the VAT grid

    QString IdStrIdentifiant;
    int IdDocPresentHt = 0, IdDocPresentBas = 0;
    QString LblTotHT, LblTotTva, LblTotTtc; // the totals as shown
    bool EtatDocAvoir = false;

    // Stock: the company integrates stock ("Y"), and the products of the
    // lines as the document was opened for modification (LPE).
    QString GestionStkYN = QStringLiteral("N");
    QStringList LPE;
    // The ids of the stored lines as the document was opened (modification).
    QStringList FresModif;
    // Purchase invoices: "N" while the charge split leaves a rest.
    QString AccordPassageResteRepYN = QStringLiteral("Y");
    // "Y" once a modification has been committed by this editor.
    QString DejaPasse;

    // Set by the save: the next ids, and the state and comment key the
    // header row takes.
    QString IdMaxListeAdr;
    int IdMaxListeCmt = 0;
    QString VarDocIdEtat, VarDocIdCmt;
    // The notice of a payment cancelled by the save, shown once committed.
    QString PaiementAnnule;
    // A model to keep from the document's lines, written first in the same
    // transaction (kinds 1 to 8).
    std::optional<TModeleSaisi> Modele;
};

enum class TIssueSauvegarde { Enregistre, Refuse };

// The two-letter code of a kind in TbAdr_TypeDoc; empty for kind 2 and any
// kind without one.
QString PassageIntToStrTypeDoc(TSorteDoc Sorte);

// Next ids: highest plus 1, 1 for an empty table.
void SelectMaxTbAdr(TPrincipal &P, TDocumentSaisi &D);
void SelectMaxTbCmt(TPrincipal &P, TDocumentSaisi &D);
// Billing ("LA") and delivery ("LB") address rows.
void InsertIdListeA(TPrincipal &P, const TDocumentSaisi &D);
void UpdateIdListeA(TPrincipal &P, const TDocumentSaisi &D);
void InsertIdListeB(TPrincipal &P, const TDocumentSaisi &D);
void UpdateIdListeB(TPrincipal &P, const TDocumentSaisi &D);
// The state and comment row.
void InsertIdListeCmtEtat(TPrincipal &P, const TDocumentSaisi &D);
void UpdateIdListeCmtEtat(TPrincipal &P, const TDocumentSaisi &D);

// One row per grid row: IdTable 0 into the document's lines table, 1 into
// TbModelComFr; IdValeur goes into TbLg_IdModele of every row.
void ValidFinSaisieInsertLng(TPrincipal &P, const TDocumentSaisi &D, int IdTable, int IdValeur);
// The header row of a new document, and the update of a modified one.
void ValidFinSaisieInsertDOC(TPrincipal &P, TDocumentSaisi &D);
void ValidFinSaisieUpdateDOC(TPrincipal &P, TDocumentSaisi &D);
// New line ids after the table's highest, and the stored lines deleted.
void ReindexNgEtSuppLng(TPrincipal &P, TDocumentSaisi &D);

// Stock movements of the document: deleted, written from its lines, and
// the stock of its products recomputed.
void SuppLngTES(TPrincipal &P, const TDocumentSaisi &D);
void MajTES(TPrincipal &P, const TDocumentSaisi &D, int Depart);
void MajMajFichPrdt(TPrincipal &P, const TDocumentSaisi &D, int Depart);

// A paid invoice or purchase invoice modified to another total loses its
// payment: its own row, and for a purchase invoice every invoice of its
// payment statement, go back to unpaid and the statement row goes. Sets
// PaiementAnnule to the notice when a payment was cancelled.
void ControleFinSiModifEtPmtEnCours(TPrincipal &P, TDocumentSaisi &D);

// The VAT statistics rows of the document and the labels of their codes
// (app/core/services/vat_statistics.h).
void MajGlobTableTvaStat(TPrincipal &P, const TDocumentSaisi &D);

// The whole save, in one transaction. Position follows the progress (10 to
// 100). Refuse: a message said why and nothing was written. A failing step
// rolls everything back and throws (SilentAbort once its message was shown).
TIssueSauvegarde SauverDocument(TPrincipal &P, TDocumentSaisi &D, const std::function<void(int)> &Position);
