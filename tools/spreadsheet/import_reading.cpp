/*
 * Checks a workbook against the import template and copies its data rows into a TTableImport,
 * without touching the database. ControleFeuilleImport should run first, since LireTableImport
 * does not itself check the sheet's name or kind. Within a row, text cells go through Refus and
 * number cells through TexteNombre; a refused row is emptied again, so LigneRenseignee makes the
 * insertion skip it. The column tables here are indexed like ColonnesModele and must keep its
 * order.
 */
#include "tools/spreadsheet/import_reading.h"

#include <cmath>

#include "app/core/values/money.h"
#include "app/core/values/number_text.h"
#include "platform/locale/cp1252.h"
#include "tools/spreadsheet/sheet_layouts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPremiereLigneDonnees = kLigneColonnesModele + 1;
constexpr int kLignesMax = TTableImport::kLignes - 1;

// What each column takes of its cell: a text of at most a length, or a number.
enum class TGenre { Texte, CodePostal, Telephone };
// RefDefaut marks a column whose empty cell is filled with the next free number; Genre adds a
// check on the characters to the one on the length.
struct TColonneLue {
    int Longueur; // 0 for a number
    bool RefDefaut = false;
    TGenre Genre = TGenre::Texte;
};

constexpr int kColPaysTiers = 8;
const std::array<TColonneLue, 13> kColonnesTiers{
    {{11, true}, {45}, {50}, {50}, {50}, {50}, {6, false, TGenre::CodePostal}, {45}, {25},
     {20, false, TGenre::Telephone}, {20, false, TGenre::Telephone}, {20, false, TGenre::Telephone}, {60}}};
// The four zero lengths are columns 4 to 7, the two prices and the two stocks, which are read as
// numbers.
const std::array<TColonneLue, 14> kColonnesProduits{{{11, true}, {11, true}, {84}, {45}, {0}, {0}, {0}, {0}, {15},
                                                     {89}, {89}, {89}, {89}, {89}}};

// Why a value cannot be stored as it stands in its column; empty when it can.
// A postcode is checked for letters only in France (the country empty or
// "France"): other countries' postcodes hold letters.
QString Refus(const QString &Nom, const TColonneLue &Col, const QString &Valeur, const QString &Pays)
{
    // The text is walked by code point, not by UTF-16 unit, so a character outside the basic plane
    // is tested and quoted whole in the message.
    for (const char32_t cp : Valeur.toStdU32String()) {
        unsigned char byte = 0;
        if (!platform::UnicodeToCp1252(cp, byte))
            return u"« "_s + Nom + u" » : le caractère « "_s + QString::fromUcs4(&cp, 1) +
                   u" » ne peut pas être enregistré"_s;
    }
    if (Valeur.size() > Col.Longueur)
        return u"« "_s + Nom + u" » : "_s + QString::number(Valeur.size()) + u" caractères, "_s +
               QString::number(Col.Longueur) + u" au plus"_s;
    // An empty value passes, so a missing postcode or telephone is no reason for refusal. "2A004"
    // is refused for France, while "75 001" is accepted.
    const auto seulement = [&Valeur](QStringView Permis) {
        for (const QChar c : Valeur)
            if (!c.isDigit() && !Permis.contains(c))
                return false;
        return true;
    };
    const bool france = Pays.isEmpty() || Pays.compare(u"France"_s, Qt::CaseInsensitive) == 0;
    if (Col.Genre == TGenre::CodePostal && france && !seulement(u" "))
        return u"« "_s + Nom + u" » : « "_s + Valeur + u" » n'est pas un code postal"_s;
    if (Col.Genre == TGenre::Telephone && !seulement(u" +.-()/"))
        return u"« "_s + Nom + u" » : « "_s + Valeur + u" » n'est pas un numéro de téléphone"_s;
    return {};
}

} // namespace

int TTableImport::LigneFeuille(int Ligne) { return Ligne + kPremiereLigneDonnees; }

// Seven heading rows and 100 data rows: 107.
int LignesFeuilleImport() { return kPremiereLigneDonnees + kLignesMax; }

QString ControleFeuilleImport(const sheet::ReadBook &Book, const QString &NomElementImport)
{
    const sheet::ReadSheet &s = Book.Sheets.at(0);
    if (s.Name != kFeuilleImport)
        return u"Document non valide. Vérifiez vos sélections (Feuilles et paramètres)."_s;
    if (s.CellCount(1) == 0)
        return u"Document non valide. Vérifiez le type de données (mentions) sur la feuille et en sélection."_s;
    // ClasseurModele writes the kind in the second cell of the second row; the comparison is
    // exact, case included.
    if (s.Text(1, 1) != NomElementImport)
        return u"Document non valide. Vérifiez le type de données sur la feuille et en sélection."_s;
    // Blank rows between the data count too: a sheet of 108 rows has 101 data rows and is refused.
    const int lignes = s.RowCount() - kPremiereLigneDonnees;
    if (lignes > kLignesMax)
        return u"Le fichier contient "_s + QString::number(lignes) +
               u" lignes de données : 100 au plus par importation."_s;
    return {};
}

// The cleaned text is returned, not the parsed value, so its decimals stay as typed: "1 234.50"
// gives "1234,50". An infinite or undefined value also gives "0".
QString TexteNombre(const QString &Cell)
{
    QString text = Cell;
    text.replace(u'.', u',');
    text.remove(u' ');
    const std::optional<double> value = TextToFloat(text);
    return value && std::isfinite(*value) ? text : u"0"_s;
}

// 7 gives "0007"; 12345 is longer than four digits and stays whole.
QString ReferenceParDefaut(int Prochain) { return QString::number(Prochain).rightJustified(4, u'0'); }

void LireTableImport(const sheet::ReadBook &Book, int IdxDoc, int Prochain, int ArrondisPuGlob,
                     TTableImport &Table)
{
    Table.Vider();
    const QStringList noms = ColonnesModele(IdxDoc);
    for (int c = 0; c < noms.size(); ++c)
        Table(0, c) = noms[c];
    const bool produits = IdxDoc == 2;
    const int decimales = ArrondisPuGlob == 3 || ArrondisPuGlob == 4 ? ArrondisPuGlob : 2;
    const sheet::ReadSheet &s = Book.Sheets.at(0);
    for (int ligne = 1; ligne <= kLignesMax; ++ligne) {
        const int r = ligne - 1 + kPremiereLigneDonnees;
        if (s.Text(r, 2).trimmed().isEmpty())
            continue;
        // Read ahead of the loop because the postcode, column 6, is checked before the country,
        // column 8, is reached.
        const QString pays = produits ? QString() : s.Text(r, kColPaysTiers).trimmed();
        QStringList raisons;
        for (int c = 0; c < noms.size(); ++c) {
            const TColonneLue col = produits ? kColonnesProduits[c] : kColonnesTiers[c];
            const QString cell = s.Text(r, c).trimmed();
            QString &valeur = Table(ligne, c);
            if (col.Longueur > 0) {
                valeur = cell;
                // The loop goes on after a refusal, so the message lists all the reasons of the
                // row at once.
                if (const QString raison = Refus(noms[c], col, cell, pays); !raison.isEmpty())
                    raisons << raison;
            } else {
                valeur = TexteNombre(cell);
            }
            // A product has two such columns, and both take the same number when both are empty.
            if (col.RefDefaut && valeur.isEmpty())
                valeur = ReferenceParDefaut(Prochain);
        }
        if (!raisons.isEmpty()) {
            Table.Cellules.at(ligne) = {};
            Table.Refus << u"ligne "_s + QString::number(TTableImport::LigneFeuille(ligne)) + u" - "_s +
                               raisons.join(u" ; "_s);
            continue;
        }
        // Blank and refused rows never get here, which keeps the references in step with the keys
        // the insertion will compute. Starting at 42, a taken, a refused and a taken row use 42
        // and 43.
        ++Prochain;
        if (produits) {
            QString &prix = Table(ligne, colprdt::PrixVente);
            // A price of "0" is left without decimals; another price is rounded, with a formatted
            // zero if the rounding yields no value.
            if (prix != u"0"_s)
                prix = ArrondiTexte(prix, decimales, false).value_or(FloatToFixed(0, decimales));
        }
    }
}

bool LigneRenseignee(const TTableImport &Table, int Ligne) { return !Table(Ligne, 2).trimmed().isEmpty(); }
