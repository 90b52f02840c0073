#pragma once
// The register of the payment statements and bills of exchange printed by
// the request form (TbRlvEnctDect): one numbered row per group of a run, the
// number, total and count written into each document of the group.

#include <QString>

#include "requests/editions/batch_groups.h"
#include "requests/request_routines.h"

class TPrincipal;

// The next statement number: one above the highest, 1 for an empty register.
// Numbers freed below the highest are not reused.
int SelectMaxTbEncDec(TPrincipal &Principal);

// One register row as the run writes it.
struct TLigneRegistre {
    int IdRef = 0;
    QString IdTiers;
    TTypeTiers IdTypeTiers{};
    TTypeDemande TypeDde = demandes::Paiement;
    TDatesEdition Dates;
    QString TotalTtc; // exact, "1234.50"
    QString NbDocsLies;
};
void InsertTableDectEnct(TPrincipal &Principal, const TLigneRegistre &Ligne);

// Registers every group of the run, in list order, with consecutive numbers,
// and links the group's documents (TbCalcul rows) to it. Runs inside the
// caller's transaction; a failing statement ends the caller.
void MajRlvInscriptionMajLngs(TDemandeEnCours &Demande, const TDatesEdition &Dates, const TGroupesEdition &Groupes);
