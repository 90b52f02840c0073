#pragma once
// A letter of the mail merge: a rich-text document and its print margins.
//
// File format (".rvf"): Qt's rich-text HTML in UTF-8, as QTextDocument::toHtml
// writes it, with two additions in its <head>:
//   <meta name="LeftMarginMM" content="15" />   and TopMarginMM, RightMarginMM,
//   BottomMarginMM: the print margins in millimetres, 10 when missing or not
//   a number;
// and pictures carried in the file itself, as
//   <img src="data:image/png;base64,..." />
// A letter never reads a picture, a style sheet or anything else from a file
// or the network: only what the file carries is shown, and a picture it
// names elsewhere ("/a/path", "file:...", "http:...") shows as nothing.
//
// Limits: the rich-text parser takes time growing with the square of the
// nesting, the layout with the square of an unbroken word, and both with
// every element (a table cell is laid out as a frame of its own), so a file
// is refused, before either runs, when it is larger than kMaxLetterBytes,
// nests elements deeper than kMaxLetterDepth, holds more than
// kMaxLetterElements elements (paragraphs, cells, runs, pictures...) or a
// word (text without a line break or a space that breaks one: a no-break
// space joins) longer than kMaxLetterWord characters. Within those, what the
// layout would cost is reckoned from the paragraphs, the cells and the length
// of every word, doubled for each table around them beyond the first, and a
// file whose layout would take more than about a second (kMaxLetterLayout)
// is refused too: a table of narrow cells breaks each word at nearly every
// letter, and a table in a table lays the inner one out twice.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <functional>
#include <vector>

namespace richtext {

inline constexpr qint64 kMaxLetterBytes = 16 * 1024 * 1024;
inline constexpr int kMaxLetterDepth = 200;
inline constexpr int kMaxLetterWord = 2000;
inline constexpr int kMaxLetterElements = 20000;
// In the layout's time units, about a nanosecond each (see CheckShape).
inline constexpr qint64 kMaxLetterLayout = 1'000'000'000;

// Why a file is not read as a letter.
enum class LetterRefusal {
    None,
    Unreadable,
    NotALetter,
    TooLarge,
    TooDeep,
    TooManyElements,
    WordTooLong,
    TooLongToLayOut
};
// The reason, in French, for the user.
QString LetterRefusalText(LetterRefusal Why);

struct Margins {
    double Left = 10, Top = 10, Right = 10, Bottom = 10;
    bool operator==(const Margins &) const = default;
};

class TLetterDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit TLetterDocument(QObject *parent = nullptr);

    Margins PrintMargins;

    // Reads a letter; false, the document unchanged, when Bytes is not one
    // or is over the limits, and then Why says which.
    bool LoadLetter(const QByteArray &Bytes, LetterRefusal *Why = nullptr);
    QByteArray LetterBytes() const;

    // Registers Picture under a fresh name; the name, for an image format.
    QString AddPicture(const QImage &Picture);
    // Copies the pictures of From that this document does not have yet.
    void CopyPictures(const TLetterDocument &From);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    std::vector<QString> FPictures;
    std::vector<QImage> FImages;
    int FLastPicture = 0;
};

// Reads the letter at Path into Doc; false, Doc unchanged, when the file
// cannot be read, is not a letter or is over the limits (Why says which).
bool ReadLetterFile(TLetterDocument &Doc, const QString &Path, LetterRefusal *Why = nullptr);
// Writes the letter whole or not at all: a temporary file beside Path,
// renamed over it once written. False, the previous file left as it was,
// when it cannot be written or when reading it back would refuse it (Why
// then says which limit it passes).
bool WriteLetterFile(const TLetterDocument &Doc, const QString &Path, LetterRefusal *Why = nullptr);

// The named styles that the editor offers.
struct StyleTemplate {
    QString Name;
    QTextCharFormat Char;
    QTextBlockFormat Block;
    bool TextOnly = false; // applies to the characters, not the paragraph
};
const std::vector<StyleTemplate> &StyleTemplates();
// The style of the text at the cursor's position, else of its paragraph,
// else empty.
QString StyleTemplateAt(const QTextCursor &Cursor);
void ApplyStyleTemplate(QTextCursor &Cursor, const StyleTemplate &Style);

// Appends a copy of Letter at the end of Out, on a new page when NewPage;
// the position where the copy starts.
int AppendLetter(TLetterDocument &Out, const TLetterDocument &Letter, bool NewPage);
// The same with Content, QTextDocumentFragment(&Letter), taken once by a
// merge that appends the letter for every recipient.
int AppendLetter(TLetterDocument &Out, const TLetterDocument &Letter, const QTextDocumentFragment &Content,
                 bool NewPage);

// Replaces each "{name}" written within one run of uniform formatting, from
// position From to the end of Doc, by Value(name). Runs are scanned from
// their end, so that a value is never scanned again; braces in two runs are
// left as they are.
void FillFields(QTextDocument &Doc, int From, const std::function<QString(const QString &)> &Value);
// The same on one text.
QString FillFieldsInText(const QString &Text, const std::function<QString(const QString &)> &Value);

} // namespace richtext
