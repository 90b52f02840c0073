/*
 * Turns the choices made on the presentation pages and in the logo editor into texts, column
 * names, file names and SQL, and runs the SQL of a save. A page fills a TSauvegarde through Maj
 * and Ajouter, which only store statements; they reach the databases when Executer runs them, in
 * the order they were added. For a logo, Rectangle converts the box on screen to paper units,
 * ValeursPlacement flattens the placement into texts, and SqlMajSerieLogo pairs those with
 * ColonnesSerieLogo by index. That pairing is purely positional, so both lists must change
 * together.
 */
#include "printing/presentation/presentation_rules.h"

#include <QFileInfo>

#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace presentation {

// Invoices and credit notes share tab 0, so the way back loses the difference: GenreDeLOnglet(0)
// gives Facture. A kind without a tab gives -1, to be tested before it is used as an index.
int OngletDuGenre(TSorteDoc Genre)
{
    switch (Genre) {
    case sortes::Facture:
    case sortes::Avoir: return 0;
    case sortes::Devis: return 1;
    case sortes::BonLivraison: return 2;
    case sortes::BonCommande: return 3;
    default: return -1;
    }
}

TSorteDoc GenreDeLOnglet(int Onglet) { return Onglet >= 0 && Onglet < 4 ? kGenres[Onglet] : sortes::Aucune; }

QString TexteSituation(TSorteDoc Genre, int Page)
{
    static const QString genres[] = {u" FACTURES / AVOIRS > "_s, u" DEVIS > "_s, u" BONS DE LIVRAISON > "_s,
                                     u" BONS DE COMMANDE > "_s};
    static const QString pages[] = {u"LOGO"_s, u"PRESENTATION DOCUMENT"_s, u"EMETTEUR DOCUMENT"_s,
                                    u"PIED DE PAGE DOCUMENT"_s};
    // Credit notes are turned away here although they have a tab: Avoir gives an empty text where
    // Facture gives one.
    const int onglet = Genre == sortes::Avoir ? -1 : OngletDuGenre(Genre);
    if (onglet < 0 || Page < 0 || Page > 3)
        return {};
    return genres[onglet] + pages[Page];
}

// Styles 4 to 6 reuse the texts of style 3, so a change to b3 or c3 shows in four styles.
std::optional<Recommandations> RecommandationsDuStyle(int Style)
{
    static const QString b1 =
        u" Situation Logo: En haut à gauche du document [Sous l'adresse]. Le logo peut être retiré si les feuilles "
        "disposent déjà d'un logo pré-imprimé."_s;
    static const QString c1 = u" Situation Adresse Sté: En haut à gauche et au dessus du logo. Les éléments "
                              "affichés peuvent être retirés >> Voir onglet: En-tête - Emetteur ... "_s;
    static const QString b2 =
        u" Situation Logo: En haut à gauche du document.[Au dessus de l'adresse] Le logo peut être retiré si les "
        "feuilles disposent déjà d'un logo pré-imprimé."_s;
    static const QString c2 = u" Situation Adresse Sté: En haut à gauche et au dessous du logo. Les éléments "
                              "affichés peuvent être retirés >> Voir onglet: En-tête - Emetteur ... "_s;
    static const QString b3 = u" Situation Logo: En haut à gauche du document ou centré. Le logo peut être retiré "
                              "si les feuilles disposent déjà d'un logo pré-imprimé."_s;
    static const QString c3 = u" Situation Adresse Sté: En haut à droite du document. Les éléments affichés "
                              "peuvent être retirés >> Voir onglet: En-tête - Emetteur ... "_s;
    switch (Style) {
    case 1: return Recommandations{u" Le Style 1 est recommandé pour:"_s, b1, c1};
    case 2: return Recommandations{u" Le Style 2 est recommandé pour:"_s, b2, c2};
    case 3: return Recommandations{u" Le Style 3 est recommandé pour:"_s, b3, c3};
    case 4:
        return Recommandations{
            u" Le Style 4 [idem style 3 - nom du document plus bas, si logo important] est recommandé pour: "_s, b3,
            c3};
    case 5:
        return Recommandations{
            u" Le Style 5 [idem style 3 - le bas du document est différent] est recommandé pour: "_s, b3, c3};
    case 6:
        return Recommandations{
            u" Le Style 6 [idem style 4 - le bas du document est différent] est recommandé pour: "_s, b3, c3};
    default: return std::nullopt;
    }
}

// The result points into P and copies nothing: writing through it changes P, and it must not
// outlive P. Kinds 1 and 2 have separate fields here, although they share a tab.
std::optional<ChampsIdentite> ChampsAffDoc(TPrincipal &P, int Genre)
{
    switch (Genre) {
    case 1: return ChampsIdentite{&P.AffDoc_EdtTelDoc1, &P.AffDoc_EdtFaxDoc1, &P.AffDoc_EdtApeDoc1, &P.AffDoc_EdtSrtDoc1};
    case 2: return ChampsIdentite{&P.AffDoc_EdtTelDoc2, &P.AffDoc_EdtFaxDoc2, &P.AffDoc_EdtApeDoc2, &P.AffDoc_EdtSrtDoc2};
    case 3: return ChampsIdentite{&P.AffDoc_EdtTelDoc3, &P.AffDoc_EdtFaxDoc3, &P.AffDoc_EdtApeDoc3, &P.AffDoc_EdtSrtDoc3};
    case 4: return ChampsIdentite{&P.AffDoc_EdtTelDoc4, &P.AffDoc_EdtFaxDoc4, &P.AffDoc_EdtApeDoc4, &P.AffDoc_EdtSrtDoc4};
    case 5: return ChampsIdentite{&P.AffDoc_EdtTelDoc5, &P.AffDoc_EdtFaxDoc5, &P.AffDoc_EdtApeDoc5, &P.AffDoc_EdtSrtDoc5};
    case 6: return ChampsIdentite{&P.AffDoc_EdtTelDoc6, &P.AffDoc_EdtFaxDoc6, &P.AffDoc_EdtApeDoc6, &P.AffDoc_EdtSrtDoc6};
    default: return std::nullopt;
    }
}

// Elements lie 50 apart from zero: box 1 gives "M01_0000", box 12 gives "M01_0550".
QString IdElement(int kk) { return u"M01_"_s + QString::number((kk - 1) * 50).rightJustified(4, u'0'); }

QString TableZoneAdresse(int Genre) { return u"TbImpZAdr"_s + QString::number(Genre); }

// toStdString encodes as UTF-8 and Message() decodes the same way, so the accents of the French
// text survive.
EchecSauvegarde::EchecSauvegarde(const QString &Message) : std::runtime_error(Message.toStdString()) {}

void TSauvegarde::Maj(Base Sur, const QString &Table, const QString &Colonne, const QString &Valeur,
                      const QString &Cle, const QString &ValeurCle, bool FiltreZone)
{
    // Just the two values are quoted. Table, Colonne and Cle enter the statement as they stand, so
    // they must be names fixed by the program and not typed text.
    QString sql = u"UPDATE "_s + Table + u" SET "_s + Colonne + u" = "_s + QuotedStr(TrimSql(Valeur)) +
                  u" WHERE "_s + Cle + u" = "_s + QuotedStr(TrimSql(ValeurCle));
    if (FiltreZone)
        sql += u" AND Tb_Dc01 ='1'"_s;
    Ajouter(Sur, sql);
}

void TSauvegarde::Ajouter(Base Sur, const QString &Sql) { FInstructions.push_back({Sur, TrimSql(Sql)}); }

void Executer(TPrincipal &P, const TSauvegarde &Sauvegarde)
{
    // Both transactions stay open until every statement ran, so that a
    // failure on either database stores nothing of the page.
    TKLDTransactionGuard societe(*P.KLDDatabase1);
    // Locals are destroyed in reverse order: when a statement throws, the query goes first, then
    // both guards, neither of them committed.
    TKLDTransactionGuard impression(*P.KLDDatabase2);
    TKLDQuery q;
    for (const auto &instruction : Sauvegarde.Instructions()) {
        try {
            q.Close();
            // One query object serves both databases, which is why it is closed before each
            // switch.
            q.SetDatabaseName(instruction.Sur == Base::Societe ? "db" : "dbImp");
            q.SetSQLText(instruction.Sql.toStdString());
            q.ExecSQL();
            q.Close();
        } catch (const std::exception &) {
            // The first failure ends the run. The message carries the failing statement instead of
            // the database's own error text.
            q.Close();
            throw EchecSauvegarde(u"Erreur lors de l'enregistrement, aucune modification n'a été enregistrée: "_s +
                                  u'\r' + SqlAffichable(instruction.Sql));
        }
    }
    impression.Commit();
    societe.Commit();
}

QStringList ColonnesSerieLogo(int Position)
{
    // Any Position other than 2 means the first series. TypeStyleApp takes no prefix, so both
    // series read and write the same column.
    const QString l = Position == 2 ? u"Logo2"_s : u"Logo"_s;
    return {l,
            u"TypeStyleApp"_s,
            l + u"NomFichier"_s,
            l + u"ExtensionB"_s,
            l + u"StyleImg"_s,
            l + u"ImprRight"_s,
            l + u"ImprTop"_s,
            l + u"ImprLeft"_s,
            l + u"ImprBottom"_s,
            l + u"DimOrgWidth"_s,
            l + u"DimOrgHeight"_s,
            l + u"ReDimOrgWidth"_s,
            l + u"ReDimOrgHeight"_s,
            l + u"FrmLeft"_s,
            l + u"Frmtop"_s,
            l + u"ZoomVal"_s};
}

QString SqlLectureSerieLogo(int Position, int IdDoc)
{
    return u"SELECT "_s + ColonnesSerieLogo(Position).join(u", "_s) + u" FROM TbModLogDoc WHERE IdDoc = "_s +
           QuotedStr(QString::number(IdDoc));
}

QString SqlMajSerieLogo(int Position, const QStringList &Valeurs, int IdDoc)
{
    const QStringList colonnes = ColonnesSerieLogo(Position);
    QStringList affectations;
    for (int i = 0; i < colonnes.size(); ++i) {
        // value(i) gives an empty text past the end, so a short list blanks the remaining columns
        // instead of failing.
        const QString v = Valeurs.value(i);
        // The flag and the picture style go as they are, the others trimmed.
        affectations << u" "_s + colonnes[i] + u" = "_s + QuotedStr(i == 0 || i == 4 ? v : TrimSql(v));
    }
    return TrimSql(u"UPDATE TbModLogDoc SET"_s + affectations.join(u","_s) + u" WHERE IdDoc = "_s +
                   QuotedStr(QString::number(IdDoc)));
}

int CentiemesMm(int Pixels)
{
    // 258 is 25.8 times ten, which keeps the arithmetic in integers; the 64-bit product cannot
    // overflow for any int.
    const long long q = static_cast<long long>(Pixels) * 258;
    // Division truncates towards zero, so positive values need the 9 to round up and negative ones
    // are already rounded up: 1 gives 267 / 10 = 26, 10 gives 258, -1 gives -25.
    return static_cast<int>(q >= 0 ? (q + 9) / 10 : -((-q) / 10));
}

RectanglePage Rectangle(int x, int y, int w, int h, bool Bas)
{
    const int decalage = Bas ? kDecalageBas : 0;
    // Each edge is converted from its own pixel position, not by adding a converted width, so
    // boxes that touch on screen share the same edge on paper. A box of 100 x 50 at (14, 55) gives
    // 0, 0, 2580, 1290; with Bas its top is 12250 and its bottom 13540.
    return {CentiemesMm(x - kOrigineX), CentiemesMm(y - kOrigineY) + decalage, CentiemesMm(x + w - kOrigineX),
            CentiemesMm(y + h - kOrigineY) + decalage};
}

QString ExtensionImage(const QString &NomFichier)
{
    static const QStringList connues{u".png"_s, u".jpg"_s, u".jpeg"_s, u".bmp"_s,
                                     u".gif"_s, u".tif"_s, u".tiff"_s, u".ico"_s};
    // suffix() takes what follows the last dot: "scan.v2.JPG" gives ".jpg". A name without a dot
    // gives "." alone, which matches nothing. The file's content is not looked at.
    const QString ext = u"."_s + QFileInfo(NomFichier).suffix().toLower();
    for (const QString &c : connues)
        if (c == ext)
            return c;
    return {};
}

namespace {
// Pads but does not cut: "7" becomes "007", "1234" stays whole and an empty text becomes "000".
QString Trois(const QString &Valeur) { return Valeur.rightJustified(3, u'0'); }
} // namespace

QString NomFichierLogo(int Position, const QString &IdDossier, const QString &IdStyle, const QString &IdDoc,
                       const QString &Extension)
{
    // An empty style counts as 1, as in ValeursPlacement, so the file name and the stored row
    // agree.
    return u"Log"_s + (Position == 2 ? u"02"_s : u"01"_s) + u"Doss"_s + Trois(IdDossier) + u"Styl"_s +
           Trois(IdStyle.isEmpty() ? u"1"_s : IdStyle) + u"Doc"_s + Trois(IdDoc) + Extension;
}

QStringList ValeursPlacement(const PlacementLogo &p)
{
    const auto n = [](int v) { return QString::number(v); };
    // The edges go right, top, left, bottom as the columns do, not in the order of RectanglePage.
    // The fifth value, the picture style, is stored empty.
    return {u"Y"_s,
            p.Style.isEmpty() ? u"1"_s : p.Style,
            p.NomFichier,
            p.Extension,
            QString(),
            n(p.Page.Right),
            n(p.Page.Top),
            n(p.Page.Left),
            n(p.Page.Bottom),
            n(p.LargeurOrigine),
            n(p.HauteurOrigine),
            n(p.Largeur),
            n(p.Hauteur),
            n(p.X),
            n(p.Y),
            n(p.Zoom)};
}

} // namespace presentation
