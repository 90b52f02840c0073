/*
 * Supplies the editor's invoice captions by wording number and works out the line style code after
 * a menu toggle. The two functions share no state: one indexes a static table and completes its
 * texts, the other goes from a code to a set of bits and back to a code. Both answer out-of-range
 * input, with nullopt or 0, before touching their table.
 */
#include "documents/editor/editor_wording.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pointers to literals; Total and Bande are only the noun, completed in LibellesEditeurFacture.
struct Ligne {
    const char16_t *Fenetre, *Date, *Numero, *Total, *Bande;
};

// Same row order as FactureRows in document_kinds.cpp, because both are indexed by the same
// wording number.
const std::array<Ligne, 16> &Lignes()
{
    static const std::array<Ligne, 16> lignes = {{
        {u"Création / Modification d'une facture.", u"Date de facture: ", u"N° de facture: ", u"Facture", u"FACTURE"},
        {u"Création / Modification d'une facture Pro-Forma.", u"Date de facture: ", u"N° de facture: ", u"Facture",
         u"FACTURE PRO-FORMA"},
        {u"Création / Modification d'une quittance de loyer .", u"Date de la quittance: ", u"N° de quittance: ",
         u"Quittance", u"QUITTANCE DE LOYER"},
        {u"Création / Modification d'une quittance.", u"Date de la quittance: ", u"N° de quittance: ", u"Quittance",
         u"QUITTANCE"},
        {u"Création / Modification d'une quittance de prime.", u"Date de la quittance: ", u"N° de quittance: ",
         u"Quittance", u"QUITTANCE DE PRIME"},
        {u"Création / Modification d'un appel de cotisation.", u"Date de la cotisation: ", u"N° de cotisation: ",
         u"Cotisation", u"APPEL DE COTISATION"},
        {u"Création / Modification d'un relevé de cotisation.", u"Date du relevé: ", u"N° de relevé: ", u"Relevé",
         u"RELEVE DE COTISATION"},
        {u"Création / Modification d'un avis de cotisation.", u"Date de l'avis: ", u"N° de l'avis: ", u"Cotisation",
         u"AVIS DE COTISATION"},
        {u"Création / Modification d'une note de débit.", u"Date de la note: ", u"N° de la note: ", u"Note de débit",
         u"NOTE DE DEBIT"},
        {u"Création / Modification d'une note d'honoraire.", u"Date de la note: ", u"N° de la note: ",
         u"Note d'honoraire", u"NOTE D'HONORAIRE"},
        {u"Création / Modification d'un appel de fonds.", u"Date de l'appel: ", u"N° de l'appel: ", u"Appel de Fonds",
         u"APPEL DE FONDS"},
        {u"Création / Modification d'un loyer.", u"Date du loyer: ", u"N° de Loyer: ", u"Loyer", u"LOYER"},
        {u"Création / Modification d'une collecte de fonds.", u"Date de la collecte: ", u"N° de collecte: ",
         u"Collecte de Fonds", u"COLLECTE DE FONDS"},
        {u"Création / Modification d'une note de frais.", u"Date de la note: ", u"N° de la note: ", u"Note de frais",
         u"NOTE DE FRAIS"},
        {u"Création / Modification d'une quittance.", u"Date de la quittance: ", u"N° de la quittance: ",
         u"Quittance", u"QUITTANCE"},
        {u"Création / Modification d'honoraire.", u"Date de l'honoraire: ", u"N° de l'honoraire: ", u"Honoraire",
         u"HONORAIRE"},
    }};
    return lignes;
}

} // namespace

std::optional<TLibellesEditeur> LibellesEditeurFacture(int IdNommageAffNomDoc)
{
    if (IdNommageAffNomDoc < 0 || IdNommageAffNomDoc >= static_cast<int>(Lignes().size()))
        return std::nullopt;
    const Ligne &l = Lignes()[IdNommageAffNomDoc];
    const QString bande = u"  "_s + QString::fromUtf16(l.Bande);
    // Wording 0 has its own creation band for the accent in CRÉATION; wording 11 gives "  LOYER -
    // CREATION".
    return TLibellesEditeur{QString::fromUtf16(l.Fenetre),
                            QString::fromUtf16(l.Date),
                            QString::fromUtf16(l.Numero),
                            QString(31, u' ') + u"Total "_s + QString::fromUtf16(l.Total),
                            IdNommageAffNomDoc == 0 ? u"  FACTURE - CRÉATION"_s : bande + u" - CREATION"_s,
                            bande + u" - MODIFICATION"_s};
}

// Turns the code into its attribute bits, flips one and looks up the code that has the result.
// Code 2 is bold and underline (3); toggling bold gives 3 ^ 1 = 2, underline alone, which is code
// 7.
int RecupNvellePresMn(int PresOrigine, int PosMn)
{
    // Bit 0 bold, bit 1 underline, bit 2 italic, by style code.
    static const int attributs[9] = {0, 1, 3, 7, 5, 0, 4, 2, 6};
    if (PresOrigine < 1 || PresOrigine > 8 || PosMn < 1 || PosMn > 3)
        return 0;
    const int voulu = attributs[PresOrigine] ^ (1 << (PosMn - 1));
    // Starts at 1 because entry 0 has the same bits as code 5, the plain style. Codes 1 to 8 cover
    // the eight combinations once each, so the search succeeds for valid input.
    for (int code = 1; code <= 8; ++code)
        if (attributs[code] == voulu)
            return code;
    return 0;
}
