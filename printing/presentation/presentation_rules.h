#pragma once
// What the presentation settings and the logo editor decide without a
// widget: the kinds and their tabs, the situation texts, the statements of
// each page's save, and the placement arithmetic of the logo editor.
//
// A page's save is a TSauvegarde: its statements, each on the company or the
// print database, run by Executer in one transaction per database, so that a
// failure stores nothing of the page.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/core/values/document_kind.h"

class TPrincipal;

namespace presentation {

// The four kinds the form shows, in the order of their tabs: invoices and
// credit notes, quotes, delivery notes, orders (and what prints with them).
inline constexpr std::array<TSorteDoc, 4> kGenres{sortes::Facture, sortes::Devis, sortes::BonLivraison,
                                                  sortes::BonCommande};
// Tab index of a kind (1 and 2 give 0, 3 gives 1, 4 gives 2, 5 gives 3),
// and the kind of a tab index; -1 and sortes::Aucune outside.
int OngletDuGenre(TSorteDoc Genre);
TSorteDoc GenreDeLOnglet(int Onglet);

// " DEVIS > PIED DE PAGE DOCUMENT" for kind 3, page 3; empty outside.
QString TexteSituation(TSorteDoc Genre, int Page);

// The three recommendation texts of a style 1 to 6.
struct Recommandations {
    QString A, B, C;
};
std::optional<Recommandations> RecommandationsDuStyle(int Style);

// The identity lines of a kind: phone, fax, activity code, registration.
struct LignesIdentite {
    QString Tel, Fax, Ape, Srt;
};
// The main window's copy of them for kinds 1 to 6; nullptr otherwise.
struct ChampsIdentite {
    QString *Tel, *Fax, *Ape, *Srt;
};
std::optional<ChampsIdentite> ChampsAffDoc(TPrincipal &P, int Genre);

// "M01_0050" for element 02: the issuer-zone element of box kk (1 to 12).
QString IdElement(int kk);
// The issuer-zone table of a kind: "TbImpZAdr1" ...
QString TableZoneAdresse(int Genre);
// The TbIntitule row of footer line j (1 to 4) of a kind.
inline int LigneBasDePage(int Ligne, TSorteDoc Genre) { return 10 * Ligne + Genre; }

enum class Base { Societe, Impression };

class EchecSauvegarde : public std::runtime_error {
public:
    explicit EchecSauvegarde(const QString &Message);
    QString Message() const { return QString::fromStdString(what()); }
};

class TSauvegarde {
public:
    struct Instruction {
        Base Sur;
        QString Sql;
    };
    // UPDATE Table SET Colonne = 'Valeur' WHERE Cle = 'ValeurCle', the values
    // trimmed and quoted; FiltreZone adds the issuer zone's filter.
    void Maj(Base Sur, const QString &Table, const QString &Colonne, const QString &Valeur, const QString &Cle,
             const QString &ValeurCle, bool FiltreZone = false);
    void Ajouter(Base Sur, const QString &Sql);
    const std::vector<Instruction> &Instructions() const { return FInstructions; }

private:
    std::vector<Instruction> FInstructions;
};

// Runs the statements in one transaction per database; commits both only
// when every statement ran. EchecSauvegarde names the failing statement.
void Executer(TPrincipal &P, const TSauvegarde &Sauvegarde);

// The sixteen columns of a logo series (Position 1 the header logo, 2 the
// bottom picture), in the order the editor and the series copy write them.
QStringList ColonnesSerieLogo(int Position);
// SELECT of those columns of row IdDoc.
QString SqlLectureSerieLogo(int Position, int IdDoc);
// UPDATE TbModLogDoc SET <the sixteen columns> WHERE IdDoc = 'IdDoc'.
// Valeurs: sixteen texts; every value trimmed but the flag and the style.
QString SqlMajSerieLogo(int Position, const QStringList &Valeurs, int IdDoc);

// ---- The logo editor.

// The page is shown over 825 x 678 pixels, its origin at (14, 55), one pixel
// for 25.8 hundredths of a millimetre; the bottom picture's example starts
// 12250 hundredths of a millimetre down the page.
inline constexpr int kOrigineX = 14, kOrigineY = 55, kDecalageBas = 12250;
inline constexpr int kLargeurPage = 825, kHauteurPage = 678;
// A picture file of that many bytes or more is refused.
inline constexpr qint64 kTailleRefusee = 2200000;

// n pixels in hundredths of a millimetre, rounded up: ceil(n * 25.8).
int CentiemesMm(int Pixels);

// The logo's rectangle on the printed page.
struct RectanglePage {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// x, y: the box's position over the example page; w, h: its size.
RectanglePage Rectangle(int x, int y, int w, int h, bool Bas);

// The extension, with its dot and in lower case, when the file's name ends
// with one the editor writes; empty otherwise.
QString ExtensionImage(const QString &NomFichier);
// "Log01Doss007Styl002Doc003.jpg": the picture's name in the pictures folder.
QString NomFichierLogo(int Position, const QString &IdDossier, const QString &IdStyle, const QString &IdDoc,
                       const QString &Extension);

// What the editor stores of a placed picture.
struct PlacementLogo {
    QString Style, NomFichier, Extension;
    RectanglePage Page;
    int LargeurOrigine = 0, HauteurOrigine = 0, Largeur = 0, Hauteur = 0;
    int X = 0, Y = 0, Zoom = 0;
};
// The sixteen values of a placement, in the order of ColonnesSerieLogo.
QStringList ValeursPlacement(const PlacementLogo &Placement);

} // namespace presentation
