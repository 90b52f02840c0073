#pragma once
// What the header step hands to the document editor when it is validated:
// one value per editor field, named as the editor's fields, in the order
// they are set. The editor is opened with them as its request fields.

#include <QString>

class TFormRequest;

#define QUIVANE_REMISE_CHAMPS(X)                                                                   \
    X(IdNumDoc) X(LblIdSeq) X(IdReferenceExterne) X(IdWTableDoc) X(IdWTableLnDoc) X(IdWTableTiers) \
    X(LgDateDocStd) X(LgDateEchStd) X(LgDateDocIso) X(LgDateEchIso) X(LgDateStringDoc)              \
    X(LgDateStringEch) X(LgDateIdSemaine) X(LblDateDoc) X(LgUtDdeModele) X(LgUtIdRefModele)         \
    X(LgDateMoisDoc) X(LgDateAnneeDoc) X(IdCtrleModifMontantTtc) X(IdCtrlemodifPmtPartiel)          \
    X(IdCtrlemodifPmtTotal) X(IdCtrlemodifPmtAttente) X(IdNomTableTva) X(LblTypDocLst)              \
    X(EnvIdNomDocument) X(EnvIdMessageHautA) X(EnvIdMessageHautB) X(EnvIdChxCcialRpt)               \
    X(IdTypeAction) X(LblIdCltFr) X(IdSelectTva) X(LblTxtNmCltFr) X(IdLgRbtnExoTva)                 \
    X(IdAffMentTvaYN) X(LgUtCopieDocSur) X(IdPageControl) X(LblIdEch) X(LblIdPmt) X(IdTiersCP)      \
    X(IdTiersVille) X(IdUtilListA1) X(IdNonListAYN1) X(Civ1) X(Nom1) X(AdrA1) X(AdrB1) X(Cp1)       \
    X(Ville1) X(Pays1) X(TvaInt1) X(IdUtilListB2) X(IdNonListBYN2) X(Civ2) X(Nom2) X(AdrA2)         \
    X(AdrB2) X(Cp2) X(Ville2) X(Pays2) X(EnvDcIdRefExt2Frm) X(IdDocXMvtStk) X(IdCodeMentionSiExo)   \
    X(IdPrEcIdEtat) X(IdPrEcTxtMemoCmt) X(IdPrEcRefLgTbCmt) X(IdPrEcTxtFichSiteCmt)                 \
    X(IdPrEcChiffrageBlBdcYN) X(EdtAchTTCFre) X(PremierLancmtModifAchat)

struct TRemiseEditeur {
#define QUIVANE_REMISE_CHAMP(N) QString N;
    QUIVANE_REMISE_CHAMPS(QUIVANE_REMISE_CHAMP)
#undef QUIVANE_REMISE_CHAMP

    bool operator==(const TRemiseEditeur &) const = default;
    // Every field under its name; an editor reads them back with FromRequest.
    void VersRequete(TFormRequest &Requete) const;
    static TRemiseEditeur DepuisRequete(const TFormRequest &Requete);
};
