// Build tool: draws the example pages of the logo editor from the print
// layouts, so that each shows where its style places the issuer zone, the
// title, the addresses and the body. A page is 825 x 678 pixels with the
// sheet's origin at (14, 55) and one pixel for 25.8 hundredths of a
// millimetre: the upper part of the sheet for the header logo of a style
// (ImgStylN.jpg from modele_00N.txt), or from 12250 down for the bottom
// picture (Img2Styl1.jpg, with Shift 12250).
//
//   quivane_mkpages OUTPUT.jpg MODEL.txt SHIFT

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: quivane_mkpages OUTPUT.jpg MODEL.txt SHIFT\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString sortie = QString::fromLocal8Bit(argv[1]);
    QFile modele(QString::fromLocal8Bit(argv[2]));
    const int decalage = QString::fromLatin1(argv[3]).toInt();
    if (!modele.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "quivane_mkpages: cannot read %s\n", argv[2]);
        return 1;
    }
    constexpr int W = 825, H = 678, OX = 14, OY = 55;
    constexpr double echelle = 25.8;
    QImage page(W, H, QImage::Format_RGB32);
    page.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(OX, decalage ? 0 : OY, static_cast<int>(21000 / echelle), H), Qt::white);
    static const QRegularExpression ligne(uR"(^(zone|rect)\s+\d+\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)(.*)$)"_s);
    static const QRegularExpression nom(uR"x(nom="([^"]*)")x"_s);
    QFont police(QStringLiteral("DejaVu Sans"));
    police.setPixelSize(8);
    p.setFont(police);
    // Zones of a layout overlap or sit side by side: the names are written
    // once every zone is drawn, the smaller zones' first; a name keeps to its
    // own zone, shortened to fit, and one that would cover a name already
    // written is left out.
    std::vector<std::pair<QRectF, QString>> noms;
    QTextStream in(&modele);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const auto m = ligne.match(in.readLine());
        if (!m.hasMatch())
            continue;
        const double top = m.captured(2).toInt() - decalage, bottom = m.captured(3).toInt() - decalage;
        if (bottom <= 0)
            continue;
        const QRectF r(OX + m.captured(4).toInt() / echelle, OY + top / echelle,
                       (m.captured(5).toInt() - m.captured(4).toInt()) / echelle, (bottom - top) / echelle);
        const bool emetteur = m.captured(1) == u"zone"_s;
        const QString reste = m.captured(6);
        if (emetteur)
            p.fillRect(r, QColor(0xe3, 0xec, 0xf8));
        else if (reste.contains(u"cadre="_s))
            p.fillRect(r, QColor(0xf6, 0xf6, 0xf6));
        p.setPen(emetteur ? QColor(0x7a, 0x95, 0xc0) : QColor(0xb0, 0xb0, 0xb0));
        p.drawRect(r);
        const auto n = nom.match(reste);
        if (n.hasMatch() && r.height() >= 9 && r.width() > 8)
            noms.emplace_back(r, n.captured(1));
    }
    std::stable_sort(noms.begin(), noms.end(), [](const auto &a, const auto &b) {
        return a.first.width() * a.first.height() < b.first.width() * b.first.height();
    });
    std::vector<QRectF> ecrits;
    p.setPen(QColor(0x50, 0x50, 0x50));
    for (const auto &[r, texteEntier] : noms) {
        const QRectF place = r.adjusted(2, 0, -2, 0);
        const QString texte = p.fontMetrics().elidedText(texteEntier, Qt::ElideRight, static_cast<int>(place.width()));
        const QRectF occupe(place.topLeft(), QSizeF(p.fontMetrics().horizontalAdvance(texte), 10));
        bool couvre = texte.isEmpty();
        for (const QRectF &e : ecrits)
            couvre = couvre || e.intersects(occupe);
        if (!couvre) {
            p.drawText(place, Qt::AlignLeft | Qt::AlignTop, texte);
            ecrits.push_back(occupe);
        }
    }
    QFont titre(QStringLiteral("DejaVu Sans"));
    titre.setPixelSize(14);
    p.setFont(titre);
    p.setPen(QColor(0x40, 0x40, 0x40));
    // "modele_003.txt" is style 3.
    const int style = QString::fromLocal8Bit(argv[2]).section(u'_', -1).section(u'.', 0, 0).toInt();
    p.drawText(QPoint(OX, 22), u"Exemple - Style "_s + QString::number(style) + (decalage ? u" - bas de page"_s : QString()));
    p.end();
    if (!page.save(sortie, "JPG", 88)) {
        std::fprintf(stderr, "quivane_mkpages: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
