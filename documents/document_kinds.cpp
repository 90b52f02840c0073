/*
 * Holds the fixed tables that describe document kinds and their French captions, and answers
 * lookups on them. DocumentKind finds the row of a kind; TitreIntegre and LibellesTiers start from
 * that row, while LibellesDocument switches on the kind itself. Customer and invoice wordings are
 * row positions in two further tables, so the order of those rows is part of the data. The tables
 * are built on first use and not changed afterwards, and a kind or wording without an entry comes
 * back as nullptr, nullopt or an empty string.
 */
#include "documents/document_kinds.h"

#include "app/core/values/document_kind.h"

#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the row of a kind that has a visible number, deriving its setting names from the kind's
// number: for a kind numbered 3, the prefix is found under Doss_AvantId3B or TbDoss_AvantId3B and
// the title index under Doss_IdDossNmDoc3. A changed enum value would therefore point the row at
// other settings.
TDocumentKind Numbered(TSorteDoc kind, const QString &code, const QString &header, const QString &lines,
                       const QString &party, TTypeTiers partyKind, const QString &plain, QStringList titles)
{
    const QString d = QString::number(kind);
    // The values fill TDocumentKind by position, so they must follow the order of its fields; two
    // swapped QString values would still compile. Credit notes get an empty start column.
    return {kind,
            code,
            header,
            lines,
            party,
            partyKind,
            kind == sortes::Avoir ? QString() : u"TbDoss_IdDmrDoc"_s + d,
            u"Doss_AvantId"_s + d + u"B"_s,
            u"TbDoss_AvantId"_s + d + u"B"_s,
            u"Doss_ApresId"_s + d + u"B"_s,
            u"TbDoss_ApresId"_s + d + u"C"_s,
            u"Doss_ChoixLstPersNomDoc"_s + d,
            u"Doss_IdDossNmDoc"_s + d,
            plain,
            std::move(titles)};
}

const std::vector<TDocumentKind> &Kinds()
{
    // A local static, built on the first call and left unchanged, so the pointers DocumentKind
    // hands out stay valid. Title positions are the indexes that TitreIntegre receives: a title
    // inserted in the middle would shift the meaning of the later ones. The last two rows skip
    // Numbered: they have the start column "-1", no setting names and no titles.
    static const std::vector<TDocumentKind> kinds = {
        Numbered(sortes::Facture, u"FR"_s, u"TbFre"_s, u"TbLgFr"_s, u"TbCLT"_s, sortes_tiers::Clients, u"Facture"_s,
                 {u"FACTURE"_s, u"Facture Pro-Forma"_s, u"Quittance de loyer"_s, u"QUITTANCE"_s,
                  u"Quittance de prime"_s, u"Appel de cotisation"_s, u"Relevé de cotisation"_s,
                  u"Avis de cotisation"_s, u"Note de Débit"_s, u"Note d'honoraires"_s,
                  u"Appel de fonds"_s, u"Loyer"_s, u"Collecte de fonds"_s, u"Note de Frais"_s,
                  u"Quittance"_s, u"Honoraires"_s}),
        // Credit notes live in the invoice tables.
        Numbered(sortes::Avoir, u"AV"_s, QString(), QString(), u"TbCLT"_s, sortes_tiers::Clients, u"Avoir"_s,
                 {u"AVOIR"_s, u"Note de Crédit"_s}),
        Numbered(sortes::Devis, u"DV"_s, u"TbDev"_s, u"TbLgDev"_s, u"TbCLT"_s, sortes_tiers::Clients, u"Devis"_s,
                 {u"DEVIS"_s, u"TARIF"_s, u"Offre de prix"_s, u"Remise de prix"_s,
                  u"Proposition de prix"_s, u"Proposition - Tarifs"_s}),
        Numbered(sortes::BonLivraison, u"BL"_s, u"TbBdl"_s, u"TbLgBdl"_s, u"TbCLT"_s, sortes_tiers::Clients,
                 u"Bon de livraison"_s,
                 {u"BON DE LIVRAISON"_s, u"Bordereau de Livraison"_s, u"Bordereau d’expédition"_s,
                  u"Avis d’expédition"_s, u"Avis de réalisation"_s, u"A.R.C."_s}),
        Numbered(sortes::BonCommande, u"BC"_s, u"TbBdC"_s, u"TbLgBdC"_s, u"TbFR"_s, sortes_tiers::Fournisseurs,
                 u"Bon de commande"_s,
                 {u"BON DE COMMANDE"_s, u"COMMANDE"_s, u"DEMANDE DE PRIX"_s, u"DEMANDE DE TARIFS"_s,
                  u"Demande de devis"_s, u"Préparation de commande"_s}),
        {sortes::Reappro, u"BF"_s, u"TbReappro"_s, u"TbLgReappro"_s, u"TbFR"_s, sortes_tiers::Fournisseurs, u"-1"_s,
         {}, {}, {}, {}, {}, {}, {}, {}},
        {sortes::FactureAchat, u"AC"_s, u"TbAchat"_s, u"TbLgAchat"_s, u"TbFR"_s, sortes_tiers::Fournisseurs, u"-1"_s,
         {}, {}, {}, {}, {}, {}, {}, {}},
    };
    return kinds;
}

// One customer wording as pointers to string literals, which live as long as the program;
// LibellesTiers turns them into QString.
struct TiersRow {
    const char16_t *Nom, *Choisir, *Creer, *Rechercher, *Numero;
    // True when the noun takes the forms used before a vowel, as adhérent does: nouvel, L', Cet.
    bool Voyelle;
};

// The position of a row is the customer wording number, so rows may be added at the end but not
// reordered.
const std::array<TiersRow, 5> &TiersRows()
{
    static const std::array<TiersRow, 5> rows = {{
        {u"client", u"Choisir un client", u"Créer un nouveau Client.", u" Rechercher un client.", u"Client N°: ", false},
        {u"locataire", u"Choisir un locataire", u"Créer un nouveau Locataire.", u" Rechercher un locataire.",
         u"Locataire N°: ", false},
        {u"membre", u"Choisir un membre", u"Créer un nouveau Membre.", u" Rechercher un membre.", u"Membre N°: ", false},
        {u"adhérent", u"Choisir un adhérent", u"Créer un nouvel Adhérent.", u" Rechercher un adhérent.",
         u"Adhérent N°: ", true},
        {u"sociétaire", u"Choisir un sociétaire", u"Créer un nouveau Sociétaire.", u" Rechercher un sociétaire.",
         u"Sociétaire N°: ", false},
    }};
    return rows;
}

// One invoice wording; Bande is the bare heading, to which LibellesDocument adds the leading
// spaces and the action.
struct FactureRow {
    const char16_t *Fenetre, *Numero, *Modele, *Date, *Bande;
    // Chooses between CRÉATION and CREATION in the creation band; set for wording 0 alone.
    bool Accent;
};

// Rows are in the order of the invoice titles in Kinds. Wordings 3 and 14 hold the same texts, yet
// both rows are needed: without the second, wording 15 would fall outside the table.
const std::array<FactureRow, 16> &FactureRows()
{
    static const std::array<FactureRow, 16> rows = {{
        {u"Création / Modification d'une facture.", u"Facture N°: ", u"Modèle de facture ", u"Date de la facture",
         u"FACTURE", true},
        {u"Création / Modification d'une facture Pro-Forma.", u"Facture N°: ", u"Modèle de facture ",
         u"Date de la facture", u"FACTURE PRO-FORMA", false},
        {u"Création / Modification d'une quittance de loyer.", u"Quittance N°: ", u"Modèle de Quittance ",
         u"Date de la quittance", u"QUITTANCE DE LOYER", false},
        {u"Création / Modification d'une quittance.", u"Quittance N°: ", u"Modèle de quittance ",
         u"Date de la quittance", u"QUITTANCE", false},
        {u"Création / Modification d'une quittance de prime.", u"Quittance N°: ", u"Modèle de quittance ",
         u"Date de la quittance", u"QUITTANCE DE PRIME", false},
        {u"Création / Modification d'un appel de cotisation.", u"Appel N°: ", u"Modèle d'appel ",
         u"Date de l'appel", u"APPEL DE COTISATION", false},
        {u"Création / Modification d'un relevé de cotisation.", u"Relevé N°: ", u"Modèle de relevé ",
         u"Date du relevé", u"RELEVE DE COTISATION", false},
        {u"Création / Modification d'un avis de cotisation.", u"Avis N°: ", u"Modèle d'avis ", u"Date de l'avis",
         u"AVIS DE COTISATION", false},
        {u"Création / Modification d'une note de débit.", u"Note N°: ", u"Modèle de note ",
         u"Date de la note de débit", u"NOTE DE DEBIT", false},
        {u"Création / Modification d'une note d'honoraire.", u"Note N°: ", u"Modèle de note ", u"Date de la note",
         u"NOTE D'HONORAIRE", false},
        {u"Création / Modification d'un appel de fonds.", u"Appel N°: ", u"Modèle d'appel ", u"Date de l'appel",
         u"APPEL DE FONDS", false},
        {u"Création / Modification d'un loyer.", u"Loyer N°: ", u"Modèle de loyer ", u"Date du loyer", u"LOYER",
         false},
        {u"Création / Modification d'une collecte de fonds.", u"Collecte N°: ", u"Modèle de collecte ",
         u"Date de la collecte", u"COLLECTE DE FONDS", false},
        {u"Création / Modification d'une note de frais.", u"Note de frais N°: ", u"Modèle de note de frais ",
         u"Date de la note", u"NOTE DE FRAIS", false},
        {u"Création / Modification d'une quittance.", u"Quittance N°: ", u"Modèle de quittance ",
         u"Date de la quittance", u"QUITTANCE", false},
        {u"Création / Modification d'honoraires.", u"Honoraire N°: ", u"Modèle d'honoraire ",
         u"Date de l'honoraire", u"HONORAIRE", false},
    }};
    return rows;
}

} // namespace

// A linear search through the table; the pointer returned refers to the shared static row and must
// not be deleted.
const TDocumentKind *DocumentKind(TSorteDoc Kind)
{
    for (const TDocumentKind &k : Kinds())
        if (k.Kind == Kind)
            return &k;
    return nullptr;
}

QString TitreIntegre(TSorteDoc Kind, const QString &Index)
{
    const TDocumentKind *k = DocumentKind(Kind);
    // Leaves before the index is read, so a kind without titles yields an empty string even for an
    // index that is not a number.
    if (!k || k->Titles.isEmpty())
        return {};
    bool number = false;
    // For a quote, " 2 " gives the title "Offre de prix", an empty or non-numeric text gives
    // "Devis", and "9" gives an empty string because there are six titles.
    const int i = Index.trimmed().toInt(&number);
    if (!number)
        return k->PlainNoun;
    // Negative indexes are refused here as well, since QStringList::at requires a valid position.
    return i >= 0 && i < k->Titles.size() ? k->Titles.at(i) : QString();
}

std::optional<TLibellesTiers> LibellesTiers(TSorteDoc Kind, int IdNommageTiers)
{
    const TDocumentKind *k = DocumentKind(Kind);
    if (!k)
        return std::nullopt;
    // Supplier kinds are settled before the wording is looked at, so the value of IdNommageTiers
    // does not matter for them. A purchase order differs from the other two only in its Choisir
    // caption.
    if (k->PartyKind == sortes_tiers::Fournisseurs)
        return TLibellesTiers{u"fournisseur"_s,
                              Kind == sortes::BonCommande ? u"Choisir un fournisseur [liste]"_s
                                                          : u"Choisir un fournisseur"_s,
                              u"Créer un nouveau Fournisseur."_s,
                              u" Rechercher un fournisseur."_s,
                              u"Fournisseur N°: "_s,
                              u"d'un nouveau "_s,
                              u"ce nouveau "_s,
                              u"Le "_s,
                              u"Ce "_s};
    // Checked before indexing, since operator[] of std::array does not refuse a bad position.
    if (IdNommageTiers < 0 || IdNommageTiers >= static_cast<int>(TiersRows().size()))
        return std::nullopt;
    const TiersRow &r = TiersRows()[IdNommageTiers];
    // Wording 3 (adhérent) gives "d'un nouvel ", "ce nouvel ", "L' " and "Cet "; the others give
    // the forms with nouveau, Le and Ce. The trailing spaces belong to the texts.
    return TLibellesTiers{QString::fromUtf16(r.Nom),
                          QString::fromUtf16(r.Choisir),
                          QString::fromUtf16(r.Creer),
                          QString::fromUtf16(r.Rechercher),
                          QString::fromUtf16(r.Numero),
                          r.Voyelle ? u"d'un nouvel "_s : u"d'un nouveau "_s,
                          r.Voyelle ? u"ce nouvel "_s : u"ce nouveau "_s,
                          r.Voyelle ? u"L' "_s : u"Le "_s,
                          r.Voyelle ? u"Cet "_s : u"Ce "_s};
}

std::optional<TLibellesDocument> LibellesDocument(TSorteDoc Kind, int IdNommageAffNomDoc)
{
    // Only invoices look at the wording. Credit notes have a row in Kinds but no case here, so
    // they end in the default with nullopt.
    switch (Kind) {
    case sortes::Facture: {
        if (IdNommageAffNomDoc < 0 || IdNommageAffNomDoc >= static_cast<int>(FactureRows().size()))
            return std::nullopt;
        const FactureRow &r = FactureRows()[IdNommageAffNomDoc];
        // Wording 5 becomes "  APPEL DE COTISATION - CREATION" and "  APPEL DE COTISATION -
        // MODIFICATION"; the text that opens a refusal stays the same for the sixteen wordings.
        const QString bande = u"  "_s + QString::fromUtf16(r.Bande);
        return TLibellesDocument{QString::fromUtf16(r.Fenetre),
                                 QString::fromUtf16(r.Numero),
                                 QString::fromUtf16(r.Modele),
                                 QString::fromUtf16(r.Date),
                                 bande + (r.Accent ? u" - CRÉATION"_s : u" - CREATION"_s),
                                 bande + u" - MODIFICATION"_s,
                                 u"Modification d'une Facture."_s};
    }
    case sortes::Devis:
        return TLibellesDocument{u"Création / Modification d'un devis."_s, u"Devis N°: "_s, u"Modèle de devis "_s,
                                 u"Date du devis"_s, u"  DEVIS - CREATION"_s, u"  DEVIS - MODIFICATION"_s,
                                 u"Modification d'un Devis."_s};
    case sortes::BonLivraison:
        return TLibellesDocument{u"Création / Modification d'un bon de livraison."_s, u"Bon de Livraison N°: "_s,
                                 u"Modèle de bon de livraison "_s, u"Date du bon de livraison"_s,
                                 u"  BON DE LIVRAISON - CREATION"_s, u"  BON DE LIVRAISON - MODIFICATION"_s,
                                 u"Modification d'un Bon de Livraison."_s};
    case sortes::BonCommande:
        return TLibellesDocument{u"Création / Modification d'un bon de commande."_s, u"Bon de commande N°: "_s,
                                 u"Modèle de commande "_s, u"Date du bon de commande"_s,
                                 u"  BON DE COMMANDE [pour achat] - CREATION"_s,
                                 u"  BON DE COMMANDE [pour achat] - MODIFICATION"_s,
                                 u"Modification d'un Bon de Commande."_s};
    case sortes::Reappro:
        return TLibellesDocument{u"Création / Modification d'un bon de livraison Fournisseur."_s,
                                 u"Bon de livraison N°: "_s, u"Modèle de bon de livraison "_s,
                                 u"Date du bon de livraison"_s,
                                 u"  Saisie BL Fournisseur [Réapprovisionnement] - Création"_s,
                                 u"  Saisie BL Fournisseur [Réapprovisionnement] - Modification"_s,
                                 u"Modification d'un Bon de Livraison."_s};
    case sortes::FactureAchat:
        return TLibellesDocument{u"Saisie: Factures, Avoir Fournisseurs."_s, u"Pièce N°:"_s,
                                 u"Références de la facture"_s, u"Date de la facture fournisseur :"_s,
                                 u"  Enregistrement Achat: Factures, Avoirs Fournisseurs"_s,
                                 u"  Modification: Factures, Avoirs Fournisseurs"_s,
                                 u"Modification d'une Facture."_s};
    default:
        return std::nullopt;
    }
}
