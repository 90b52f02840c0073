#pragma once
// The positions of the rows the print engine reads from the company: the
// document's header columns, the texts of TbIntitule, the print settings
// row, an address row, a batch run's party. Those of a batch run's rows are
// the columns of TbCalcul (app/core/services/print_selection.h), those of
// the print database's layout rows are in resources/layout_positions.h.

#include <QString>
#include <QStringList>
#include <cstddef>

#include "app/core/services/print_selection.h"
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

// A row of the document address table TbAdr, read in the order of
// kColonnes.
namespace adresse {
enum : int {
    TbAdr_Civilite, TbAdr_Nom, TbAdr_Adr1, TbAdr_Adr2, TbAdr_CP, TbAdr_Ville, TbAdr_Pays, TbAdr_TxtC,
    NbColonnes
};
inline constexpr const char *kColonnes[NbColonnes] = {
    "TbAdr_Civilite", "TbAdr_Nom", "TbAdr_Adr1", "TbAdr_Adr2", "TbAdr_CP", "TbAdr_Ville", "TbAdr_Pays",
    "TbAdr_TxtC"};
} // namespace adresse

// The card of a batch run's party, read in the order of kColonnes: its bank
// codes and the drawee's name of its bills, its name and address.
namespace fiche_lot {
enum : int {
    TbDCF_Tva_Int, TbDCF_Rib_Bque, TbDCF_Rib_Guichet, TbDCF_Rib_Compte, TbDCF_Rib_Cle, TbDCF_Rib_NmTire,
    TbDCF_Civilite, TbDCF_Nom, TbDCF_Adr1, TbDCF_Adr2, TbDCF_Adr3, TbDCF_CP, TbDCF_Ville, TbDCF_Pays,
    NbColonnes
};
inline constexpr const char *kColonnes[NbColonnes] = {
    "TbDCF_Tva_Int", "TbDCF_Rib_Bque", "TbDCF_Rib_Guichet", "TbDCF_Rib_Compte", "TbDCF_Rib_Cle",
    "TbDCF_Rib_NmTire", "TbDCF_Civilite", "TbDCF_Nom", "TbDCF_Adr1", "TbDCF_Adr2", "TbDCF_Adr3", "TbDCF_CP",
    "TbDCF_Ville", "TbDCF_Pays"};
} // namespace fiche_lot

// The names of a list, each quoted after the table's alias, for a SELECT:
// e1."TbDoc_RefExt", e1."TbDoc_Ccial".
template <std::size_t N>
QString ColonnesSql(const char *const (&Noms)[N], const QString &Alias)
{
    QStringList quoted;
    for (const char *n : Noms)
        quoted << Alias + QStringLiteral(".\"") + QString::fromLatin1(n) + QStringLiteral("\"");
    return quoted.join(QStringLiteral(", "));
}
