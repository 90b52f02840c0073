/*
 * Resolves a field name to text for one recipient and one sender, and supplies the two menus from
 * which such names are picked. The menus and the resolver share nothing but the spelling of the
 * names, so a field added to a menu also needs its case in ValeurChamp.
 */
#include "tools/letters/merge_fields.h"

using namespace Qt::Literals::StringLiterals;

QString ValeurChamp(const QString &Nom, const TPerson &P, const TEmetteur &E)
{
    // Each row sets exactly one of the two member pointers and leaves the other null; the lookup
    // relies on it to know which structure to read.
    struct Champ {
        QString Nom;
        const QString TPerson::*Personne;
        const QString TEmetteur::*Emetteur;
    };
    // Built once and kept: it holds pointers to members, not values, so the same table serves
    // every recipient and sender.
    static const std::vector<Champ> champs = {
        {u"NUMINT"_s, &TPerson::IdInt, nullptr},
        {u"NOM"_s, &TPerson::Nom, nullptr},
        {u"ADRESSE1"_s, &TPerson::Adress1, nullptr},
        {u"ADRESSE2"_s, &TPerson::Adress2, nullptr},
        {u"ADRESSE3"_s, &TPerson::Adress3, nullptr},
        {u"CP"_s, &TPerson::Cp, nullptr},
        {u"VILLE"_s, &TPerson::Ville, nullptr},
        {u"PAYS"_s, &TPerson::Pays, nullptr},
        {u"VAL_LIBRE1"_s, &TPerson::PblA, nullptr},
        {u"VAL_LIBRE2"_s, &TPerson::PblB, nullptr},
        {u"CONTACT"_s, &TPerson::Contact, nullptr},
        {u"DIVA"_s, &TPerson::DivA, nullptr},
        {u"SELCASE"_s, &TPerson::SelCase, nullptr},
        {u"DIVB"_s, &TPerson::DivB, nullptr},
        {u"EMETTEURNOM"_s, nullptr, &TEmetteur::RcpNomEmetteur},
        {u"EMT_ADRESSEA"_s, nullptr, &TEmetteur::RcpAdrAEmetteur},
        {u"EMT_ADRESSEB"_s, nullptr, &TEmetteur::RcpAdrBEmetteur},
        {u"EMT_CP"_s, nullptr, &TEmetteur::RcpCpEmetteur},
        {u"EMT_VILLE"_s, nullptr, &TEmetteur::RcpVilleEmetteur},
        {u"EMT_PAYS"_s, nullptr, &TEmetteur::RcpPaysEmetteur},
        {u"EMT_TEL"_s, nullptr, &TEmetteur::RcpTelEmetteur},
        {u"EMT_FAX"_s, nullptr, &TEmetteur::RcpFaxEmetteur},
        {u"EMT_MAIL"_s, nullptr, &TEmetteur::RcpMailEmetteur},
    };
    // The external number wins when there is one: IdExt "C12" with IdInt "40" gives "C12", an
    // empty IdExt gives "40". NUMINT in the table gives IdInt in both cases.
    if (Nom == u"NUMTIERS"_s)
        return P.IdExt.isEmpty() ? P.IdInt : P.IdExt;
    // The civility text already ends with its blank.
    if (Nom == u"CIVILITE"_s)
        return P.Civ;
    for (const Champ &c : champs)
        if (c.Nom == Nom)
            return c.Personne ? P.*c.Personne : E.*c.Emetteur;
    // The error text is returned as the value, so a misspelt field shows up in the result instead
    // of vanishing.
    return u"{erreur: champ non identifié}"_s;
}

const std::vector<TChampMenu> &ChampsDestinataire()
{
    // Fewer names than ValeurChamp accepts: ADRESSE3, NUMINT, DIVA, DIVB and SELCASE resolve but
    // have no entry here. The static vector outlives the call, so the reference returned stays
    // valid.
    static const std::vector<TChampMenu> champs = {
        {"N° TIERS", "NUMTIERS"},       {"CIVILITE", "CIVILITE"},
        {"NOM", "NOM"},                 {"ADRESSE 1", "ADRESSE1"},
        {"ADRESSE 2", "ADRESSE2"},      {"CP", "CP"},
        {"VILLE", "VILLE"},             {"PAYS", "PAYS"},
        {"VALEUR LIBRE 1", "VAL_LIBRE1"}, {"VALEUR LIBRE 2", "VAL_LIBRE2"},
        {"CONTACT", "CONTACT"},
    };
    return champs;
}

const std::vector<TChampMenu> &ChampsEmetteur()
{
    static const std::vector<TChampMenu> champs = {
        {"NOM EMETTEUR", "EMETTEURNOM"},       {"ADRESSE 'A' EMETTEUR", "EMT_ADRESSEA"},
        {"ADRESSE 'B' EMETTEUR", "EMT_ADRESSEB"}, {"CP EMETTEUR", "EMT_CP"},
        {"VILLE EMETTEUR", "EMT_VILLE"},       {"PAYS EMETTEUR", "EMT_PAYS"},
        {"TEL. EMETTEUR", "EMT_TEL"},          {"FAX EMETTEUR", "EMT_FAX"},
        {"MAIL EMETTEUR", "EMT_MAIL"},
    };
    return champs;
}
