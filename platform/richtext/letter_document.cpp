#include "platform/richtext/letter_document.h"

#include <QBrush>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QUrl>

#include <algorithm>

#include "platform/folders/replacing_device.h"

using namespace Qt::Literals::StringLiterals;

namespace richtext {

namespace {

// The style template a run or a paragraph was given, kept with its format.
constexpr int kStyleName = QTextFormat::UserProperty + 1;

const char *const kMarginNames[] = {"LeftMarginMM", "TopMarginMM", "RightMarginMM", "BottomMarginMM"};

double *MarginField(Margins &M, int I)
{
    double *fields[] = {&M.Left, &M.Top, &M.Right, &M.Bottom};
    return fields[I];
}

QString NumberText(double Value) { return QString::number(Value, 'g', 10); }

bool OneOf(QStringView Name, std::initializer_list<const char16_t *> Names)
{
    for (const char16_t *n : Names)
        if (Name.compare(QStringView(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Elements that end the line a word is on.
bool EndsALine(QStringView Name)
{
    return OneOf(Name, {u"p", u"div", u"br", u"li", u"td", u"th", u"tr", u"table", u"h1", u"h2", u"h3", u"h4",
                        u"h5", u"h6", u"hr", u"body", u"html", u"ul", u"ol", u"dl", u"dt", u"dd", u"blockquote",
                        u"center", u"pre"});
}

// What laying a letter out costs, in about nanoseconds of a release build,
// as bench_letters measures it (BM_MiseEnPageTableau, BM_MiseEnPageTexte):
// each cell is a frame of its own, each other element a block; a word in a
// narrow cell is broken at every letter, and each break lays the rest of
// the word out again. Words are reckoned as in the narrowest cell, wherever
// they stand: a letter's model has no use for so much text. A table lays
// each cell out twice, once to find the widths of its columns and once in
// them, so what stands in a table within a table costs twice as much, and
// so on for every level further in (BM_MiseEnPageImbrique).
constexpr qint64 kCoutCellule = 80'000, kCoutElement = 13'000;

qint64 CoutMot(qsizetype Letters) { return 2'500 * Letters + 4 * Letters * Letters; }

// The layouts that Tables open tables make of what stands in the innermost,
// held where even the cheapest element is past the limit on its own.
qint64 CoutImbrication(int Tables)
{
    constexpr int kTablesAuPlus = 32;
    static_assert(kCoutElement << (kTablesAuPlus - 1) > kMaxLetterLayout);
    return qint64(1) << std::clamp(Tables - 1, 0, kTablesAuPlus - 1);
}

// Spaces that do not break a line: the layout takes the words they join as
// one.
bool Insecable(QChar C) { return C == QChar(0x00A0) || C == QChar(0x2007) || C == QChar(0x202F); }

// Checks the nesting, the elements and the words of Html in one pass over its
// text, as an HTML reader sees them: void elements and "/>" do not nest, a
// paragraph, an item or a cell closes the open one of its kind, a closing tag
// closes what it finds open, comments, declarations, styles and scripts hold
// no text.
LetterRefusal CheckShape(QStringView Html)
{
    std::vector<QStringView> open;
    int tables = 0; // in open
    qsizetype word = 0;
    int elements = 0;
    // Held just past the limit, once there, so that no sum can overflow.
    qint64 layout = 0;
    const auto lay = [&](qint64 Cost) {
        layout = std::min(layout + Cost * CoutImbrication(tables), kMaxLetterLayout + 1);
    };
    const auto endWord = [&] {
        lay(CoutMot(word));
        word = 0;
    };
    const auto isTable = [](QStringView Name) { return Name.compare(u"table", Qt::CaseInsensitive) == 0; };
    const qsizetype n = Html.size();
    const auto skipTo = [&](qsizetype from, QStringView end) {
        const qsizetype at = Html.indexOf(end, from, Qt::CaseInsensitive);
        return at < 0 ? n : at + end.size();
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = Html.at(i);
        const bool tag = c == u'<' && i + 1 < n &&
                         (Html.at(i + 1).isLetter() || Html.at(i + 1) == u'/' || Html.at(i + 1) == u'!' ||
                          Html.at(i + 1) == u'?');
        if (!tag) {
            if (c.isSpace() && !Insecable(c))
                endWord();
            else if (++word > kMaxLetterWord)
                return LetterRefusal::WordTooLong;
            ++i;
            continue;
        }
        if (Html.mid(i, 4) == u"<!--") {
            i = skipTo(i + 4, u"-->");
            continue;
        }
        if (Html.at(i + 1) == u'!' || Html.at(i + 1) == u'?') {
            i = skipTo(i + 2, u">");
            continue;
        }
        const bool closing = Html.at(i + 1) == u'/';
        qsizetype j = i + (closing ? 2 : 1);
        const qsizetype nameStart = j;
        while (j < n && (Html.at(j).isLetterOrNumber()))
            ++j;
        const QStringView name = Html.mid(nameStart, j - nameStart);
        // The rest of the tag, quoted values read whole.
        QChar quote;
        QChar last;
        for (; j < n; ++j) {
            const QChar t = Html.at(j);
            if (!quote.isNull()) {
                if (t == quote)
                    quote = QChar();
            } else if (t == u'"' || t == u'\'') {
                quote = t;
            } else if (t == u'>') {
                break;
            } else if (!t.isSpace()) {
                last = t;
            }
        }
        i = j + 1;
        if (EndsALine(name))
            endWord();
        if (closing) {
            for (auto k = open.size(); k > 0; --k)
                if (open[k - 1].compare(name, Qt::CaseInsensitive) == 0) {
                    tables -= int(std::count_if(open.begin() + qsizetype(k) - 1, open.end(), isTable));
                    open.resize(k - 1);
                    break;
                }
            continue;
        }
        if (++elements > kMaxLetterElements)
            return LetterRefusal::TooManyElements;
        lay(OneOf(name, {u"td", u"th"}) ? kCoutCellule : kCoutElement);
        if (OneOf(name, {u"style", u"script", u"title"})) {
            i = skipTo(i, QString(u"</"_s + name.toString()));
            continue;
        }
        if (last == u'/' || OneOf(name, {u"area", u"base", u"br", u"col", u"embed", u"hr", u"img", u"input",
                                         u"link", u"meta", u"param", u"source", u"track", u"wbr"}))
            continue;
        if (!open.empty() && OneOf(name, {u"p", u"li", u"dt", u"dd", u"tr", u"td", u"th", u"option"}) &&
            open.back().compare(name, Qt::CaseInsensitive) == 0)
            open.pop_back();
        open.push_back(name);
        tables += isTable(name);
        if (int(open.size()) > kMaxLetterDepth)
            return LetterRefusal::TooDeep;
    }
    endWord();
    return layout > kMaxLetterLayout ? LetterRefusal::TooLongToLayOut : LetterRefusal::None;
}

// Qt's HTML leaves out the named styles: the file keeps them in a meta of
// their own, "b<paragraph>=<name>" and "c<position>,<length>=<name>" joined by
// ";", positions counted in the text that the HTML gives back.
const QString kStyleMeta = u"StyleTemplates"_s;

QString StyleNamesText(const QTextDocument &Doc)
{
    QStringList items;
    int number = 0;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next(), ++number) {
        if (const QString name = block.blockFormat().property(kStyleName).toString(); !name.isEmpty())
            items << u"b%1=%2"_s.arg(number).arg(name);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment run = it.fragment();
            if (const QString name = run.charFormat().property(kStyleName).toString(); run.isValid() && !name.isEmpty())
                items << u"c%1,%2=%3"_s.arg(run.position()).arg(run.length()).arg(name);
        }
    }
    return items.join(u';');
}

// Gives back the names StyleNamesText wrote; a name the editor does not know,
// or a place outside the text, is passed over.
void ApplyStyleNames(QTextDocument &Doc, const QString &Text)
{
    QTextCursor cursor(&Doc);
    for (const QString &item : Text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equal = item.indexOf(u'=');
        const QString name = item.mid(equal + 1);
        bool known = false;
        for (const StyleTemplate &t : StyleTemplates())
            known = known || t.Name == name;
        if (equal < 2 || !known)
            continue;
        const QStringList place = item.mid(1, equal - 1).split(u',');
        bool ok = true, okLength = true;
        const int at = place.value(0).toInt(&ok);
        if (item.front() == u'b' && ok && place.size() == 1) {
            const QTextBlock block = Doc.findBlockByNumber(at);
            if (!block.isValid())
                continue;
            QTextCursor c(block);
            QTextBlockFormat format = c.blockFormat();
            format.setProperty(kStyleName, name);
            c.setBlockFormat(format);
        } else if (item.front() == u'c' && place.size() == 2) {
            const int length = place.value(1).toInt(&okLength);
            if (!ok || !okLength || at < 0 || length <= 0 || at + length >= Doc.characterCount())
                continue;
            cursor.setPosition(at);
            cursor.setPosition(at + length, QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setProperty(kStyleName, name);
            cursor.mergeCharFormat(format);
        }
    }
}

} // namespace

QString LetterRefusalText(LetterRefusal Why)
{
    switch (Why) {
    case LetterRefusal::None: return QString();
    case LetterRefusal::Unreadable:
    case LetterRefusal::NotALetter: return u"le fichier est illisible ou d'un autre format."_s;
    case LetterRefusal::TooLarge:
        return u"le fichier dépasse la taille admise pour un modèle (%1 Mo)."_s.arg(kMaxLetterBytes / (1024 * 1024));
    case LetterRefusal::TooDeep:
        return u"sa mise en forme imbrique plus de %1 niveaux d'éléments."_s.arg(kMaxLetterDepth);
    case LetterRefusal::TooManyElements:
        return u"il contient plus de %1 éléments (paragraphes, cellules de tableau, mises en forme, images)."_s.arg(
            QLocale(QLocale::French).toString(kMaxLetterElements));
    case LetterRefusal::WordTooLong:
        return u"il contient un mot de plus de %1 caractères sans espace sécable ni retour à la ligne."_s.arg(
            kMaxLetterWord);
    case LetterRefusal::TooLongToLayOut:
        return u"sa mise en page demanderait trop de temps (trop de texte, de cellules de tableau, de tableaux "
               u"imbriqués ou de mots très longs)."_s;
    }
    return QString();
}

TLetterDocument::TLetterDocument(QObject *parent) : QTextDocument(parent) {}

QVariant TLetterDocument::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return {};
    for (std::size_t i = 0; i < FPictures.size(); ++i)
        if (FPictures[i] == name.toString())
            return FImages.at(i);
    // Given no picture, the text's image handler would read the name as a
    // file: an empty one of its own stops it.
    static const QImage nothing = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return nothing;
}

QString TLetterDocument::AddPicture(const QImage &Picture)
{
    const QString name = u"rvimg%1"_s.arg(++FLastPicture);
    FPictures.push_back(name);
    FImages.push_back(Picture);
    return name;
}

void TLetterDocument::CopyPictures(const TLetterDocument &From)
{
    for (std::size_t i = 0; i < From.FPictures.size(); ++i) {
        bool known = false;
        for (const QString &n : FPictures)
            known = known || n == From.FPictures[i];
        if (!known) {
            FPictures.push_back(From.FPictures[i]);
            FImages.push_back(From.FImages[i]);
        }
    }
    FLastPicture = std::max(FLastPicture, From.FLastPicture);
}

bool TLetterDocument::LoadLetter(const QByteArray &Bytes, LetterRefusal *Why)
{
    const auto refuse = [Why](LetterRefusal reason) {
        if (Why)
            *Why = reason;
        return false;
    };
    if (Bytes.size() > kMaxLetterBytes)
        return refuse(LetterRefusal::TooLarge);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(Bytes);
    if (decoder.hasError())
        return refuse(LetterRefusal::NotALetter);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString head = text.left(512).trimmed();
    if (!head.startsWith(u"<!DOCTYPE"_s, Qt::CaseInsensitive) && !head.startsWith(u"<html"_s, Qt::CaseInsensitive))
        return refuse(LetterRefusal::NotALetter);
    if (!text.contains(u"<body"_s, Qt::CaseInsensitive))
        return refuse(LetterRefusal::NotALetter);
    if (const LetterRefusal shape = CheckShape(text); shape != LetterRefusal::None)
        return refuse(shape);

    Margins margins;
    static const QRegularExpression meta(
        uR"re(<meta\s+name="(LeftMarginMM|TopMarginMM|RightMarginMM|BottomMarginMM)"\s+content="([^"]*)")re"_s);
    for (auto it = meta.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        const double value = m.captured(2).trimmed().toDouble(&ok);
        for (int i = 0; i < 4; ++i)
            if (m.captured(1) == QLatin1String(kMarginNames[i]))
                *MarginField(margins, i) = ok && value >= 0 ? value : 10;
    }

    // Pictures carried in the file get names of this document.
    std::vector<QString> names;
    std::vector<QImage> images;
    int last = 0;
    static const QRegularExpression picture(uR"re(src="data:image/[A-Za-z0-9.+-]+;base64,([A-Za-z0-9+/=\s]*)")re"_s);
    QString html;
    qsizetype copied = 0;
    for (auto it = picture.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QImage image;
        image.loadFromData(QByteArray::fromBase64(m.captured(1).toLatin1()));
        const QString name = u"rvimg%1"_s.arg(++last);
        names.push_back(name);
        images.push_back(image);
        html += QStringView(text).mid(copied, m.capturedStart() - copied);
        html += u"src=\""_s + name + u'"';
        copied = m.capturedEnd();
    }
    html += QStringView(text).mid(copied);

    FPictures = std::move(names);
    FImages = std::move(images);
    FLastPicture = last;
    PrintMargins = margins;
    setHtml(html);
    static const QRegularExpression styles(u"<meta\\s+name=\""_s + kStyleMeta + u"\"\\s+content=\"([^\"]*)\""_s);
    if (const auto m = styles.match(text); m.hasMatch())
        ApplyStyleNames(*this, m.captured(1));
    setModified(false);
    if (Why)
        *Why = LetterRefusal::None;
    return true;
}

QByteArray TLetterDocument::LetterBytes() const
{
    QString html = toHtml();
    for (std::size_t i = 0; i < FPictures.size(); ++i) {
        const QString src = u"src=\""_s + FPictures[i] + u'"';
        if (!html.contains(src))
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        FImages[i].save(&buffer, "PNG");
        html.replace(src, u"src=\"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64()) + u'"');
    }
    QString metas;
    Margins m = PrintMargins;
    for (int i = 0; i < 4; ++i)
        metas += u"<meta name=\""_s + QLatin1String(kMarginNames[i]) + u"\" content=\""_s +
                 NumberText(*MarginField(m, i)) + u"\" />"_s;
    if (const QString styles = StyleNamesText(*this); !styles.isEmpty())
        metas += u"<meta name=\""_s + kStyleMeta + u"\" content=\""_s + styles.toHtmlEscaped() + u"\" />"_s;
    const qsizetype head = html.indexOf(u"<head>"_s);
    if (head >= 0)
        html.insert(head + 6, metas);
    return html.toUtf8();
}

bool ReadLetterFile(TLetterDocument &Doc, const QString &Path, LetterRefusal *Why)
{
    QFile file(Path);
    LetterRefusal refusal = LetterRefusal::None;
    if (!file.open(QIODevice::ReadOnly))
        refusal = LetterRefusal::Unreadable;
    else if (file.size() > kMaxLetterBytes)
        refusal = LetterRefusal::TooLarge;
    if (refusal != LetterRefusal::None) {
        if (Why)
            *Why = refusal;
        return false;
    }
    return Doc.LoadLetter(file.readAll(), Why);
}

bool WriteLetterFile(const TLetterDocument &Doc, const QString &Path, LetterRefusal *Why)
{
    const QByteArray bytes = Doc.LetterBytes();
    // A model that reading would refuse is not written: it could not be
    // opened again.
    const LetterRefusal shape =
        bytes.size() > kMaxLetterBytes ? LetterRefusal::TooLarge : CheckShape(QString::fromUtf8(bytes));
    if (Why)
        *Why = shape;
    if (shape != LetterRefusal::None)
        return false;
    return platform::SaveWholeFile(Path, bytes, platform::SavedFor::Others);
}

const std::vector<StyleTemplate> &StyleTemplates()
{
    static const std::vector<StyleTemplate> templates = [] {
        const auto style = [](const QString &Name, double Size, bool Bold, bool Italic, int Level) {
            StyleTemplate t;
            t.Name = Name;
            t.Char.setFontFamilies({u"Arial"_s});
            t.Char.setFontPointSize(Size);
            t.Char.setFontWeight(Bold ? QFont::Bold : QFont::Normal);
            t.Char.setFontItalic(Italic);
            t.Char.setProperty(kStyleName, Name);
            if (Level > 0) {
                // 16 and 4 points, in the layout's pixels.
                t.Block.setTopMargin(16 * 96.0 / 72);
                t.Block.setBottomMargin(4 * 96.0 / 72);
                t.Block.setHeadingLevel(Level);
            }
            t.Block.setProperty(kStyleName, Name);
            return t;
        };
        std::vector<StyleTemplate> v;
        v.push_back(style(u"Normal"_s, 10, false, false, 0));
        v.push_back(style(u"heading 1"_s, 16, true, false, 1));
        v.push_back(style(u"heading 2"_s, 14, true, true, 2));
        v.push_back(style(u"heading 3"_s, 13, true, false, 3));
        StyleTemplate link = style(u"Hyperlink"_s, 10, false, false, 0);
        link.Char.setFontUnderline(true);
        link.Char.setForeground(QBrush(Qt::blue));
        link.TextOnly = true;
        v.push_back(link);
        return v;
    }();
    return templates;
}

QString StyleTemplateAt(const QTextCursor &Cursor)
{
    const QString text = Cursor.charFormat().property(kStyleName).toString();
    return text.isEmpty() ? Cursor.blockFormat().property(kStyleName).toString() : text;
}

void ApplyStyleTemplate(QTextCursor &Cursor, const StyleTemplate &Style)
{
    Cursor.beginEditBlock();
    if (!Style.TextOnly) {
        QTextBlockFormat block = Cursor.blockFormat();
        block.setTopMargin(Style.Block.topMargin());
        block.setBottomMargin(Style.Block.bottomMargin());
        block.setHeadingLevel(Style.Block.headingLevel());
        block.setProperty(kStyleName, Style.Name);
        Cursor.setBlockFormat(block);
    }
    QTextCharFormat chars = Style.Char;
    if (!Style.TextOnly) {
        chars.setFontUnderline(false);
        chars.setForeground(QBrush(Qt::black));
    }
    if (Cursor.hasSelection())
        Cursor.mergeCharFormat(chars);
    else
        Cursor.mergeBlockCharFormat(chars);
    Cursor.endEditBlock();
}

int AppendLetter(TLetterDocument &Out, const TLetterDocument &Letter, bool NewPage)
{
    return AppendLetter(Out, Letter, QTextDocumentFragment(&Letter), NewPage);
}

int AppendLetter(TLetterDocument &Out, const TLetterDocument &Letter, const QTextDocumentFragment &Content,
                 bool NewPage)
{
    QTextCursor cursor(&Out);
    // One edit: the layout hears of the copy once, not of each step.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (NewPage)
        cursor.insertBlock();
    const int start = cursor.position();
    cursor.insertFragment(Content);
    Out.CopyPictures(Letter);
    if (NewPage) {
        QTextCursor first(Out.findBlock(start));
        QTextBlockFormat format = first.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        first.setBlockFormat(format);
    }
    cursor.endEditBlock();
    return start;
}

QString FillFieldsInText(const QString &Text, const std::function<QString(const QString &)> &Value)
{
    QString text = Text;
    qsizetype close = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) == u'}') {
            close = i;
        } else if (text.at(i) == u'{' && close >= 0) {
            text.replace(i, close - i + 1, Value(text.mid(i + 1, close - i - 1)));
            close = -1;
        }
    }
    return text;
}

void FillFields(QTextDocument &Doc, int From, const std::function<QString(const QString &)> &Value)
{
    struct Run {
        int Position;
        QString Text;
        QTextCharFormat Format;
    };
    // Runs of one format: a block's iterator gives the text of one format
    // whole, however many pieces the document keeps it in. A run without a
    // brace has no field to fill; a picture, one object replacement
    // character, has none.
    std::vector<Run> runs;
    for (QTextBlock block = Doc.findBlock(From); block.isValid(); block = block.next()) {
        // Only the block From falls in can start before it.
        const bool first = block.position() < From;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || (first && fragment.position() < From))
                continue;
            QString text = fragment.text();
            if (!text.contains(u'{'))
                continue;
            runs.push_back({fragment.position(), std::move(text), fragment.charFormat()});
        }
    }
    QTextCursor cursor(&Doc);
    // One edit for all the fields, as for AppendLetter.
    cursor.beginEditBlock();
    // From the end, so that the positions of the runs before stay right.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        const QString filled = FillFieldsInText(it->Text, Value);
        if (filled == it->Text)
            continue;
        cursor.setPosition(it->Position);
        cursor.setPosition(it->Position + static_cast<int>(it->Text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(filled, it->Format);
    }
    cursor.endEditBlock();
}

} // namespace richtext
