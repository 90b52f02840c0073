/*
 * Splits a message at its first blank line, finds the boundary in its Content-Type and cuts the
 * body at the delimiter lines. Each piece is split the same way, and its body decoded by its own
 * Content-Transfer-Encoding. Lines must end in CRLF throughout. Header lookups return the text
 * still encoded; DecodeWords is a separate step for the caller.
 */
#pragma once
// Reads back a MIME message as a mail client would, for tests that check
// what was sent: headers unfolded, encoded words decoded, the parts of a
// multipart body with their transfer encoding undone.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

struct MimePart {
    QByteArray Headers; // unfolded, CRLF between headers
    QByteArray Body;    // decoded
    QString Header(const QByteArray &Name) const;
};

inline QByteArray Unfold(const QByteArray &Headers)
{
    QByteArray h = Headers;
    h.replace("\r\n ", " ").replace("\r\n\t", " ");
    return h;
}

// The name is matched without regard to case and the first match wins. A missing header gives a
// null string.
inline QString HeaderOf(const QByteArray &Headers, const QByteArray &Name)
{
    for (const QByteArray &line : Unfold(Headers).split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.toLower().startsWith(Name.toLower() + ":"))
            return QString::fromUtf8(l.mid(Name.size() + 1).trimmed());
    }
    return QString();
}

inline QString MimePart::Header(const QByteArray &Name) const { return HeaderOf(Headers, Name); }

inline QByteArray QuotedPrintableDecode(const QByteArray &In)
{
    QByteArray out;
    for (qsizetype i = 0; i < In.size(); ++i) {
        // "=C3=A9" becomes the two bytes C3 and A9, and "=" before a line end joins the two lines.
        // An "=" with fewer than two characters after it is kept as it is.
        if (In[i] == '=' && i + 2 < In.size()) {
            if (In.mid(i + 1, 2) == "\r\n") {
                i += 2;
                continue;
            }
            out += char(In.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += In[i];
        }
    }
    return out;
}

// The header's text with its RFC 2047 words decoded (B and Q, UTF-8).
inline QString DecodeWords(const QString &Value)
{
    static const QRegularExpression word(QStringLiteral(R"(=\?([^?]+)\?([BbQq])\?([^?]*)\?=)"));
    QString v = Value;
    // Blank space between two adjacent encoded words is not part of the text, so it goes before
    // the words are matched.
    v.replace(QRegularExpression(QStringLiteral(R"(\?=\s+=\?)")), QStringLiteral("?==?"));
    QString out;
    qsizetype at = 0;
    for (auto it = word.globalMatch(v); it.hasNext();) {
        const auto m = it.next();
        out += v.mid(at, m.capturedStart() - at);
        const QByteArray text = m.captured(3).toLatin1();
        // Underscores become spaces before the decoding, so that an underscore written as "=5F"
        // survives it.
        out += QString::fromUtf8(m.captured(2).toUpper() == QStringLiteral("B")
                                     ? QByteArray::fromBase64(text)
                                     : QuotedPrintableDecode(QByteArray(text).replace('_', ' ')));
        at = m.capturedEnd();
    }
    return out + v.mid(at);
}

// The header block and the body of Entity.
inline std::pair<QByteArray, QByteArray> SplitEntity(const QByteArray &Entity)
{
    const qsizetype end = Entity.indexOf("\r\n\r\n");
    // Without a blank line everything counts as headers, and the body is empty.
    if (end < 0)
        return {Entity, {}};
    return {Entity.left(end), Entity.mid(end + 4)};
}

inline QByteArray DecodeBody(const QByteArray &Headers, const QByteArray &Body)
{
    const QString encoding = HeaderOf(Headers, "Content-Transfer-Encoding").toLower();
    if (encoding == QStringLiteral("base64"))
        return QByteArray::fromBase64(QByteArray(Body).replace("\r\n", ""));
    if (encoding == QStringLiteral("quoted-printable"))
        return QuotedPrintableDecode(Body);
    return Body;
}

// The parts of the multipart message Message, in order.
inline QList<MimePart> Parts(const QByteArray &Message)
{
    const auto [headers, body] = SplitEntity(Message);
    static const QRegularExpression boundaryRe(QStringLiteral(R"re(boundary="?([^";]+)"?)re"));
    const auto m = boundaryRe.match(HeaderOf(headers, "Content-Type"));
    QList<MimePart> parts;
    if (!m.hasMatch())
        return parts;
    const QByteArray delimiter = "--" + m.captured(1).toLatin1();
    QList<QByteArray> pieces;
    qsizetype at = body.indexOf(delimiter);
    // A delimiter followed by "--" closes the multipart, and what comes after it is ignored.
    while (at >= 0 && body.mid(at + delimiter.size(), 2) != "--") {
        const qsizetype start = body.indexOf("\r\n", at) + 2;
        // The line end before a delimiter belongs to the delimiter, so it is left out of the
        // part's body. A part that no delimiter follows is dropped.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const auto [h, b] = SplitEntity(body.mid(start, next - start));
        parts.push_back({Unfold(h), DecodeBody(h, b)});
        // Steps over that line end, so that at stands on the delimiter's dashes again, as the
        // loop's test expects.
        at = next + 2;
    }
    return parts;
}

} // namespace testsupport
