#include "app/principal/wordings.h"

#include <array>

#include "app/core/values/document_kind.h"

namespace {

// One control and its caption for each code, in code order.
template <size_t N>
struct Row {
    const char *Control;
    std::array<const char *, N> Texts;
};

const std::array<Row<5>, 14> kTiers{{
    {"BtnLanctClientsBarreOuv", {"CLIENTS", "LOCATAIRES", "MEMBRES", "ADHERENTS", "SOCIETAIRES"}},
    {"NouveauClient1",
     {"Nouveau Client", "Nouveau Locataire", "Nouveau Membre", "Nouvel Adhérent",
      "Nouveau Sociétaire"}},
    {"Clients1", {"Clients", "Locataires", "Membres", "Adhérents", "Sociétaires"}},
    {"NxFlipPanelClientHaut", {"CLIENTS", "LOCATAIRES", "MEMBRES", "ADHERENTS", "SOCIETAIRES"}},
    {"NxFlipPanelClientSaisie",
     {"CLIENTS - SAISIES", "LOCATAIRES - SAISIES", "MEMBRES - SAISIES", "ADHERENTS - SAISIES",
      "SOCIETAIRES - SAISIES"}},
    {"Mn2_6ClientEditerTraite",
     {"Traite Client", "Traite Locataire", "Traite Membre", "Traite Adhérent", "Traite Sociétaire"}},
    {"Mn6_7XX",
     {"Traite Client", "Traite Locataire", "Traite Membre", "Traite Adhérent", "Traite Sociétaire"}},
    {"traiteClients11",
     {"Traite Clients", "Traite Locataires", "Traite Membres", "Traite Adhhérents",
      "Traite Sociétaires"}},
    {"Mn6_4VtesSaisieRegltClient",
     {"Saisir règlement client", "Saisir règlement locataire", "Saisir règlement membre",
      "Saisir règlement adhérent", "Saisir règlement sociétaire"}},
    {"Mn6_5VtesAnnulerRegltClient",
     {"Annuler règlement client", "Annuler règlement locataire", "Annuler règlement membre",
      "Annuler règlement adhérent", "Annuler règlement sociétaire"}},
    {"Mn6_6CltsRelancerClient",
     {"Relancer un client", "Relancer un locataire", "Relancer un membre", "Relancer un adhérent",
      "Relancer un sociétaire"}},
    {"Documentsclients1",
     {"Documents clients", "Documents locataires", "Documents membres", "Documents adhérents",
      "Documents sociétaires"}},
    {"Mn7_5EditionListeClients",
     {"Liste des clients", "Liste des locataires", "Liste des membres", "Liste des adhérents",
      "Liste des sociétaires"}},
    {"LnkClientAutreRelancer",
     {"Relancer les clients", "Relancer les locataires", "Relancer les membres",
      "Relancer les adhérents", "Relancer les sociétaires"}},
}};

const std::array<const char *, 5> kDocControls{"Pres2BtnPpalFacture", "QBtnA", "NxHeaderPanel1",
                                               "NxFlipPanel1", "LnkFreNouvelle"};

// Per code, the captions of kDocControls.
const std::array<std::array<const char *, 5>, 16> kDocs{{
    {"FACTURE", "Nouvelle Facture", "Factures", "FACTURES - AVOIRS", "Nouvelle"},
    {"Facture Pro-Forma", "Nouvelle Facture Pro-Forma", "Factures Pro-Forma", "FACTURES - AVOIRS",
     "Nouvelle"},
    {"Quittance de loyer", "Nouvelle Quittance de loyer", "Quittances de loyer", "QUITTANCE",
     "Nouvelle quittance"},
    {"QUITTANCE", "Nouvelle Quittance", "Quittances", "QUITTANCE", "Nouvelle quittance"},
    {"Quittance de prime", "Nouvelle Quittance de prime", "Quittances de prime",
     "QUITTANCE DE PRIME", "Nouvelle"},
    {"Appel de cotisation", "Nouvelle Cotisation", "Appels de cotisation", "APPEL DE COTISATION",
     "Nouvel appel"},
    {"Relevé de cotisation", "Nouveau Relevé", "Relevés de cotisation", "RELEVE DE COTISATION",
     "Nouveau relevé"},
    {"Avis de cotisation", "Nouvel Avis de cotisation", "Avis de cotisation", "AVIS DE COTISATION",
     "Nouvel avis"},
    {"Note de débit", "Nouvelle Note de débit", "Notes de débit", "NOTE DE DEBIT", "Nouvelle note"},
    {"Note d'honoraires", "Nouvelle Note d'honoraires", "Notes d'honoraires", "NOTE D'HONORAIRE",
     "Nouvel honoraire"},
    {"Appel de fonds", "Nouvel Appel de fonds", "Appels de fonds", "APPEL DE FONDS",
     "Nouvel appel"},
    {"Loyer", "Nouveau Loyer", "Loyers", "LOYER", "Nouveau loyer"},
    {"Collecte de fonds", "Nouvelle Collecte de fonds", "Collectes de fonds", "COLLECTE DE FONDS",
     "Nouvelle collecte"},
    {"Note de frais", "Nouvelle Note de Frais", "Notes de Frais", "NOTE DE FRAIS", "Nouvelle note"},
    {"Quittance", "Nouvelle Quittance", "Quittances", "QUITTANCE", "Nouvelle"},
    {"Honoraire", "Nouvel Honoraire", "Honoraires", "HONORAIRE", "Nouvel honoraire"},
}};

} // namespace

const QStringList &NommageTiersListe()
{
    static const QStringList list{
        QStringLiteral("Client"), QStringLiteral("Locataire"), QStringLiteral("Membre"),
        QStringLiteral("Adhérent"), QStringLiteral("Sociétaire")};
    return list;
}

const QStringList &NommageDocsListe()
{
    static const QStringList list{
        QStringLiteral("FACTURE"),           QStringLiteral("Facture Pro-Forma"),
        QStringLiteral("Quittance de loyer"), QStringLiteral("QUITTANCE"),
        QStringLiteral("Quittance de prime"), QStringLiteral("Appel de cotisation"),
        QStringLiteral("Relevé de cotisation"), QStringLiteral("Avis de cotisation"),
        QStringLiteral("Note de Débit"),     QStringLiteral("Note d'honoraires"),
        QStringLiteral("Appel de fonds"),    QStringLiteral("Loyer"),
        QStringLiteral("Collecte de fonds"), QStringLiteral("Note de Frais"),
        QStringLiteral("Quittance"),         QStringLiteral("Honoraires")};
    return list;
}

std::optional<Libelles> LibellesNommageTiers(int code)
{
    if (code < 0 || code >= 5)
        return std::nullopt;
    Libelles l;
    for (const auto &row : kTiers)
        l.emplace_back(QString::fromLatin1(row.Control), QString::fromUtf8(row.Texts[code]));
    return l;
}

std::optional<Libelles> LibellesNommageDocs(int code)
{
    if (code < 0 || code >= static_cast<int>(kDocs.size()))
        return std::nullopt;
    Libelles l;
    for (size_t i = 0; i < kDocControls.size(); ++i)
        l.emplace_back(QString::fromLatin1(kDocControls[i]), QString::fromUtf8(kDocs[code][i]));
    return l;
}

const Libelles &LibellesNommageDocsSecours()
{
    static const Libelles l{
        {QStringLiteral("Pres2BtnPpalFacture"), QStringLiteral("FACTURE")},
        {QStringLiteral("QBtnA"), QStringLiteral("Nouvelle Facture")},
        {QStringLiteral("NxHeaderPanel1"), QStringLiteral("Factures")},
        {QStringLiteral("NxFlipPanel1"), QStringLiteral("FACTURE")},
        {QStringLiteral("LnkFreNouvelle"), QStringLiteral("Nouvelle facture")},
    };
    return l;
}

QString IntituleDocPersonnalise(int Nommage)
{
    // "l' appel de cotisation" keeps the blank it has always been printed with.
    static const std::array<const char *, 16> noms = {
        "la facture",          "la facture pro-forma",    "la quittance de loyer", "la quittance",
        "la quittance de prime", "l' appel de cotisation", "le relevé de cotisation",
        "l'avis de cotisation", "la note de débit",      "la note d'honoraire",    "l'appel de fonds",
        "le loyer",            "la collecte de fonds",    "la note de frais",      "la quittance",
        "l'honoraire",
    };
    if (Nommage < 0 || Nommage >= int(noms.size()))
        return {};
    return QString::fromUtf8(noms[Nommage]);
}

QString IntituleDoc(TSorteDoc TypeDoc, int Nommage)
{
    switch (TypeDoc) {
    case sortes::Facture: return IntituleDocPersonnalise(Nommage);
    case sortes::Avoir: return QStringLiteral("l'avoir");
    case sortes::Devis: return QStringLiteral("le devis");
    case sortes::BonLivraison: return QStringLiteral("le bon de livraison");
    case sortes::BonCommande: return QStringLiteral("le bon de commande");
    case sortes::Reappro: return QStringLiteral("le bon de Livr. Fournisseur [Réappro.]");
    case sortes::FactureAchat: return QStringLiteral("la facture");
    default: return {};
    }
}
