/*
 * Describes the columns of the customer and supplier tables once and resolves what differs between
 * the two. kColonnes gives the name, declared type and length of each column, in table order.
 * TableTiers picks the table for a party kind, and TypeDans gives a column's real type in that
 * table. Both functions treat a kind other than Fournisseurs as customers, so a table name and its
 * column types agree as long as both are asked with the same kind.
 */
#include "parties/party_record.h"

#include "app/core/values/request_kind.h"

namespace tiers {

using T = TypeColonne;

// The number after each entry is its index, and the Position constants repeat some of them: cNom =
// 4 must stay the index of TbDCF_Nom. The array has kNbColonnes places: an entry too many does not
// compile, but one too few leaves a last entry with a null Nom. Lengths limit what other code may
// store: the picture name "ImgTiersTyp1Doss001TbCLT0042" takes 28 of the 35 characters of
// TbDCF_PictoNom, and an extension has 5 with its dot. The extern declaration in the header gives
// this const array external linkage.
const std::array<Colonne, kNbColonnes> kColonnes = {{
    {"TbDCF_NmIdCltFr", T::Integer, 0}, // 0
    {"TbDCF_NmIdDoss", T::Integer, 0}, // 1
    {"TbDCF_RefExt", T::Varchar, 12}, // 2
    {"TbDCF_Civilite", T::Integer, 0}, // 3
    {"TbDCF_Nom", T::Varchar, 50}, // 4
    {"TbDCF_Adr1", T::Varchar, 50}, // 5
    {"TbDCF_Adr2", T::Varchar, 50}, // 6
    {"TbDCF_Adr3", T::Varchar, 50}, // 7
    {"TbDCF_CP", T::Varchar, 6}, // 8
    {"TbDCF_Ville", T::Varchar, 45}, // 9
    {"TbDCF_Pays", T::Varchar, 25}, // 10
    {"TbDCF_Tel", T::Varchar, 20}, // 11
    {"TbDCF_Fax", T::Varchar, 20}, // 12
    {"TbDCF_Portable", T::Varchar, 20}, // 13
    {"TbDCF_Mail", T::Varchar, 60}, // 14
    {"TbDCF_Site_web", T::Varchar, 60}, // 15
    {"TbDCF_Stock", T::Varchar, 10}, // 16
    {"TbDCF_Mode_Rglt", T::Integer, 0}, // 17
    {"TbDCF_Ech_Rglt", T::Integer, 0}, // 18
    {"TbDCF_Escp", T::Varchar, 1}, // 19
    {"TbDCF_Ech_Onglet1D2C", T::Integer, 0}, // 20
    {"TbDCF_Div_Param", T::Integer, 0}, // 21
    {"TbDCF_Tx_Escp", T::Float, 0}, // 22
    {"TbDCF_Cpt_Cpta", T::Integer, 0}, // 23
    {"TbDCF_Cpt_An", T::Integer, 0}, // 24
    {"TbDCF_Ccial", T::Integer, 0}, // 25
    {"TbDCF_Contact", T::Varchar, 30}, // 26
    {"TbDCF_Siret_siren", T::Varchar, 21}, // 27
    {"TbDCF_Ape", T::Varchar, 10}, // 28
    {"TbDCF_Tva_Int", T::Varchar, 30}, // 29
    {"TbDCF_Typ_Tva", T::Varchar, 5}, // 30
    {"TbDCF_Taux_def", T::Varchar, 5}, // 31
    {"TbDCF_Nom_liv", T::Varchar, 30}, // 32
    {"TbDCF_Adr1_liv", T::Varchar, 30}, // 33
    {"TbDCF_Adr2_liv", T::Varchar, 30}, // 34
    {"TbDCF_Adr3_liv", T::Varchar, 30}, // 35
    {"TbDCF_CP_liv", T::Varchar, 6}, // 36
    {"TbDCF_Ville_liv", T::Varchar, 36}, // 37
    {"TbDCF_Pays_liv", T::Varchar, 25}, // 38
    {"TbDCF_Nom_trp", T::Varchar, 30}, // 39
    {"TbDCF_Adr1_trp", T::Varchar, 30}, // 40
    {"TbDCF_Adr2_trp", T::Varchar, 30}, // 41
    {"TbDCF_Adr3_trp", T::Varchar, 30}, // 42
    {"TbDCF_CP_trp", T::Varchar, 6}, // 43
    {"TbDCF_Ville_trp", T::Varchar, 36}, // 44
    {"TbDCF_Pays_trp", T::Varchar, 25}, // 45
    {"TbDCF_Blocage", T::Varchar, 1}, // 46
    {"TbDCF_Visible", T::Varchar, 1}, // 47
    {"TbDCF_Relancable", T::Varchar, 1}, // 48
    {"TbDCF_Devise", T::Varchar, 10}, // 49
    {"TbDCF_Rib_Bque", T::Varchar, 5}, // 50
    {"TbDCF_Rib_Guichet", T::Varchar, 5}, // 51
    {"TbDCF_Rib_Compte", T::Varchar, 11}, // 52
    {"TbDCF_Rib_Cle", T::Varchar, 2}, // 53
    {"TbDCF_Rib_NmTire", T::Varchar, 25}, // 54
    {"TbDCF_CodeSwift", T::Varchar, 10}, // 55
    {"TbDCF_Iban", T::Varchar, 25}, // 56
    {"TbDCF_Geoloc", T::Varchar, 10}, // 57
    {"TbDCF_Qd_Msg", T::Varchar, 10}, // 58
    {"TbDCF_Txt_Msg", T::Varchar, 150}, // 59
    {"TbDCF_Msg_Actif", T::Varchar, 1}, // 60
    {"TbDCF_Incoterm", T::Varchar, 10}, // 61
    {"TbDCF_Comt", T::Blob, 0}, // 62
    {"TbDCF_Date_creation", T::Varchar, 10}, // 63
    {"TbDCF_Doss_ratach", T::Varchar, 3}, // 64
    {"TbDCF_Commun_doss", T::Varchar, 1}, // 65
    {"TbDCF_Nbenvoi_fres", T::Varchar, 1}, // 66
    {"TbDCF_Div", T::Varchar, 10}, // 67
    {"TbDCF_Mt_ass_crd", T::IntegerInClientsFloatInSuppliers, 0}, // 68
    {"TbDCF_En_cours_max", T::FloatInClientsIntegerInSuppliers, 0}, // 69
    {"TbDCF_Gt_Decen", T::Varchar, 10}, // 70
    {"TbDCF_Remise", T::Float, 0}, // 71
    {"TbDCF_Remise_Y_N", T::Varchar, 1}, // 72
    {"TbDCF_DateCrea", T::Date, 0}, // 73
    {"TbDCF_Groupe", T::Integer, 0}, // 74
    {"TbDCF_Disp", T::Float, 0}, // 75
    {"TbDCF_ProspectY_N", T::Varchar, 1}, // 76
    {"TbDCF_ParticulierY_N", T::Varchar, 1}, // 77
    {"TbDCF_AppTjrsAdrLivY_N", T::Varchar, 1}, // 78
    {"TbDCF_InterditCdeY_N", T::Varchar, 1}, // 79
    {"TbDCF_MotifInterditCde", T::Varchar, 15}, // 80
    {"TbDCF_ChiffrageBLY_N", T::Varchar, 1}, // 81
    {"TbDCF_IdDoc", T::Integer, 0}, // 82
    {"TbDCF_NbDupDoc1", T::Integer, 0}, // 83
    {"TbDCF_NbDupDoc2", T::Integer, 0}, // 84
    {"TbDCF_NbDupDoc3", T::Integer, 0}, // 85
    {"TbDCF_NbDupDoc4", T::Integer, 0}, // 86
    {"TbDCF_NbDupDoc5", T::Integer, 0}, // 87
    {"TbDCF_NbDupDoc6", T::Integer, 0}, // 88
    {"TbDCF_NbDupDoc7", T::Integer, 0}, // 89
    {"TbDCF_NbDupDoc8", T::Integer, 0}, // 90
    {"TbDCF_PictoNom", T::Varchar, 35}, // 91
    {"TbDCF_PictoAffichageYN", T::Varchar, 1}, // 92
    {"TbDCF_PictoZoomVal", T::Integer, 0}, // 93
    {"TbDCF_PictoExtension", T::Varchar, 5}, // 94
    {"TbDCF_PictoWidth", T::Integer, 0}, // 95
    {"TbDCF_PictoHeight", T::Integer, 0}, // 96
    {"TbDCF_MtantCotisDon", T::Float, 0}, // 97
    {"TbDCF_EvalPicto", T::Integer, 0}, // 98
    {"TbDCF_EvalFlags", T::Integer, 0}, // 99
    {"TbDCF_IdRecuDonDern", T::Varchar, 12}, // 100
    {"TbDCF_DateDonDern", T::Date, 0}, // 101
    {"TbDCF_Date_Don_StrDern", T::Varchar, 8}, // 102
    {"TbDCF_MontantDonDern", T::Float, 0}, // 103
    {"TbDCF_DateEntTiers", T::Date, 0}, // 104
    {"TbDCF_Date_Ent_StrTiers", T::Varchar, 8}, // 105
    {"TbDCF_DateSortTiers", T::Date, 0}, // 106
    {"TbDCF_Date_Sort_StrTiers", T::Varchar, 8}, // 107
    {"TbDCF_LibPubliA", T::Varchar, 70}, // 108
    {"TbDCF_LibPubliB", T::Varchar, 70}, // 109
    {"TbDCF_LibDiversA", T::Varchar, 70}, // 110
    {"TbDCF_LibDiversB", T::Varchar, 70}, // 111
}};

// There is no error value: a kind that is not Fournisseurs gets the customer table.
// PrefixeImageTiers makes the same test, so "Typ1" always goes with TbCLT and "Typ2" with TbFR in
// a picture name.
QString TableTiers(TTypeTiers IdTypeTiers)
{
    return IdTypeTiers == sortes_tiers::Fournisseurs ? QStringLiteral("TbFR") : QStringLiteral("TbCLT");
}

// Code that needs a column's type should ask here rather than read c.Type, which for entries 68
// and 69 holds a value that names two types. Neither of those two values is returned. For a
// supplier, TbDCF_Mt_ass_crd (68) gives Float and TbDCF_En_cours_max (69) gives Integer; for a
// customer it is the reverse.
TypeColonne TypeDans(const Colonne &c, TTypeTiers IdTypeTiers)
{
    // Same fallback as TableTiers, so the types stay those of the table it names.
    const bool clients = IdTypeTiers != sortes_tiers::Fournisseurs;
    switch (c.Type) {
    case T::IntegerInClientsFloatInSuppliers:
        return clients ? T::Integer : T::Float;
    case T::FloatInClientsIntegerInSuppliers:
        return clients ? T::Float : T::Integer;
    // The other types are the same in both tables. A new type that depends on the kind needs its
    // own case above, or it would be returned unresolved with no compiler warning, because of this
    // default.
    default:
        return c.Type;
    }
}

} // namespace tiers
