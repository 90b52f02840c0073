/*
 * Holds the column names of the document tables as fixed lists and turns them into the two halves
 * of an INSERT. A caller passes the same list to ListeColonnes and to ValeursColonnes; the n-th
 * value then stands under the n-th name because both walk that list in order. The values come in a
 * hash keyed by column name, so the order in which a caller fills it has no effect. Each list is
 * built at its first use and then shared by reference.
 */
#include "app/core/services/document_columns.h"

#include "app/core/values/sql_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// fromLatin1 is enough because the names are plain ASCII; an accented name in a UTF-8 source would
// come out garbled.
QStringList Liste(std::initializer_list<const char *> Noms)
{
    QStringList l;
    for (const char *n : Noms)
        l << QString::fromLatin1(n);
    return l;
}

} // namespace

const QStringList &ColonnesEntete()
{
    // A local static is built once, at the first call, even with several threads, and lasts until
    // the program ends, so callers may keep the reference.
    static const QStringList l = Liste({
        "TbDoc_NmIdDoc", "TbDoc_NmIdCltFeur", "TbDoc_NmIdDoss", "TbDoc_RefExt", "TbDoc_Date", "TbDoc_DateIsoFmt",
        "TbDoc_DateAnnee", "TbDoc_DateMois", "TbDoc_Date_Ech", "TbDoc_Date_EchIso", "TbDoc_Date_Doc_Str",
        "TbDoc_Date_Ech_Str", "TbDoc_IdRlvPmt", "TbDoc_TotalTtcRlvPmt", "TbDoc_Mode_Pmt", "TbDoc_Code_ech",
        "TbDoc_Ech_Onglet1D2C", "TbDoc_TotalDocsRlvPmt", "TbDoc_Total_Ht", "TbDoc_Total_Tva", "TbDoc_Total_ttc",
        "TbDoc_Acpte_verse", "TbDoc_Mtant_paye", "TbDoc_Reste_du", "TbDoc_BL_associes", "TbDoc_Validee",
        "TbDoc_Niv_relance", "TbDoc_Visible", "TbDoc_Archivee", "TbDoc_Total_ligne", "TbDoc_Type_present",
        "TbDoc_Duplicata", "TbDoc_NomIdentifiant", "TbDoc_Avoir", "TbDoc_Destock", "TbDoc_Conditions",
        "TbDoc_Inf_reglt", "TbDoc_Ref_Comt", "TbDoc_Ref_fact", "TbDoc_Ref_liv_lieu", "TbDoc_LivLieuYN",
        "TbDoc_Original", "TbDoc_Date_modif", "TbDoc_Inf_Livraison", "TbDoc_Releve", "TbDoc_Total_page",
        "TbDoc_Type_doc", "TbDoc_Aff_prix", "TbDoc_Contact", "TbDoc_Ccial", "TbDoc_Caisse", "TbDoc_Periodique",
        "TbDoc_Edite", "TbDoc_Ret_garantieYN", "TbDoc_Ret_garantie", "TbDoc_AffMentionTvaYN", "TbDoc_RemisePcFrY_N",
        "TbDoc_RemisePcFrVal", "TbDoc_RemiseVlFrVal", "TbDoc_AjoutGpr", "TbDoc_NomTbTva", "TbDoc_NomTbImp",
        "TbDoc_AvFreType", "TbDoc_SensDC", "TbDoc_PmtPartiel_YN", "TbDoc_PmtTotal_YN", "TbDoc_FraisPort",
        "TbDoc_Tot_Remise", "TbDoc_RetourDoc_YN", "TbDoc_DateTCrea", "TbDoc_TransfFrToBl_YN", "TbDoc_TransfDvToFr_YN",
        "TbDoc_TransfBlToFr_YN", "TbDoc_TransfDocID", "TbDoc_IdNonListeY_N", "TbDoc_IdNonListeRef",
        "TbDoc_IdNonListeBBY_N", "TbDoc_IdNonListeBBRef", "TbDoc_TvaExoDebEnctId", "TbDoc_BaseTvaHt_Ttc",
        "TbDoc_ControleOkY_N", "TbDoc_LivraisonOkY_N", "TbDoc_IdSemaine", "TbDoc_IdNomDoc", "TbDoc_TypeBlocHtId",
        "TbDoc_TypeBlocHtValFix", "TbDoc_TypeBlocHtVarA", "TbDoc_TypeBlocHtVarB", "TbDoc_TypeBlocComHtId",
        "TbDoc_TypeBlocBasId", "TbDoc_ChiffrageB_OkY_N", "TbDoc_Cp", "TbDoc_Ville", "TbDoc_PresentationID",
        "TbDoc_DateRegltIso", "TbDoc_DateRegltStr", "TbDoc_DateRlcIso", "TbDoc_DateRlcStr",
        "TbDoc_DateCreaDcIsoNoUpdt", "TbDoc_DateCreaDcStrNoUpdt", "TbDoc_CodeEtat", "TbDoc_CodeMentionTva",
        "TbDoc_PmtAttente_YN", "TbDoc_RefExt2Tr"});
    return l;
}

const QStringList &ColonnesLignes()
{
    // TbLg_NmIdDoc ties a line to its document: it is the column NumeroNouveauDocument takes the
    // highest used number from. TbLg_NmIdLgDoc is a separate column.
    static const QStringList l = Liste({
        "TbLg_NmIdLgDoc", "TbLg_NmIdDoc", "TbLg_NmIdCltFeur", "TbLg_Libre", "TbLg_Position_LigneP", "TbLg_NmIdPrdt",
        "TbLg_IdPrdtInt", "TbLg_IdPrdtExt", "TbLg_Position_Seq", "TbLg_Position_Serie", "TbLg_Position_TypLgn",
        "TbLg_Position_Odd", "TbLg_Designation", "TbLg_IdUnite", "TbLg_Qte", "TbLg_TxtUnite", "TbLg_Pc_remise",
        "TbLg_RemiseCalcul", "TbLg_PU_HT", "TbLg_PU_TTC", "TbLg_Total_HT", "TbLg_Total_TTC", "TbLg_Total_tva",
        "TbLg_Code_Tva", "TbLg_Code_Imp", "TbLg_StockablePrev1Y_2N", "TbLg_Stockable1Y_2N", "TbLg_IdStyle",
        "TbLg_IdCpta", "TbLg_Visible", "TbLg_Annee", "TbLg_Reliquat", "TbLg_CodeEch", "TbLg_CodePmt",
        "TbLg_TypeTxtDoc", "TbLg_TypeIdDoc", "TbLg_ValStk", "TbLg_Destock", "TbLg_IdModele", "TbLg_Tva_NmTb",
        "TbLg_Imp_NmTb", "TbLg_DateIsoFmt", "TbLg_IdSemaine", "TbLg_IdMois"});
    return l;
}

const QStringList &ColonnesAdresse()
{
    static const QStringList l = Liste({
        "TbAdr_IdLgn", "TbAdr_RefDoc_YN", "TbAdr_Visible_YN", "TbAdr_TypeDoc", "TbAdr_TypeListeAB", "TbAdr_TypeDocId",
        "TbAdr_TypeIdDocX", "TbAdr_Civilite", "TbAdr_Nom", "TbAdr_Adr1", "TbAdr_Adr2", "TbAdr_Adr3", "TbAdr_CP",
        "TbAdr_Ville", "TbAdr_Pays", "TbAdr_Tel", "TbAdr_Fax", "TbAdr_Portable", "TbAdr_Mail", "TbAdr_Site_web",
        "TbAdr_Annee", "TbAdr_TxtB", "TbAdr_TxtC"});
    return l;
}

const QStringList &ColonnesStatTva()
{
    // These names share the header tables' TbDoc_ prefix, but the list is no subset of
    // ColonnesEntete: TbDoc_NmIdDocLn, TbDoc_RefInt and TbDoc_IdTableTva, among others, are not in
    // it. One list cannot stand in for the other.
    static const QStringList l = Liste({
        "TbDoc_NmIdDocLn", "TbDoc_NmIdCltFeur", "TbDoc_NmIdDoss", "TbDoc_RefInt", "TbDoc_Date", "TbDoc_DateIsoFmt",
        "TbDoc_DateAnnee", "TbDoc_DateMois", "TbDoc_Date_Ech", "TbDoc_Date_EchIso", "TbDoc_Date_Doc_Str",
        "TbDoc_Date_Ech_Str", "TbDoc_Total_Ht", "TbDoc_Total_Tva", "TbDoc_Total_ttc", "TbDoc_CodeTable_CodeLigne",
        "TbDoc_Avoir", "TbDoc_NomTbTva", "TbDoc_NomValTaux", "TbDoc_AvFreType", "TbDoc_SensDC", "TbDoc_DateTCrea",
        "TbDoc_TvaExoDebEnctId", "TbDoc_BaseTvaHt_Ttc", "TbDoc_IdSemaine", "TbDoc_DateCreaDcIsoNoUpdt",
        "TbDoc_IdTableTva", "TbDoc_IdLigneTva"});
    return l;
}

const QStringList &ColonnesCommentaire()
{
    static const QStringList l = Liste({
        "TbComt_Id", "TbComt_TypeDocId", "TbComt_TypeRefIntId", "TbComt_TypeTiers", "TbComt_MemoTxt",
        "TbComt_AffichageYN", "TbComt_VisibleYN", "TbComt_MoisCreation", "TbComt_AnneeCreation", "TbComt_EtatLie",
        "TbComt_CodeColor", "TbComt_FichSiteDocs_Lien"});
    return l;
}

// No parentheses are added; the caller's statement supplies them.
QString ListeColonnes(const QStringList &Colonnes) { return Colonnes.join(u" , "_s); }

QString ValeursColonnes(const QStringList &Colonnes, const QHash<QString, QString> &Valeurs)
{
    // With the columns TbAdr_Nom, TbAdr_CP and TbAdr_Ville, and the values ":Nom" for the first
    // and " 75001 " for the second, the result is :Nom , '75001' , ''.
    QStringList l;
    // The loop follows Colonnes, not the hash: a key that is not in the list, such as a misspelt
    // name, is passed over without notice and its column gets ''.
    for (const QString &c : Colonnes) {
        const QString v = Valeurs.value(c);
        // The colon is looked for before trimming, so " :Nom" with a leading space is quoted as
        // ordinary text.
        l << (v.startsWith(u':') ? v : QuotedStr(v.trimmed()));
    }
    return l.join(u" , "_s);
}
