#pragma once
// Rules of the quick invoice entry that need no widget: the invoice number
// and its visible form, the captions of the company's wordings, the due
// date, the line total, the style codes, the last grid row in use and the
// barcode collector.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TPrincipal;

namespace saisierapide {

// The grid: 500 rows of 46 text cells; columns 0 to 43 are the TbLg_
// columns of the lines tables in their order, 44 the remark, 45 unused.
constexpr int kLignes = 500;
constexpr int kLignesRecharge = 490;
constexpr int kColonnes = 46;
// A last used row at this number or beyond leaves no room for a product's
// series in the 490 rows of a reload.
constexpr int kLigneLimite = 480;
enum Col {
    ColNmIdLgDoc = 0,
    ColNmIdDoc = 1,
    ColLibre = 3,
    ColNmIdPrdt = 5,
    ColIdPrdtExt = 7,
    ColSeq = 8,
    ColSerie = 9,
    ColTypLgn = 10,
    ColOdd = 11,
    ColDesignation = 12,
    ColIdUnite = 13,
    ColQte = 14,
    ColTxtUnite = 15,
    ColRemise = 16,
    ColPuHt = 18,
    ColPuTtc = 19,
    ColTotalHt = 20,
    ColTotalTtc = 21,
    ColCodeTva = 23,
    ColCbxTva = 24,
    ColStockable = 26,
    ColIdStyle = 27,
    ColIdModele = 38,
    ColTvaNmTb = 39,
    ColImpNmTb = 40,
    ColControleS = 44,
};
// The texts a list shows in place of a value: an empty table, a value not
// set, a failed read. Every handler takes them as no choice.
inline const QString kVide = QStringLiteral(" Cliquez pour créer des valeurs -------------------->");
inline const QString kNonDetermine = QStringLiteral("< non déterminé >");
inline const QString kErreur = QStringLiteral("< erreur >");
inline bool Substitut(const QString &Texte)
{
    return Texte == kVide || Texte == kNonDetermine || Texte == kErreur || Texte == QStringLiteral("< vide >");
}

using Ligne = QStringList;
using Lignes = std::vector<Ligne>;

// 500 filler rows: kind "CS", each its own series 1 to 500.
Lignes PreparationGrille(int Nombre = kLignes);
// 1-based position of the last row in use, 0 when none is.
int DernLigne_UtilsId(const Lignes &L, bool Ttc);

// Prefixes "0" until the text is Len long; a longer text is kept.
QString AddLeadingZeros(const QString &Source, int Len);
// A one-character text gets a leading "0", two characters stay, any other
// length gives an empty text.
QString AddLeadingZerosDt(const QString &Source);

// The new invoice's number, by the rule of every new document.
int CalculIncrtSiNvDOC(TPrincipal &P);
QString NumeroVisible(const QString &Avant, int Numero, const QString &Apres);

// Window title, number label and date group of an invoice wording (0 to
// 15); nothing outside it.
struct TLibelles {
    QString Titre, Numero, GroupeDate;
};
std::optional<TLibelles> LibellesFacture(int IdNommageAffNomDoc);
// The customer noun and the demonstrative of a customer wording.
QString NomTiers(int IdNommageTiers);
QString Demonstratif(int IdNommageTiers);

// The company setting: its per-company registry value when present and not
// empty, else its TbDoss column; Defaut when it cannot be read.
QString LireReglage(TPrincipal &P, const QString &Registre, const QString &Colonne, const QString &Defaut);

// The due date of a document date and a term's number of days ("30");
// nothing for a term that is not a whole number or an invalid date.
std::optional<QDate> DateEcheance(const QDate &Document, const QString &Jours);
// A date of "YYYYMMDD"; an invalid one gives an invalid QDate.
QDate DateDeAAAAMMJJ(const QString &Texte);

// The caption of a visible column of the grid ("Quantité"), the work
// table's column name for the others.
QString IntituleColonne(int Colonne);

// Style names of the grid and their codes in the work table and the lines.
QString NomStyle_ToCode(const QString &NmStyle);
QString Code_ToNomStyle(const QString &CodeStyle);

// The line computation of a row: the total of its basis from its
// quantity, unit price and discount, or the remark that stops it.
struct TCalculLigne {
    std::optional<QString> Total; // the new total text; nothing: left as it was
    QString Remarque;             // empty when the line is complete
};
// std::invalid_argument when a value does not convert.
TCalculLigne CalculerLigne(const QString &Qte, const QString &Prix, const QString &Remise, bool Ttc,
                           const QString &CodeTva, const QString &Designation);

// Digits released on the main keyboard or the keypad; a text of 13 or
// more digits makes its last 13 the code to look up.
class TCollecteurCodeBarre {
public:
    // The code to look up after this key release, if any.
    std::optional<QString> ToucheRelachee(int Touche);
    void Vider() { FChiffres.clear(); }
    const QString &Chiffres() const { return FChiffres; }

private:
    QString FChiffres;
};

} // namespace saisierapide
