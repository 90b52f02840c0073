// Draws the background pictures of the forms the print engine fills in (the
// cash count sheet, the two pages of the donation receipt) and writes them as
// JPEG files into the folder given, at 200 dots an inch. Run at build time;
// the boxes are drawn around the places of form_backgrounds.h.

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "resources/form_backgrounds.h"

using namespace Qt::Literals::StringLiterals;
using fonds::Bords;

namespace {

constexpr int kDpi = 200;

// Bords holds edges while QRect takes a corner and a size, so Right and Bottom become a width and
// a height: 1000 to 19700 gives a width of 18700.
QRect R(const Bords &b) { return QRect(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top); }

// Pen, brush and font stay set on the canvas between calls, so the methods set what they need
// before drawing. Coordinates are in hundredths of a millimetre, as the scale in Ecrire shows:
// 2540 make an inch.
class Dessin {
public:
    explicit Dessin(canvas::CanvasPage &page) : c(page) {}

    // Text of a printed form: Arial, shrunk until it fits its rectangle.
    void Texte(const Bords &b, const QString &t, int taille = 9, bool gras = false,
               canvas::HAlign h = canvas::HAlign::Left)
    {
        canvas::Font f;
        f.Face = u"Arial"_s;
        f.Bold = gras;
        f.Size = taille;
        // The advance is compared with the rectangle's width without conversion, so both must be
        // in page units. The size falls one point at a time to 5 at the lowest: from 9 the loop
        // measures at 9, 8, 7 and 6, and a text still too wide at 6 is drawn at 5 unmeasured.
        while (f.Size > 5 && QFontMetricsF(canvas::PageFont(f)).horizontalAdvance(t) > b.Right - b.Left)
            --f.Size;
        c.SetFont(f);
        c.TextRect(R(b), t, {h, canvas::VAlign::Center, false});
    }
    void Cadre(const Bords &b, int epaisseur = 25)
    {
        c.SetPen({epaisseur, Qt::black, canvas::PenSolid});
        // A brush left by a grey fill would paint over what the frame surrounds, so it is reset
        // before the rectangle is drawn.
        c.SetBrush({});
        c.Rectangle(R(b));
    }
    // A band of the form: grey, with its title.
    void Bandeau(const Bords &b, const QString &titre)
    {
        c.SetPen({20, Qt::black, canvas::PenSolid});
        c.SetBrush({true, QColor(225, 225, 225), canvas::BrushSolid});
        c.Rectangle(R(b));
        c.SetBrush({});
        Texte({b.Left + 200, b.Top, b.Right - 200, b.Bottom}, titre, 11, true, canvas::HAlign::Center);
    }
    // The dotted line a value is written on.
    void Pointilles(int gauche, int droite, int y)
    {
        c.SetPen({12, QColor(90, 90, 90), canvas::PenDot});
        c.Line(gauche, y, droite, y);
    }
    void Ligne(int x1, int y1, int x2, int y2, int epaisseur = 20)
    {
        c.SetPen({epaisseur, Qt::black, canvas::PenSolid});
        c.Line(x1, y1, x2, y2);
    }
    // A label then the dotted line of its value.
    void Champ(const Bords &valeur, int gaucheLibelle, const QString &libelle)
    {
        // The label gets the room between gaucheLibelle and 100 short of the value, on the value's
        // own height, so gaucheLibelle must lie well left of valeur.Left; a narrow gap makes Texte
        // shrink the label from 10 down to 5.
        Texte({gaucheLibelle, valeur.Top, valeur.Left - 100, valeur.Bottom}, libelle, 10);
        Pointilles(valeur.Left, valeur.Right, valeur.Bottom);
    }
    // Day, month and year underlined, with their slashes.
    void Date(const fonds::ChampsDate &d)
    {
        for (const Bords &b : {d.Jour, d.Mois, d.An})
            Pointilles(b.Left, b.Right, b.Bottom);
        // Each slash is centred in the gap between two places, from the right edge of one to the
        // left edge of the next, so it follows if the places of the date move.
        Texte({d.Jour.Right, d.Jour.Top, d.Mois.Left, d.Jour.Bottom}, u"/"_s, 10, false, canvas::HAlign::Center);
        Texte({d.Mois.Right, d.Mois.Top, d.An.Left, d.Mois.Bottom}, u"/"_s, 10, false, canvas::HAlign::Center);
    }
    // The square a choice is ticked in, around its "X": the letter is
    // written from the left of its place, 2.8 mm wide at 11 points.
    void Case(const Bords &x)
    {
        const int cy = (x.Top + x.Bottom) / 2;
        // The square has a side of 400 and starts 60 before the letter: with Left at 1000 it runs
        // from 940 to 1340, and an X 280 wide from 1000 to 1280 has 60 free on both sides. Its
        // height follows the middle of the place, not its top.
        Cadre({x.Left - 60, cy - 200, x.Left + 340, cy + 200}, 20);
    }
    // The box of a choice and its caption to the right.
    void Choix(const Bords &x, const QString &libelle, int droite)
    {
        Case(x);
        const int cy = (x.Top + x.Bottom) / 2;
        // The caption starts 160 past the square's right edge (500 against 340) and is centred on
        // the same middle line as the square. It shrinks when droite leaves it too little room.
        Texte({x.Left + 500, cy - 250, droite, cy + 250}, libelle, 9);
    }

    canvas::TPageCanvas c;
};

void Contour(Dessin &d, const QString &page)
{
    d.Cadre({700, 800, 20000, 28600}, 30);
    d.Texte({15000, 28050, 19800, 28500}, page, 7, false, canvas::HAlign::Right);
}

// Builds the sheet from top to bottom: identification, table of denominations, total, remarks. The
// table's geometry comes from cols, haut, entete and bas, which its cells, lines and texts share,
// so changing one of them moves what hangs on it.
void FicheCaisse(Dessin &d)
{
    Contour(d, u"Fiche de caisse"_s);
    d.Texte({1000, 1300, 19700, 2500}, u"FICHE DE CAISSE"_s, 18, true, canvas::HAlign::Center);
    d.Texte({1000, 2400, 19700, 2900}, u"Comptage des espèces"_s, 10, false, canvas::HAlign::Center);
    d.Texte({1500, fonds::kCaiNomDoc.Top, fonds::kCaiNomDoc.Left - 150, fonds::kCaiNomDoc.Bottom}, u"Intitulé :"_s,
            10);
    d.Cadre({fonds::kCaiNomDoc.Left, 3350, fonds::kCaiNomDoc.Right, 4150}, 20);
    d.Champ(fonds::kCaiDateDoc, 3000, u"Date :"_s);

    // Nature | Valeur | Quantité | Total, then one row per denomination.
    const int cols[] = {1500, 3500, 8200, 11500, 17300};
    // entete is both the lower edge of the heading and the top of row 0; row i starts at entete +
    // i * kPasLigneCaisse and bas closes the last one.
    const int haut = 5900, entete = 6500, bas = entete + fonds::kLignesCaisse * fonds::kPasLigneCaisse;
    d.c.SetPen({20, Qt::black, canvas::PenSolid});
    d.c.SetBrush({true, QColor(225, 225, 225), canvas::BrushSolid});
    d.c.Rectangle(QRect(cols[0], haut, cols[4] - cols[0], entete - haut));
    d.c.SetBrush({});
    const QString titres[] = {u"Nature"_s, u"Valeur"_s, u"Quantité"_s, u"Total"_s};
    for (int i = 0; i < 4; ++i)
        d.Texte({cols[i], haut, cols[i + 1], entete}, titres[i], 10, true, canvas::HAlign::Center);
    d.Cadre({cols[0], haut, cols[4], bas});
    for (int x : {cols[1], cols[2], cols[3]})
        d.Ligne(x, haut, x, bas);
    // The index is the row of the table: 0 to 6 are the seven notes and 7, the 2,00 €, is the
    // first coin. The number 7 in the loop and in notes below depends on this order.
    const QString valeurs[fonds::kLignesCaisse] = {
        u"500 €"_s,  u"200 €"_s,  u"100 €"_s,  u"50 €"_s,   u"20 €"_s,   u"10 €"_s,   u"5 €"_s,   u"2,00 €"_s,
        u"1,00 €"_s, u"0,50 €"_s, u"0,20 €"_s, u"0,10 €"_s, u"0,05 €"_s, u"0,02 €"_s, u"0,01 €"_s};
    for (int i = 0; i < fonds::kLignesCaisse; ++i) {
        // Row 0 needs no line, the heading's lower edge being there already. Ordinary lines start
        // at cols[1] so as not to cut the tall cells of the first column; at row 7 a thicker line
        // starts at cols[0] and parts notes from coins.
        const int y = entete + i * fonds::kPasLigneCaisse;
        if (i > 0)
            d.Ligne(i == 7 ? cols[0] : cols[1], y, cols[4], y, i == 7 ? 25 : 10);
        // With cols[2] at 8200 the value ends at 7500 and the sign is centred between 7600 and
        // 8100, just before the quantity column.
        d.Texte({cols[1] + 300, y, cols[2] - 700, y + fonds::kPasLigneCaisse}, valeurs[i], 10, false,
                canvas::HAlign::Right);
        d.Texte({cols[2] - 600, y, cols[2] - 100, y + fonds::kPasLigneCaisse}, u"×"_s, 10, false,
                canvas::HAlign::Center);
    }
    const int notes = entete + 7 * fonds::kPasLigneCaisse;
    d.Texte({cols[0], entete, cols[1], notes}, u"Billets"_s, 11, true, canvas::HAlign::Center);
    d.Texte({cols[0], notes, cols[1], bas}, u"Pièces"_s, 11, true, canvas::HAlign::Center);

    const Bords &t = fonds::kCaiTotG;
    d.Texte({5000, t.Top - 100, t.Left - 200, t.Bottom + 100}, u"Total de la caisse :"_s, 11, true,
            canvas::HAlign::Right);
    d.Cadre({t.Left, t.Top - 150, t.Right, t.Bottom + 150}, 30);
    d.Texte({t.Right + 150, t.Top - 100, t.Right + 1500, t.Bottom + 100}, u"€"_s, 11, true);

    d.Texte({1500, 24300, 10000, 24800}, u"Remarques :"_s, 11, true);
    d.Pointilles(fonds::kCaiRmqA.Left, fonds::kCaiRmqA.Right, fonds::kCaiRmqA.Bottom + 50);
    d.Pointilles(fonds::kCaiRmqB.Left, fonds::kCaiRmqB.Right, fonds::kCaiRmqB.Bottom + 50);
}

void RecuPage1(Dessin &d)
{
    Contour(d, u"Reçu au titre des dons - page 1/2"_s);
    d.Texte({1000, 1000, 16000, 1700}, u"Reçu au titre des dons à certains organismes d'intérêt général"_s, 14,
            true);
    d.Texte({1000, 1700, 16000, 2200}, u"Articles 200, 238 bis et 885-0 V bis A du code général des impôts"_s, 9);
    const Bords &n = fonds::kNumRecu;
    d.Texte({n.Left, 1000, n.Right, n.Top - 50}, u"Numéro d'ordre du reçu"_s, 8, false, canvas::HAlign::Center);
    d.Cadre(n);

    d.Bandeau({700, 2800, 20000, 3450}, u"Bénéficiaire des versements"_s);
    d.Champ(fonds::kNomBenef, 1000, u"Nom ou dénomination :"_s);
    d.Champ(fonds::kAdresseABenef, 1000, u"Adresse :"_s);
    d.Pointilles(fonds::kAdresseBBenef.Left, fonds::kAdresseBBenef.Right, fonds::kAdresseBBenef.Bottom);
    d.Champ(fonds::kCpBenef, 1000, u"Code postal :"_s);
    d.Champ(fonds::kVilleBenef, fonds::kCpBenef.Right + 200, u"Commune :"_s);
    d.Champ(fonds::kObjet[0], 1000, u"Objet :"_s);
    for (const Bords &b : {fonds::kObjet[1], fonds::kObjet[2]})
        d.Pointilles(b.Left, b.Right, b.Bottom);

    d.Texte({1000, 8450, 19700, 9300}, u"Cochez la case concernée (1) :"_s, 11, true);

    // Box 1 runs over three lines, each with a date.
    d.Case(fonds::CroixPA1(1));
    const int g = fonds::CroixPA1(1).Left + 500;
    const auto &a = fonds::kDateCase1A, &b = fonds::kDateCase1B, &c3 = fonds::kDateCase1C;
    d.Texte({g, a.Jour.Top, a.Jour.Left - 100, a.Jour.Bottom},
            u"Association ou fondation reconnue d'utilité publique par décret en date du"_s);
    d.Date(a);
    d.Texte({a.An.Right + 100, a.An.Top, 19900, a.An.Bottom}, u"publié au"_s);
    d.Texte({g, b.Jour.Top, b.Jour.Left - 100, b.Jour.Bottom}, u"JO du"_s);
    d.Date(b);
    d.Texte({b.An.Right + 100, b.An.Top, 19900, b.An.Bottom},
            u"ou association située dans le département de la Moselle, du Bas-Rhin ou du Haut-Rhin dont la mission"_s);
    d.Texte({g, c3.Jour.Top, c3.Jour.Left - 100, c3.Jour.Bottom},
            u"a été reconnue d'utilité publique par arrêté préfectoral en date du"_s);
    d.Date(c3);

    // Indexed by the number of the box: there is no box 0 and box 1 is drawn above, so both
    // entries stay empty. A literal not followed by a comma joins the next one, so a lost comma
    // would merge two captions and shift those after it.
    const QString cases[fonds::kCasesPA1 + 1] = {
        {},
        {},
        u"Fondation universitaire ou fondation partenariale (articles L. 719-12 et L. 719-13 du code de l'éducation)"_s,
        u"Fondation d'entreprise"_s,
        u"Oeuvre ou organisme d'intérêt général"_s,
        u"Musée de France"_s,
        u"Etablissement d'enseignement supérieur ou d'enseignement artistique, public ou privé, d'intérêt général, "
        u"à but non lucratif"_s,
        u"Organisme ayant pour objet exclusif de participer financièrement à la création d'entreprises"_s,
        u"Association cultuelle ou de bienfaisance, établissement public des cultes reconnus d'Alsace-Moselle"_s,
        u"Organisme ayant pour activité principale l'organisation de festivals"_s,
        u"Association fournissant gratuitement une aide alimentaire ou des soins médicaux à des personnes en "
        u"difficulté"_s,
        u"Fondation du patrimoine, ou fondation ou association qui affecte irrévocablement les dons reçus à la "
        u"Fondation du patrimoine"_s,
        u"Etablissement de recherche public ou privé, d'intérêt général, à but non lucratif"_s,
        u"Entreprise d'insertion ou entreprise de travail temporaire d'insertion (articles L. 5132-5 et L. 5132-6 "
        u"du code du travail)"_s,
        u"Associations intermédiaires (article L. 5132-7 du code du travail)"_s,
        u"Ateliers et chantiers d'insertion (article L. 5132-15 du code du travail)"_s,
        u"Entreprises adaptées (article L. 5213-13 du code du travail)"_s,
        u"Agence nationale de la recherche"_s,
        u"Société ou organisme agréé de recherche scientifique ou technique"_s,
        u"Autre organisme, désigné sur la ligne ci-dessus"_s,
    };
    for (int k = 2; k <= fonds::kCasesPA1; ++k)
        d.Choix(fonds::CroixPA1(k), cases[k], 19900);
    d.Texte({g, fonds::kAutreOrganisme.Top, fonds::kAutreOrganisme.Left - 100, fonds::kAutreOrganisme.Bottom},
            u"Autre organisme :"_s, 9);
    d.Pointilles(fonds::kAutreOrganisme.Left, fonds::kAutreOrganisme.Right, fonds::kAutreOrganisme.Bottom - 60);

    d.Texte({1000, 27250, 19700, 27700},
            u"(1) Cochez la case correspondant à la nature de l'organisme bénéficiaire des versements."_s, 7);
}

void RecuPage2(Dessin &d)
{
    Contour(d, u"Reçu au titre des dons - page 2/2"_s);
    d.Texte({1000, 1000, 19700, 1700}, u"Reçu au titre des dons à certains organismes d'intérêt général (suite)"_s, 11,
            true);
    d.Bandeau({700, 1900, 20000, 2550}, u"Donateur"_s);
    d.Champ(fonds::kNomDonat, 1000, u"Nom :"_s);
    d.Champ(fonds::kAdresseADonat, 1000, u"Adresse :"_s);
    d.Pointilles(fonds::kAdresseBDonat.Left, fonds::kAdresseBDonat.Right, fonds::kAdresseBDonat.Bottom);
    // The line is ended at 5500 whatever kCpDonat.Right says, which leaves 100 before the next
    // label at 5600.
    d.Champ({fonds::kCpDonat.Left, fonds::kCpDonat.Top, 5500, fonds::kCpDonat.Bottom}, 1000, u"Code postal :"_s);
    d.Champ(fonds::kVilleDonat, 5600, u"Commune :"_s);

    d.Bandeau({700, 5700, 20000, 6350}, u"Versement"_s);
    d.Texte({1000, 6550, 19700, 7050},
            u"Le bénéficiaire reconnaît avoir reçu au titre des dons et versements ouvrant droit à réduction d'impôt, "
            u"la somme de :"_s,
            10);
    const Bords &s = fonds::kSommeChiffres;
    d.Texte({1000, s.Top, s.Left - 150, s.Bottom}, u"Somme en chiffres :"_s, 10, false, canvas::HAlign::Right);
    d.Cadre({s.Left - 100, s.Top - 60, s.Right + 100, s.Bottom + 60}, 20);
    d.Texte({s.Right + 250, s.Top, s.Right + 2000, s.Bottom}, u"euros"_s, 10);
    d.Champ(fonds::kSommeLettres, 1000, u"Somme en toutes lettres :"_s);
    d.Texte({1000, fonds::kDateVersement.Jour.Top, fonds::kDateVersement.Jour.Left - 100,
             fonds::kDateVersement.Jour.Bottom},
            u"Date du versement ou du don :"_s, 10);
    d.Date(fonds::kDateVersement);

    d.Texte({1000, 9850, 19700, 10450},
            u"Le bénéficiaire certifie sur l'honneur que les dons et versements qu'il reçoit ouvrent droit à la "
            u"réduction d'impôt prévue à l'article (3) :"_s,
            10);
    // Read as row l - 1, column k - 1. Rows of three leave a null fourth entry, so Nombre in
    // kChoixPB must match the captions given here and may not pass 4.
    const QString libelles[4][4] = {
        {u"200 du CGI"_s, u"238 bis du CGI"_s, u"885-0 V bis A du CGI"_s},
        {u"Acte authentique"_s, u"Acte sous seing privé"_s, u"Déclaration de don manuel"_s, u"Autres"_s},
        {u"Numéraire"_s, u"Titres de sociétés cotés"_s, u"Autres (4)"_s},
        {u"Remise d'espèces"_s, u"Chèque"_s, u"Virement, prélèvement, carte bancaire"_s},
    };
    // The first group has no title: the sentence ending in "l'article (3) :" above introduces it.
    const QString titres[4] = {QString(), u"Forme du don :"_s, u"Nature du don :"_s, u"Mode de versement du don :"_s};
    for (int l = 1; l <= 4; ++l) {
        const fonds::ChoixPB &choix = fonds::kChoixPB[l - 1];
        if (!titres[l - 1].isEmpty()) {
            // Group titles hang on the first box of their group, from 750 to 200 above its place,
            // so they follow when the boxes move.
            const int y = fonds::CroixPB(l, 1).Top;
            d.Texte({1000, y - 750, 19700, y - 200}, titres[l - 1], 11, true);
        }
        for (int k = 1; k <= choix.Nombre; ++k) {
            // A caption stops 150 before the place of the next box, whose square starts 60 before
            // that place: with the next Left at 6000 the caption ends at 5850 and the square
            // begins at 5940. The last choice may run to 19900. This relies on the boxes of a
            // group being numbered from left to right.
            const int droite = k < choix.Nombre ? fonds::CroixPB(l, k + 1).Left - 150 : 19900;
            d.Choix(fonds::CroixPB(l, k), libelles[l - 1][k - 1], droite);
        }
    }

    d.Texte({1000, 18300, 19700, 18700}, u"(3) L'organisme bénéficiaire peut cocher une ou plusieurs cases."_s, 7);
    d.Texte({1000, 18700, 19700, 19100},
            u"(4) Notamment : abandon de revenus ou de produits ; frais engagés par les bénévoles, dont ils renoncent "
            u"expressément au remboursement."_s,
            7);

    const auto &dd = fonds::kDateDocument;
    d.Texte({11000, dd.Jour.Top, dd.Jour.Left - 150, dd.Jour.Bottom}, u"Fait le :"_s, 10, false,
            canvas::HAlign::Right);
    d.Date(dd);
    d.Cadre({1000, 25700, 9000, 27900}, 20);
    d.Texte({1150, 25750, 8850, 26200}, u"Cachet de l'organisme"_s, 8);
    d.Cadre({11000, 25700, 19700, 27900}, 20);
    d.Texte({11150, 25750, 19550, 26200}, u"Signature"_s, 8);
}

// The zone of the sheet as a picture, writing its resolution so that it
// lays over the zone exactly.
bool Ecrire(const canvas::CanvasPage &page, const QString &fichier)
{
    const Bords &z = fonds::kZone;
    // Pixels per hundredth of a millimetre, 2540 of them to the inch: a width of 12700 becomes
    // 1000 pixels.
    const double s = kDpi / 2540.0;
    QImage image(qRound((z.Right - z.Left) * s), qRound((z.Bottom - z.Top) * s), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the forms paint no background of their own.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // The whole A4 sheet is mapped to a rectangle moved left and up by the corner of the zone:
        // that corner falls on pixel 0, 0 and what lies outside the zone is cut off by the image's
        // edges.
        canvas::ReplayPage(page, p, QRectF(-z.Left * s, -z.Top * s, canvas::kA4Width * s, canvas::kA4Height * s));
    }
    QImage gris = image.convertToFormat(QImage::Format_Grayscale8);
    // Qt stores dots per metre: 200 / 0.0254 is 7874 once rounded.
    gris.setDotsPerMeterX(qRound(kDpi / 0.0254));
    gris.setDotsPerMeterY(qRound(kDpi / 0.0254));
    return gris.save(fichier, "JPG", 88);
}

} // namespace

// Returns 2 on a wrong call and 1 at the first picture that cannot be written; the pictures after
// it are then not drawn, while those before it stay in the folder.
int main(int argc, char **argv)
{
    // Fonts and their metrics need a QGuiApplication, and Texte measures with them.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString dossier = QString::fromLocal8Bit(argv[1]) + u'/';
    const std::pair<const char *, void (*)(Dessin &)> fonds[] = {
        {"ImgFicCai400.jpg", FicheCaisse}, {"ImgRtdPA.jpg", RecuPage1}, {"ImgRtdPB.jpg", RecuPage2}};
    for (const auto &[nom, dessiner] : fonds) {
        canvas::CanvasPage page;
        Dessin d(page);
        dessiner(d);
        if (!Ecrire(page, dossier + QString::fromLatin1(nom))) {
            std::fprintf(stderr, "cannot write %s\n", nom);
            return 1;
        }
    }
    return 0;
}
