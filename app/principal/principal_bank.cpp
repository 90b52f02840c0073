// Bank account checks of the main window: an IBAN by its MOD 97-10 check
// digits, a French RIB by its own key.

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <cstdint>
#include <typeinfo>

#include "app/principal/principal.h"
#include "platform/ui/buttons.h"

namespace {

// The verdict's pictures: 3 a green tick, 4 a red cross, any other none.
QIcon ImageVerdict(int Index)
{
    if (Index != 3 && Index != 4)
        return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Index == 3 ? QColor(0x2e, 0x8b, 0x57) : QColor(0xc0, 0x30, 0x30), 2.5, Qt::SolidLine,
                  Qt::RoundCap));
    if (Index == 3) {
        p.drawLine(3, 8, 7, 12);
        p.drawLine(7, 12, 13, 4);
    } else {
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    }
    return QIcon(pixmap);
}

bool AllDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// The digits of a RIB group, letters counted by the RIB table (A and J = 1,
// B, K and S = 2 ... I, R and Z = 9), not as in an IBAN; -1 when a character
// is neither.
std::int64_t RibNumber(QStringView group)
{
    std::int64_t n = 0;
    for (QChar c : group) {
        int digit;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digit = c.unicode() - '0';
        } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            const int i = c.unicode() - 'A';
            digit = i < 9 ? i + 1 : i < 18 ? i - 8 : i - 16;
        } else {
            return -1;
        }
        n = n * 10 + digit;
    }
    return n;
}

// A RIB of 23 characters: bank (5), branch (5), account (11), key (2 digits).
bool RibKeyMatches(const QString &rib)
{
    const QStringView v(rib);
    const std::int64_t bank = RibNumber(v.mid(0, 5));
    const std::int64_t branch = RibNumber(v.mid(5, 5));
    const std::int64_t account = RibNumber(v.mid(10, 11));
    const QString key = rib.mid(21, 2);
    if (bank < 0 || branch < 0 || account < 0 || !AllDigits(key))
        return false;
    return key.toInt() == 97 - (89 * bank + 15 * branch + 3 * account) % 97;
}

} // namespace

QString TPrincipal::ChangeAlpha(const QString &input)
{
    QString out;
    out.reserve(input.size() * 2);
    for (QChar c : input) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            out += QString::number(c.unicode() - 55);
        else
            out += c;
    }
    return out;
}

int TPrincipal::CalculateDigits(const QString &iban)
{
    QString s = iban.toUpper();
    const int word = s.indexOf(QStringLiteral("IBAN"));
    if (word >= 0)
        s.remove(word, 4);
    s = ChangeAlpha(s.mid(4) + s.left(4));

    // Piece by piece, so that no number read has more than nine digits.
    QString remainder;
    int result = 0;
    qsizetype length = 9;
    for (qsizetype pos = 0; pos < s.size(); pos += length, length = 9 - remainder.size()) {
        const QString number = remainder + s.mid(pos, length);
        if (!AllDigits(number))
            return 0;
        result = static_cast<int>(number.toLongLong() % 97);
        remainder = QString::number(result);
    }
    return result;
}

bool TPrincipal::CheckIBAN(const QString &iban)
{
    QString s = iban;
    s.remove(QLatin1Char(' '));
    return CalculateDigits(s) == 1;
}

bool TPrincipal::EstValideRIB(QObject *Sender, const QString &RIBAvecOuSansEsp)
{
    if (!Sender || typeid(*Sender) != typeid(ui::Button))
        return false;
    auto *button = static_cast<ui::Button *>(Sender);
    try {
        button->repaint();
        QString rib = RIBAvecOuSansEsp;
        rib.remove(QLatin1Char(' '));
        const bool valid = rib.size() == 23 && RibKeyMatches(rib.toUpper());
        button->SetCaption(valid ? QStringLiteral("Rib valide !") : QStringLiteral("Rib non valide !"));
        button->SetImageIndex(valid ? 3 : 4);
        button->setIcon(ImageVerdict(button->ImageIndex()));
        button->repaint();
        return valid;
    } catch (const std::exception &) {
        button->SetCaption(QStringLiteral("Echec Test !"));
        button->SetImageIndex(0);
        button->setIcon(ImageVerdict(0));
        return false;
    }
}
