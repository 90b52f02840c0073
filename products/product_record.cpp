/*
 * Holds the column names of the product row and converts a name to its position. Both functions
 * work on a single list, so positions and names cannot drift apart. The card's save walks the same
 * list to collect its values, finding each control by the column's name.
 */
#include "products/product_record.h"

using namespace Qt::Literals::StringLiterals;

// The reference stays valid until the program ends, because the vector is a local static built on
// the first call. Callers may keep it without copying.
const std::vector<QString> &ColonnesTbPrdt()
{
    // Positions count from 0: TbPrdt_NmIdPrdt is 0, TbPrdt_Code_Int 3 and TbPrdt_Designation 5.
    // The card's save cuts the first 7 characters off each name to find its control, so every
    // entry needs the "TbPrdt_" prefix.
    static const std::vector<QString> colonnes = {
        u"TbPrdt_NmIdPrdt"_s, u"TbPrdt_NmIdDoss"_s, u"TbPrdt_NmIdFr"_s, u"TbPrdt_Code_Int"_s,
        u"TbPrdt_Code_Ext"_s, u"TbPrdt_Designation"_s, u"TbPrdt_Stockable"_s,
        u"TbPrdt_Commentaire"_s, u"TbPrdt_Famille_Prdt"_s, u"TbPrdt_SsFamPrdt"_s,
        u"TbPrdt_TxImp2"_s, u"TbPrdt_Unite"_s, u"TbPrdt_Prix_Achat"_s, u"TbPrdt_Marge%"_s,
        u"TbPrdt_Marge"_s, u"TbPrdt_Prix_VteHT"_s, u"TbPrdt_Prix_VteTTC"_s, u"TbPrdt_Tva"_s,
        u"TbPrdt_Qte_StkInvent"_s, u"TbPrdt_Qte_StkActuel"_s, u"TbPrdt_Prest_Serv"_s,
        u"TbPrdt_Gerer_Stk1Y0N"_s, u"TbPrdt_Prdt_stock"_s, u"TbPrdt_Stock_reimputable"_s,
        u"TbPrdt_Reprise_Stock"_s, u"TbPrdt_QteInit_reprise"_s, u"TbPrdt_Base_Photo"_s,
        u"TbPrdt_Commentaire_Titre"_s, u"TbPrdt_Commentaire_01"_s, u"TbPrdt_Commentaire_02"_s,
        u"TbPrdt_Commentaire_03"_s, u"TbPrdt_Commentaire_04"_s, u"TbPrdt_Commentaire_05"_s,
        u"TbPrdt_Commentaire_06"_s, u"TbPrdt_Lien_Photo"_s, u"TbPrdt_Stock_alerte"_s,
        u"TbPrdt_Stock_Cde"_s, u"TbPrdt_Valide"_s, u"TbPrdt_Visible"_s, u"TbPrdt_Archive"_s,
        u"TbPrdt_Code_barre"_s, u"TbPrdt_Gencod"_s, u"TbPrdt_Incoterm"_s, u"TbPrdt_Visa"_s,
        u"TbPrdt_Ref_FeurB"_s, u"TbPrdt_Div"_s, u"TbPrdt_Qd_Msg"_s, u"TbPrdt_Txt_Msg"_s,
        u"TbPrdt_Msg_Actif"_s, u"TbPrdt_CpteVte"_s, u"TbPrdt_Date_creation"_s,
        u"TbPrdt_Date_cloture"_s, u"TbPrdt_DossComm"_s, u"TbPrdt_Periodicite"_s,
        u"TbPrdt_Abonnement"_s, u"TbPrdt_Frequence"_s, u"TbPrdt_IdDoc"_s, u"TbPrdt_Localisation"_s,
        u"TbPrdt_Loyer"_s, u"TbPrdt_Prix_qte"_s, u"TbPrdt_Remise"_s, u"TbPrdt_RemiseTxt"_s,
        u"TbPrdt_Prix_VteHTMax"_s, u"TbPrdt_Prix_VteHTMin"_s, u"TbPrdt_Prix_AchatHTMax"_s,
        u"TbPrdt_Prix_AchatHTMin"_s, u"TbPrdt_NivStkMax"_s, u"TbPrdt_NivStkMin"_s,
        u"TbPrdt_PictoNom"_s, u"TbPrdt_PictoAffichageYN"_s, u"TbPrdt_PictoZoomVal"_s,
        u"TbPrdt_PictoExtension"_s, u"TbPrdt_PictoWidth"_s, u"TbPrdt_PictoHeight"_s,
        u"TbPrdt_PictoTop"_s, u"TbPrdt_QteDefVte"_s, u"TbPrdt_Mois"_s, u"TbPrdt_Annee"_s,
        u"TbPrdt_Reports_Doc01"_s, u"TbPrdt_Reports_Doc02"_s, u"TbPrdt_Reports_Doc03"_s,
        u"TbPrdt_Reports_Doc04"_s, u"TbPrdt_Reports_Doc05"_s, u"TbPrdt_Reports_Doc06"_s,
        u"TbPrdt_Reports_Doc07"_s, u"TbPrdt_Reports_Doc08"_s, u"TbPrdt_DesignationAchat"_s,
        u"TbPrdt_SiteWebFichTech"_s, u"TbPrdt_EvalPicto"_s, u"TbPrdt_EvalFlags"_s,
        u"TbPrdt_ValeurEcoTaxe"_s, u"TbPrdt_DivValEcoTaxe"_s, u"TbPrdt_RemiseAchat"_s,
        u"TbPrdt_ValeurLibreA"_s, u"TbPrdt_ValeurLibreB"_s, u"TbPrdt_ValeurLibreC"_s,
        u"TbPrdt_ValeurLibreAFLT"_s, u"TbPrdt_ValeurLibreBFLT"_s, u"TbPrdt_Date_Doc_Str"_s,
        u"TbPrdt_DateAnnee"_s, u"TbPrdt_DateMois"_s, u"TbPrdt_DateJour"_s, u"TbPrdt_MotifLimDate"_s,
        u"TbPrdt_ActiverLimDateYN"_s,
    };
    return colonnes;
}

// The comparison is exact, prefix and case included: "TbPrdt_Code_Ext" gives 4, while "Code_Ext"
// and "tbprdt_code_ext" give -1. Test for -1 before using the result as an index.
int PositionColonnePrdt(const QString &Colonne)
{
    const auto &colonnes = ColonnesTbPrdt();
    // A plain scan from the start, so a name entered twice would always give its first position.
    for (std::size_t i = 0; i < colonnes.size(); ++i)
        if (colonnes[i] == Colonne)
            return static_cast<int>(i);
    return -1;
}
