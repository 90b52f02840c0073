/*
 * Turns a request number, a document kind and a party kind into what the request form shows and
 * searches by: labels, tables, SQL condition, captions, panel, tabs and grid columns.
 * PresentationDemande is the entry point and fills one TPresentationDemande in steps through the
 * local helpers. Party words and document names go in first, because the caption builders read
 * them back from the same struct. The request number then indexes the filter table, picks a text
 * case and drives the control lists, so a new number has to be handled in each of those places.
 */
#include "requests/request_form/presentation.h"

#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"
#include "app/core/values/sql_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stores the party word in three casings, singular and plural, so that the caption builders can
// splice it in without changing case. A kind other than the two tested writes nothing, and the
// strings keep the values the struct was constructed with.
void Tiers(TPresentationDemande &p, int IntgIdTbTiers)
{
    if (IntgIdTbTiers == sortes_tiers::Clients) {
        p.STRG_NM_TIERS = u"client"_s;
        p.STRG_NM_TIERS_PL = u"clients"_s;
        p.UP_STRG_NM_TIERS = u"Client"_s;
        p.UP_STRG_NM_TIERS_PL = u"Clients"_s;
        p.UPP_STRG_NM_TIERS = u"CLIENT"_s;
        p.UPP_STRG_NM_TIERS_PL = u"CLIENTS"_s;
        p.IdTbTiers = u"TbCLT"_s;
        p.LibelleRechTiers = u"Rechercher un client"_s;
        p.GbxChxDerniersOnglet = u"Choix clients:"_s;
        p.GbxOngletNomSimple = u"Clients enregistrés:"_s;
        p.TabNom = u"Nom Client"_s;
        p.LblNomSimple = u"Client N°:"_s;
    } else if (IntgIdTbTiers == sortes_tiers::Fournisseurs) {
        p.STRG_NM_TIERS = u"fournisseur"_s;
        p.STRG_NM_TIERS_PL = u"fournisseurs"_s;
        p.UP_STRG_NM_TIERS = u"Fournisseur"_s;
        p.UP_STRG_NM_TIERS_PL = u"Fournisseurs"_s;
        p.UPP_STRG_NM_TIERS = u"FOURNISSEUR"_s;
        p.UPP_STRG_NM_TIERS_PL = u"FOURNISSEURS"_s;
        p.IdTbTiers = u"TbFR"_s;
        p.LibelleRechTiers = u"Rechercher un fournisseur"_s;
        p.GbxChxDerniersOnglet = u"Choix Frns:"_s;
        p.GbxOngletNomSimple = u"Fournisseurs enregistrés:"_s;
        p.TabNom = u"Nom Fournisseur"_s;
        p.LblNomSimple = u"Fournisseur n°:"_s;
    }
}

// Gives the document table and its line table for a kind. The result counts only for filter rows
// marked "*"; an unlisted kind gives two empty names, which such a row passes on as they are.
std::pair<QString, QString> TablesDuType(int TypeDoc)
{
    switch (TypeDoc) {
    case sortes::Facture: return {u"TbFre"_s, u"TbLgFr"_s};
    case sortes::Devis: return {u"TbDev"_s, u"TbLgDev"_s};
    case sortes::BonLivraison: return {u"TbBdl"_s, u"TbLgBdl"_s};
    case sortes::BonCommande: return {u"TbBdc"_s, u"TbLgBdC"_s};
    case sortes::FactureAchat: return {u"TbAchat"_s, u"TbLgAchat"_s};
    default: return {};
    }
}

// The filters of the requests: the tables ("*" those of the request's
// document kind) and the condition every search of the request adds, whole
// ("@" the open company's documents).
struct Filtre {
    // The markers are recognised only when they fill the whole cell: "*" is tested separately for
    // each table column, and "@" cannot be combined with other SQL in a condition. An empty
    // condition stays empty.
    const char *Docs, *Lignes, *Condition;
};
// Not paid, in part or at all; not paid, nothing paid and nothing awaited.
constexpr const char *kAPayer = "TbDoc_PmtTotal_YN = 'N' OR TbDoc_PmtPartiel_YN = 'Y'";
// Stricter than kAPayer: an invoice with a partial payment satisfies kAPayer but fails here, and
// so does one with a payment awaited.
constexpr const char *kRienPaye = "TbDoc_PmtTotal_YN = 'N' AND TbDoc_PmtPartiel_YN = 'N' AND TbDoc_PmtAttente_YN = 'N'";
// Indexed directly by request number, so the order of the rows is the meaning: row 0 serves
// request 0 and row 27 the last one. Inserting or moving a row shifts every request after it onto
// another's tables and condition.
const Filtre kFiltres[28] = {
    {"TbFre", "TbLgFr", kAPayer},
    {"TbFre", "TbLgFr", kAPayer},
    {"*", "*", ""},
    {"*", "*", "@"},
    {"*", "*", "TbDoc_Validee = 'N'"},
    {"*", "*", "@"},
    {"TbBdl", "TbLgBdl", "TbDoc_TransfBlToFr_YN = 'N'"},
    {"TbFre", "TbLgFr", "TbDoc_TransfFrToBl_YN = 'N'"},
    {"TbDev", "TbLgDev", "TbDoc_TransfDvToFr_YN = 'N'"},
    {"*", "*", "@"},
    {"*", "*", "TbDoc_Validee = 'N'"},
    {"TbFre", "TbLgFr", "(TbDoc_PmtTotal_YN = 'Y' OR TbDoc_PmtPartiel_YN = 'Y') AND TbDoc_PmtAttente_YN = 'N'"},
    {"*", "*", "TbDoc_Validee = 'Y'"},
    {"TbAchat", "TbLgAchat", kRienPaye},
    {"TbAchat", "TbLgAchat",
     "((TbDoc_PmtTotal_YN = 'N' AND TbDoc_PmtAttente_YN = 'Y') OR (TbDoc_PmtTotal_YN = 'N' and "
     "TbDoc_PmtAttente_YN = 'N'))"},
    {"TbAchat", "TbLgAchat", kRienPaye},
    {"TbFre", "TbLgFr", kRienPaye},
    {"TbFre", "TbLgFr", "TbDoc_PmtTotal_YN = 'N'"},
    {"TbAchat", "TbLgAchat", ""},
    {"*", "*", ""},
    {"TbAchat", "TbLgAchat", kRienPaye},
    {"TbAchat", "TbLgAchat", "(TbDoc_PmtTotal_YN = 'Y'OR TbDoc_PmtAttente_YN = 'Y')"},
    {"TbAchat", "TbLgAchat", "@"},
    {"TbFre", "TbLgFr", "@"},
    {"TbFre", "TbLgFr", "(TbDoc_PmtPartiel_YN = 'N' AND TbDoc_PmtTotal_YN = 'N'AND TbDoc_PmtAttente_YN = 'Y')"},
    {"TbAchat", "TbLgAchat", "(TbDoc_PmtTotal_YN = 'N'AND TbDoc_PmtAttente_YN = 'Y')"},
    {"TbReappro", "TbLgReappro", ""},
    {"TbAchat", "TbLgAchat", ""},
};

// The window caption, heading and button of a request on one document at a
// time (0 to 12); false for another request.
bool TextesDocument(TPresentationDemande &p, int TypeDde, const QString &TypeSousDde, QString &c, QString &e,
                    QString &v)
{
    // A reference into p, so the names must already be filled in when this runs.
    const TNomsDoc &n = p.Noms;
    switch (TypeDde) {
    case 0:
        c = u"Paiements "_s + p.UP_STRG_NM_TIERS_PL;
        e = u"Paiements "_s + p.STRG_NM_TIERS_PL + u" - Recherche de "_s + n.StrNmDocSeulPlr + u" non payées"_s;
        // The subtype changes only the button. "CHQ" gives the cheque wording, an empty subtype or
        // "HCHQ" the general payment wording, and another value leaves v empty, which Captions
        // then copies to the button.
        if (TypeSousDde == u"CHQ"_s)
            v = u"Enregistrer un chèque"_s;
        else if (TypeSousDde.isEmpty() || TypeSousDde == u"HCHQ"_s)
            v = u"Enregistrer un paiement"_s;
        break;
    case 1:
        c = u"Relance "_s + p.UP_STRG_NM_TIERS_PL;
        e = u"Edition Relances "_s + p.STRG_NM_TIERS_PL + n.StrRechercheDocsNonPayes;
        v = u"Editer la ou les relance(s)"_s;
        break;
    case 2:
        c = u"Réedition de "_s + n.StrNmDocSeulPlr;
        e = u"Réedition "_s + n.DStrDocNmArtPlr;
        // Request 2 offers two actions, so it also sets the first choice (send by mail) next to
        // the main button (reprint). This goes straight into p, as the out parameters carry only
        // caption, heading and button.
        p.PremierChoix = u"Envoyer "_s + n.CStrNmDocSeulSng + u" par mail"_s;
        v = u"Réediter "_s + n.CStrNmDocSeulSng;
        break;
    case 3:
        c = u"Modification "_s + n.D2StrDocNmArtSng + u"."_s;
        e = u"Modifier "_s + n.Str2DocNmArtSng;
        v = u"Modifier "_s + n.CStrNmDocSeulSng;
        break;
    case 4:
        c = u"Validation de documents"_s;
        e = u"Validation de document - Sélection du document à valider"_s;
        v = u"Valider ce document"_s;
        break;
    case 5:
        c = n.NvStrNmDocSeulSng + u" - Copie Sur ..."_s;
        e = u"Copie Sur... - Création d'un nouveau document sur la base d'un autre."_s;
        v = u"Créer "_s + n.Str2DocNmArtSng + u" en copiant sur [sélection]"_s;
        break;
    case 6:
        c = u"Création d'une Facture à partir d'un Bon de livraison"_s;
        e = u"Création automatique d'une Facture à partir d'un B.L - Sélection du B.L."_s;
        v = u"Créer automatiquement la Facture."_s;
        break;
    case 7:
        c = u"Création Bon de Livraison à partir d'une Facture"_s;
        e = u"Création automatique d'un B.L. à partir d'une Facture - Sélection de la Facture"_s;
        v = u"Créer automatiquement le B.L."_s;
        break;
    case 8:
        c = u"Création d'une Facture à partir d'un Devis"_s;
        e = u"Création automatique d'une Facture à partir d'un Devis - Sélection du Devis."_s;
        v = u"Créer automatiquement la Facture."_s;
        break;
    case 9:
        c = u"Envoyer "_s + n.Str2DocNmArtSng + u" par mail."_s;
        e = u"Envoi "_s + n.D2StrDocNmArtSng + u" - Sélection "_s + n.DStrDocNmArtSng + u" à envoyer"_s;
        v = u"Envoyer "_s + n.CStrNmDocSeulSng + u" par mail"_s;
        break;
    case 10:
        c = u"Supprimer "_s + n.Str2DocNmArtSng + u"."_s;
        e = u"Supprimer "_s + n.Str2DocNmArtSng + u" - Sélection "_s + n.DStrDocNmArtSng + u" à supprimer"_s;
        v = u"Supprimer "_s + n.CStrNmDocSeulSng + u"."_s;
        break;
    case 11:
        c = u"Annulation d'un paiement"_s;
        e = u"Annulation d'un paiement - Liste des factures payées"_s;
        v = u"Annuler ce paiement"_s;
        break;
    case 12:
        c = u"Annulation validation"_s;
        e = u"Annulation d'une validation - Choix d'un document validé."_s;
        v = u"Annuler la validation"_s;
        break;
    // Returns with c, e and v untouched, which lets the caller try TextesLots with the same
    // strings.
    default: return false;
    }
    return true;
}

// The same for the batch runs, books and supplier requests (13 to 27).
bool TextesLots(TPresentationDemande &p, int TypeDde, QString &c, QString &e, QString &v)
{
    // Requests 13, 14, 15, 18 to 22 and 25 to 27 use fixed wording and ignore the party kind.
    // Requests 16, 17, 23 and 24 splice in the party words: for clients, 16 is captioned "Edition
    // de Traite(s) / Client(s).".
    switch (TypeDde) {
    // Both numbers share these texts, and their kFiltres rows are identical too, so a change to
    // one usually concerns the other.
    case 13:
    case 20:
        c = u"Paiements fournisseurs"_s;
        e = u"Edition Paiements fournisseurs - Recherche de factures non payées"_s;
        v = u"Editer le ou les paiement(s)"_s;
        break;
    case 14:
        c = u"Validation paiement - Fournisseur(s)"_s;
        e = u"Validation paiement fournisseur - Recherche de factures non validées"_s;
        v = u"Valider la ou les facture(s)"_s;
        break;
    case 15:
        c = u"Edition de Traite(s) / Fournisseur(s)."_s;
        e = u"Edition Traite(s) fournisseurs - Recherche de factures non payées"_s;
        v = u"Editer la ou les traites(s)"_s;
        break;
    case 16:
        c = u"Edition de Traite(s) / "_s + p.UP_STRG_NM_TIERS + u"(s)."_s;
        e = u"Edition Traite(s) "_s + p.STRG_NM_TIERS_PL + u" - Recherche de factures non payées"_s;
        v = u"Editer la ou les traite(s)"_s;
        break;
    case 17:
        c = u"Edition de relevé de factures - "_s + p.UP_STRG_NM_TIERS + u"(s)"_s;
        e = u"Edition Relevé "_s + p.UP_STRG_NM_TIERS + u" - Recherche de factures non payées"_s;
        v = u"Editer le ou les relevé(s)"_s;
        break;
    case 18:
        c = u"Edition du livre des dépenses."_s;
        e = u"Edition du livre des dépenses  - Sélection de la période [Factures achats - Date du ... Au ...]"_s;
        v = u"Editer sur la période choisie"_s;
        break;
    case 19:
        c = u"Edition du livre des recettes."_s;
        e = u"Edition du livre des recettes  - Sélection de la période [Factures ventes - Date du ... Au ...]"_s;
        v = u"Editer sur la période choisie"_s;
        break;
    case 21:
        // Same window caption as requests 13 and 20; only the heading and button tell the
        // cancellation apart from the payment run.
        c = u"Paiements fournisseurs"_s;
        e = u"Annulation Paiements fournisseurs - Recherche de factures payées"_s;
        v = u"Annuler le ou les paiement(s)"_s;
        break;
    case 22:
        c = u"Edition de relevé Fournisseur(s)"_s;
        e = u"Edition relevé fournisseurs - Recherche de factures."_s;
        v = u"Editer le ou les relevé(s)"_s;
        break;
    case 23:
        c = u"Edition de relevé "_s + p.UP_STRG_NM_TIERS + u"(s)"_s;
        e = u"Edition relevé "_s + p.STRG_NM_TIERS_PL + u" - Recherche de factures."_s;
        v = u"Editer le ou les relevé(s)"_s;
        break;
    case 24:
        c = u"Annulation Traite "_s + p.UP_STRG_NM_TIERS;
        e = u"Annulation traite "_s + p.STRG_NM_TIERS + u" - Liste des factures payées"_s;
        v = u"Annuler la ou les traite(s)"_s;
        break;
    case 25:
        c = u"Annulation Traite Fournisseur"_s;
        e = u"Annulation traite fournisseur - Recherche de factures payées"_s;
        v = u"Annuler la ou les traite(s)"_s;
        break;
    case 26:
        c = u"Modification - Suppression Réapprovisionnement [BL Fournisseur]"_s;
        e = u"Modification - Suppression > Réapprovisionnement [BL Fournisseur]"_s;
        // As in request 2, there are two actions: the first choice deletes, while the main button
        // modifies. Request 27 follows the same split.
        p.PremierChoix = u"Supprimer le réapprovisonnement [BL]"_s;
        v = u"Modifier le réapprovisonnement [BL]"_s;
        break;
    case 27:
        c = u"Modification - Suppression Achats [Factures Fournisseurs]"_s;
        e = u"Modification - Suppression > Achats [Factures Fournisseurs]"_s;
        p.PremierChoix = u"Supprimer Achats [Factures Fournisseurs]"_s;
        v = u"Modifier Achats [Factures Fournisseurs]"_s;
        break;
    default: return false;
    }
    return true;
}

// Collects the three texts in locals and writes them to p only once a builder has recognised the
// request. The first choice is the exception, since the builders set it on p themselves.
void Captions(TPresentationDemande &p, int TypeDde, const QString &TypeSousDde)
{
    QString c, e, v;
    // The second builder runs only when the first returns false. If neither knows the number,
    // caption, heading and button keep their earlier values.
    if (!TextesDocument(p, TypeDde, TypeSousDde, c, e, v) && !TextesLots(p, TypeDde, c, e, v))
        return;
    p.Caption = c;
    const bool fournisseurs = TypeDde == demandes::AnnulationPaiementFrn || TypeDde == demandes::AnnulationTraitesFrn;
    // The heading is indented with leading spaces, seven for the two supplier cancellations and
    // five for the other requests.
    p.Entete = (fournisseurs ? u"       "_s : u"     "_s) + e;
    p.LibelleValider = v;
}

bool Parmi(int v, std::initializer_list<int> l)
{
    for (int x : l)
        if (x == v)
            return true;
    return false;
}

// Derives the controls from the request number d alone; neither party nor document kind plays a
// part. The lists overlap but are independent, so a number has to be added to each one that
// concerns it. A number missing from the panel or tab lists keeps the struct's initial value
// there.
void Controles(TPresentationDemande &p, int d)
{
    using P = TPanneauSelection;
    if (Parmi(d, {1, 13, 14, 17, 20, 22, 23}))
        p.Panneau = P::Ligne1;
    else if (Parmi(d, {15, 16}))
        p.Panneau = P::Lignes2;
    else if (Parmi(d, {18, 19}))
        p.Panneau = P::Resultat;
    // Having a selection column does not imply multiple selection: requests 9 and 24 appear here
    // but not in the next list, so they get the column without multi-selection.
    p.ColonneSelection = Parmi(d, {1, 9, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25});
    p.MultiSelection = Parmi(d, {1, 13, 14, 15, 16, 17, 20, 21, 22, 23, 25});
    // True for 0, 2 to 10 and 27. Request 1 is left out of the range on purpose of the test, as
    // are 11 and 12.
    p.RecherchePar = d == 0 || (d >= 2 && d <= 10) || d == 27;
    // These are the selection-column requests without 9, which keeps the initial tabs.
    if (Parmi(d, {1, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25}))
        p.Onglets = TOngletsDemande::NomDates;
    else if (Parmi(d, {18, 19}))
        p.Onglets = TOngletsDemande::Dates;
    // The due date is the basis exactly where "Nom + dates" is the only tab.
    p.BaseEcheance = p.Onglets == TOngletsDemande::NomDates;

    // Position matters here: amounts go in slot 0 and the due date in slot 1, except for request
    // 1, which fills four slots. Requests 2, 22, 23, 26 and 27 match no branch and leave the
    // columns as constructed.
    auto &c = p.Disp;
    const QString reste = u"Reste à payer"_s, ech = u"Date Ech."_s;
    p.ColonneEtat = d != 1 && d != 26 && d != 27;
    if (d == 0) {
        c[0] = {u"Montant Du"_s, true};
    } else if (d == 1) {
        // Assigns the whole set at once, whereas the other branches replace a single slot and
        // leave its neighbours alone.
        c = {{{reste, true}, {ech, true}, {u"Niv. Rlc. Actuel"_s, true}, {u"Date Dern. Rlc."_s, true}}};
    } else if (d == 3 || d == 18 || d == 19) {
        c[0] = {u"Payé"_s, false};
    } else if (Parmi(d, {4, 5, 6, 7, 8, 9, 10, 12})) {
        c[0] = {reste, false};
    } else if (d == 11 || d == 24) {
        c[0] = {reste, true};
    } else if (Parmi(d, {13, 14, 15, 16, 20, 21, 25})) {
        c[1] = {ech, true};
    } else if (d == 17) {
        // Same column and slot as the branch above, but with the flag off, which is why request 17
        // is kept out of that list.
        c[1] = {ech, false};
    }
}

} // namespace

// Builds a fresh struct on each call. The order matters: Tiers and NomsDocument must precede
// Captions, which reads their strings.
TPresentationDemande PresentationDemande(TTypeDemande TypeDde, TSorteDoc TypeDoc, TTypeTiers IntgIdTbTiers,
                                         const QString &TypeSousDde, int Nommage, const QString &IdDossier)
{
    TPresentationDemande p;
    Tiers(p, IntgIdTbTiers);
    p.Noms = NomsDocument(TypeDoc, Nommage);
    // Guards the array access below, so these bounds have to stay in step with the 28 rows of
    // kFiltres. Outside them the caller gets only the party words and document names, with no
    // tables, condition or captions set here.
    if (TypeDde < demandes::Paiement || TypeDde > demandes::Derniere)
        return p;
    const Filtre &f = kFiltres[TypeDde];
    const auto [docs, lignes] = TablesDuType(TypeDoc);
    // With a quote as document kind, request 2 ("*") searches TbDev and TbLgDev, while request 0
    // searches TbFre and TbLgFr whatever kind was passed.
    p.IdTbDocs = qstrcmp(f.Docs, "*") == 0 ? docs : QString::fromUtf8(f.Docs);
    p.IdTbLngDocs = qstrcmp(f.Lignes, "*") == 0 ? lignes : QString::fromUtf8(f.Lignes);
    // The company id is known only at run time, hence the marker in the constant table. For a
    // plain id such as D1, the condition reads TbDoc_NmIdDoss = 'D1'. Rows without the marker do
    // not restrict by company here.
    p.Condition = qstrcmp(f.Condition, "@") == 0 ? u"TbDoc_NmIdDoss = "_s + QuotedStr(IdDossier)
                                                 : QString::fromUtf8(f.Condition);
    Captions(p, TypeDde, TypeSousDde);
    Controles(p, TypeDde);
    return p;
}
