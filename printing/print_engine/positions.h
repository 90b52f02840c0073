#pragma once
// The positions of the rows the print engine reads from the company: the
// document's header columns, the texts of TbIntitule, the print settings
// row, an address row, a batch run's row. The positions of the print
// database's layout rows are those of resources/layout_positions.h.

#include "resources/layout_positions.h"

// The document's header row (EnteteDoc), read in the order of kColonnes.
namespace doc {
enum : int {
    TbDoc_TvaExoDebEnctId, TbDoc_BaseTvaHt_Ttc, TbDoc_AffMentionTvaYN, TbDoc_TypeBlocBasId,
    TbDoc_IdNonListeY_N, TbDoc_IdNonListeBBY_N, TbDoc_Code_ech, TbDoc_Mode_Pmt, TbDoc_Date_Doc_Str,
    TbDoc_Total_ttc, TbDoc_TypeBlocHtVarA, TbDoc_TypeBlocHtVarB, TbDoc_IdNomDoc, TbDoc_RefExt,
    TbDoc_NomTbTva, TbDoc_NmIdCltFeur, TbDoc_Date_EchIso, TbDoc_CodeMentionTva, TbDoc_Ccial,
    TbDoc_ChiffrageB_OkY_N,
    NbColonnes
};
inline constexpr const char *kColonnes[NbColonnes] = {
    "TbDoc_TvaExoDebEnctId", "TbDoc_BaseTvaHt_Ttc", "TbDoc_AffMentionTvaYN", "TbDoc_TypeBlocBasId",
    "TbDoc_IdNonListeY_N", "TbDoc_IdNonListeBBY_N", "TbDoc_Code_ech", "TbDoc_Mode_Pmt", "TbDoc_Date_Doc_Str",
    "TbDoc_Total_ttc", "TbDoc_TypeBlocHtVarA", "TbDoc_TypeBlocHtVarB", "TbDoc_IdNomDoc", "TbDoc_RefExt",
    "TbDoc_NomTbTva", "TbDoc_NmIdCltFeur", "TbDoc_Date_EchIso", "TbDoc_CodeMentionTva", "TbDoc_Ccial",
    "TbDoc_ChiffrageB_OkY_N"};
} // namespace doc

// The texts of TbIntitule (MFrInt), entry n being row n: the titles of the
// documents by their kind's number, the credit note's; the bottom text
// lines of each bottom block's tab; a VAT regime's mention by its code.
namespace intitule {
inline constexpr int Facture = 1, Avoir = 2, Devis = 3, BonLivraison = 4, BonCommande = 5;
// Line Rang (1 to 4) of the bottom texts of tab Onglet (1, 3, 4, 5).
constexpr int LigneBas(int Rang, int Onglet) { return 10 * Rang + Onglet; }
} // namespace intitule

// The print settings row of the kind (MFrImp, TbModLogDoc's columns).
namespace reglage {
inline constexpr int
    TypeStyleApp = 1, Logo = 3, Logo2 = 4, CadreBasMentAff = 26,
    LogoNomFichier = 27, LogoImprRight = 30, LogoImprTop = 31, LogoImprLeft = 32, LogoImprBottom = 33,
    Logo2NomFichier = 41, Logo2ImprRight = 44, Logo2ImprTop = 45, Logo2ImprLeft = 46, Logo2ImprBottom = 47;
} // namespace reglage

// A row of the document address table TbAdr, read whole.
namespace adresse {
inline constexpr int
    TbAdr_Civilite = 7, TbAdr_Nom = 8, TbAdr_Adr1 = 9, TbAdr_Adr2 = 10, TbAdr_CP = 12, TbAdr_Ville = 13,
    TbAdr_Pays = 14, TbAdr_TxtC = 22;
} // namespace adresse

// A row of the batch runs' selection table TbCalcul, read whole.
namespace calcul {
inline constexpr int
    // On a deposit slip, the cheque's drawer and its bank.
    TbCalc_RefExt_Doc = 5,
    TbCalc_MtResteAPayer = 16;
} // namespace calcul
