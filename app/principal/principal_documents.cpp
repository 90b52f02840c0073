// Document kinds of the main window: their tables, their nouns, the titles a
// document may be printed under, and the labels of the document states.

#include <array>
#include <vector>

#include "app/principal/wordings.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Resolves a document kind's code to its tables, noun and printable titles through one constant
// list, and a state code to its label by array position. An unknown code yields an empty text or
// an empty list rather than an error. The list fillers clear and refill the members ListNoms and
// ListEtats, pairing each text with a number, and the readers turn a number back into text. Titles
// are listed under kind and index digits together, but LectureIdIntitule expects the index alone.
struct Kind {
    int Code;
    const char *HeaderTable;
    const char *LinesTable;
    const char *VatStatsTable;
    const char *PlainNoun; // the noun without its article
    // Position is identity: inserting or reordering titles changes the numbers RecupListeIntitule
    // hands out and the text LectureIdIntitule returns for a given index.
    std::vector<QString> Titles;
};

const std::vector<Kind> &Kinds()
{
    // Built on the first call and never changed, so the pointers KindOf returns stay valid.
    static const std::vector<Kind> kinds = {
        {1, "TbFre", "TbLgFr", "TbTvaVteRepart", "Facture",
         {u"FACTURE"_s, u"Facture Pro-Forma"_s, u"Quittance de loyer"_s, u"QUITTANCE"_s,
          u"Quittance de prime"_s, u"Appel de cotisation"_s, u"Relevé de cotisation"_s,
          u"Avis de cotisation"_s, u"Note de Débit"_s, u"Note d'honoraires"_s,
          u"Appel de fonds"_s, u"Loyer"_s, u"Collecte de fonds"_s, u"Note de Frais"_s,
          u"Quittance"_s, u"Honoraires"_s}},
        // Credit notes live in the invoice tables.
        {2, "", "", "", "Avoir", {u"AVOIR"_s, u"Note de Crédit"_s}},
        {3, "TbDev", "TbLgDev", "TbTvaVteRepartDV", "Devis",
         {u"DEVIS"_s, u"TARIF"_s, u"Offre de prix"_s, u"Remise de prix"_s,
          u"Proposition de prix"_s, u"Proposition - Tarifs"_s}},
        {4, "TbBdl", "TbLgBdl", "TbTvaVteRepartBL", "Bon de livraison",
         {u"BON DE LIVRAISON"_s, u"Bordereau de Livraison"_s, u"Bordereau d’expédition"_s,
          u"Avis d’expédition"_s, u"Avis de réalisation"_s, u"A.R.C."_s}},
        {5, "TbBdC", "TbLgBdC", "", "Bon de commande",
         {u"BON DE COMMANDE"_s, u"COMMANDE"_s, u"DEMANDE DE PRIX"_s, u"DEMANDE DE TARIFS"_s,
          u"Demande de devis"_s, u"Préparation de commande"_s}},
    };
    return kinds;
}

const Kind *KindOf(int code)
{
    for (const Kind &k : Kinds())
        if (k.Code == code)
            return &k;
    return nullptr;
}

// The member pointer selects the column: code 3 with LinesTable gives "TbLgDev". Code 2 has blank
// table names, so its result is empty just like that of an unknown code; check before building SQL
// from it.
QString Field(int code, const char *Kind::*field)
{
    const Kind *k = KindOf(code);
    return k ? QString::fromUtf8(k->*field) : QString();
}

// Indexed by state code; code 0 has no label.
const std::array<QString, 24> &States()
{
    // The size is fixed at 24 here and in the return type. One label too many does not compile,
    // while one too few leaves an empty last entry.
    static const std::array<QString, 24> states = {
        QString(),          u"A Contacter"_s, u"Rendez-Vous"_s,     u"A Relancer"_s,
        u"A Planifier"_s,  u"A Suivre"_s,    u"Accepté"_s,         u"En Cours"_s,
        u"Prioritaire"_s,  u"Non Prioritaire"_s, u"En Réalisation"_s, u"A Confirmer"_s,
        u"Fin"_s,          u"Terminé"_s,     u"Soldé"_s,           u"Rappeler"_s,
        u"Litige"_s,       u"A Envoyer"_s,   u"SAV"_s,             u"Refus"_s,
        u"Répondre"_s,     u"Attente"_s,     u"A Facturer"_s,      u"[Vide]"_s,
    };
    return states;
}

} // namespace

QString TPrincipal::NmTbDocP(TSorteDoc ValueTypeIntDoc) { return Field(ValueTypeIntDoc, &Kind::HeaderTable); }

QString TPrincipal::NmTbLngDocP(TSorteDoc ValueTypeIntDoc) { return Field(ValueTypeIntDoc, &Kind::LinesTable); }

QString TPrincipal::DefNomTableStatTvaPpl(TSorteDoc TypeDoc) { return Field(TypeDoc, &Kind::VatStatsTable); }

QString TPrincipal::IntituleDoc(TSorteDoc ValueTypeIntDoc) const
{
    // The leading :: reaches the free function; without it the name finds this one-argument member
    // and the call does not compile.
    return ::IntituleDoc(ValueTypeIntDoc, IdNommageAffNomDoc);
}

// The combined number can be split again only because kind codes have one digit: 115 is kind 1,
// index 15. A kind 11 would make it ambiguous with index 5.
void TPrincipal::RecupListeIntitule(TSorteDoc IdDocument)
{
    ListNoms.Clear();
    const Kind *k = KindOf(IdDocument);
    if (!k)
        return;
    // Each title carries the kind's digits followed by its index's: 10 ... 115.
    for (int i = 0; i < static_cast<int>(k->Titles.size()); ++i)
        ListNoms.Add(k->Titles[i], (QString::number(IdDocument) + QString::number(i)).toInt());
}

// Text that is not a number, empty included, gives the plain noun; a number outside the titles
// gives an empty text. For kind 3, "2" gives "Offre de prix", "x" gives "Devis" and "6" gives
// nothing.
QString TPrincipal::LectureIdIntitule(TSorteDoc IdDocument, const QString &IdIntitule)
{
    const Kind *k = KindOf(IdDocument);
    if (!k)
        return {};
    bool isNumber = false;
    const int index = IdIntitule.toInt(&isNumber);
    if (!isNumber)
        return QString::fromUtf8(k->PlainNoun);
    if (index < 0 || index >= static_cast<int>(k->Titles.size()))
        return {};
    return k->Titles[index];
}

void TPrincipal::RecupListeEtats(QObject *)
{
    ListEtats.Clear();
    // Code 0 is added despite its empty label, which keeps each entry's position equal to its
    // code.
    for (int code = 0; code < static_cast<int>(States().size()); ++code)
        ListEtats.Add(States()[code], code);
}

// "6" gives "Accepté"; "24", "-1" and non-numeric text give the same empty result as code 0.
QString TPrincipal::LectureIdEtat(const QString &IdEtat)
{
    bool isNumber = false;
    const int code = IdEtat.toInt(&isNumber);
    if (!isNumber || code < 0 || code >= static_cast<int>(States().size()))
        return {};
    return States()[code];
}
