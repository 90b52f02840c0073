#pragma once
// What the header step hands to the document editor when it is validated,
// one field per editor field, named as the editor's: the header step fills
// it (TFrmListSaiFre::Remettre) and opens the editor with it
// (TListFact::Ouvrir), the model page fills the part a model needs; the
// editor keeps it while it is open and the save reads it from the
// TDocumentSaisi it builds (documents/save/document_save.h).

#include <QString>

#include "app/core/values/document_kind.h"

struct TRemiseEditeur {
    TSorteDoc Sorte = sortes::Aucune; // the editor's LblTypDocLst
    QString IdNumDoc, LblIdSeq, IdReferenceExterne;
    // The document's header, lines and party tables.
    QString IdWTableDoc, IdWTableLnDoc, IdWTableTiers;
    // The dates: "dd/MM/yyyy", "yyyy-MM-dd", "yyyyMMdd", the ISO week, month
    // and year of the document, and of its due date.
    QString LgDateDocStd, LgDateEchStd, LgDateDocIso, LgDateEchIso, LgDateStringDoc, LgDateStringEch;
    QString LgDateIdSemaine, LblDateDoc, LgDateMoisDoc, LgDateAnneeDoc;
    // A model asked for ("Y") and its key.
    QString LgUtDdeModele;
    int LgUtIdRefModele = 0;
    // The total and payment flags the document had when it was opened.
    QString IdCtrleModifMontantTtc, IdCtrlemodifPmtPartiel, IdCtrlemodifPmtTotal, IdCtrlemodifPmtAttente;
    QString IdNomTableTva;
    QString EnvIdNomDocument, EnvIdMessageHautA, EnvIdMessageHautB, EnvIdChxCcialRpt;
    // "C" new document or copy, "M" modification.
    QString IdTypeAction;
    // The party id ("0" for a party without a card) and its name.
    QString LblIdCltFr, LblTxtNmCltFr;
    QString IdSelectTva, IdLgRbtnExoTva, IdAffMentTvaYN, LgUtCopieDocSur, IdPageControl;
    // The due date and payment mode codes.
    QString LblIdEch, LblIdPmt;
    QString IdTiersCP, IdTiersVille;
    // The billing address (list A) and the delivery address (list B).
    int IdUtilListA1 = 0;
    QString IdNonListAYN1, Civ1, Nom1, AdrA1, AdrB1, Cp1, Ville1, Pays1, TvaInt1;
    int IdUtilListB2 = 0;
    QString IdNonListBYN2, Civ2, Nom2, AdrA2, AdrB2, Cp2, Ville2, Pays2;
    QString EnvDcIdRefExt2Frm;
    // The kind whose documents move the stock of sales ("1" or "4").
    QString IdDocXMvtStk = QStringLiteral("1");
    QString IdCodeMentionSiExo;
    // The state and comment chosen in the header step.
    int IdPrEcIdEtat = 0;
    QString IdPrEcTxtMemoCmt;
    int IdPrEcRefLgTbCmt = 0;
    QString IdPrEcTxtFichSiteCmt, IdPrEcChiffrageBlBdcYN;
    // A purchase invoice: the total typed, and its first opening for a
    // modification.
    QString EdtAchTTCFre;
    bool PremierLancmtModifAchat = false;

    bool operator==(const TRemiseEditeur &) const = default;
};
