/*
 * Checks letters held as rich-text documents, from the filling of their {NAME} fields to the
 * writing of merged copies as PDF. A test builds a TLetterDocument through a cursor, HTML or
 * LoadLetter, runs an operation on it and compares plain text, resources, painted pixels or the
 * text of the PDF. The field tests share Known as the lookup from name to value. The merge tests
 * chain AppendLetter and FillFields: the position the first returns is where the second starts, so
 * a recipient's values go into that recipient's copy.
 */
#include "platform/richtext/letter_document.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/richtext/letter_print.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Lookup passed to FillFieldsInText and FillFields, which hand it the text between the braces.
// SELCASE is a known field with an empty value, so it vanishes from the text, while an unknown
// name gives a visible error text. The comparison is exact: "nom" and " NOM" both end at the
// error.
QString Known(const QString &Name)
{
    if (Name == u"NOM"_s)
        return u"Dupont"_s;
    if (Name == u"VILLE"_s)
        return u"Lyon"_s;
    if (Name == u"SELCASE"_s)
        return {};
    return u"{erreur: champ non identifié}"_s;
}

TEST(LetterFieldsTest, EachFieldOfARunIsReplacedOnceFromTheRight)
{
    // A closing brace pairs with the nearest opening brace before it, so "{{NOM}" keeps its first
    // brace and "{NOM}}" its last. A brace without a partner stays as plain text. Empty braces
    // still make a field: the empty name goes to the lookup and comes back as the error text.
    const struct {
        const char *Text, *Filled;
    } cases[] = {
        {"{NOM} {VILLE}", "Dupont Lyon"},
        {"{{NOM}", "{Dupont"},
        {"NOM}", "NOM}"},
        {"{NOM", "{NOM"},
        {"{nom}", "{erreur: champ non identifié}"},
        {"{ NOM}", "{erreur: champ non identifié}"},
        {"[{SELCASE}]", "[]"},
        {"{NOM}}", "Dupont}"},
        {"{}", "{erreur: champ non identifié}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(richtext::FillFieldsInText(QString::fromUtf8(c.Text), Known), QString::fromUtf8(c.Filled))
            << c.Text;
}

TEST(LetterFieldsTest, FieldsInNestedTablesAreFilledAndAFieldOfTwoFormatsIsNot)
{
    richtext::TLetterDocument doc;
    QTextCursor c(&doc);
    c.insertText(u"Ville : {VILLE} "_s);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The field {NOM} is written in two formats, bold for "{NO" and plain for "M}". Its value
    // could not keep both, so the fill must leave such a field alone.
    c.insertText(u"{NO"_s, bold);
    c.insertText(u"M}"_s, QTextCharFormat());
    QTextTable *outer = c.insertTable(1, 2);
    outer->cellAt(0, 0).firstCursorPosition().insertText(u"{NOM}"_s);
    // This cell holds a table of its own, so the fill has to go down two levels of tables to reach
    // the second {VILLE}.
    QTextCursor inner = outer->cellAt(0, 1).firstCursorPosition();
    inner.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText(u"a {VILLE}"_s);

    richtext::FillFields(doc, 0, Known);
    const QString text = doc.toPlainText();
    // The first field is filled even though the split one right after it stays as typed.
    EXPECT_TRUE(text.startsWith(u"Ville : Lyon {NOM}"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Dupont"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"a Lyon"_s)) << text.toStdString();
    // The bold half keeps its format.
    QTextCursor at(&doc);
    // A cursor's character format is that of the character before it, hence the position one past
    // the opening brace to read the brace's own format. An offset in the plain text serves as a
    // document position because a paragraph or table boundary also takes one character in both.
    at.setPosition(static_cast<int>(text.indexOf(u"{NO"_s)) + 1);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
}

// Only the fields from a position on are filled: one the position falls
// in stays, as does one split by a picture; one the document keeps in
// several pieces of the same format is filled.
TEST(LetterFieldsTest, FieldsFromAPositionOnAreFilledWholeAndAPictureEndsOne)
{
    // Builds three paragraphs: two whole fields, then a field in pieces and one split by a
    // picture, then a single field. The start positions in the cases below are counted on this
    // text, so a change of even one character here moves them.
    const auto build = [](richtext::TLetterDocument &Doc) {
        const QTextCharFormat plain;
        QTextCursor c(&Doc);
        c.insertText(u"{NOM} {VILLE}"_s, plain);
        c.insertBlock();
        // "{NOM}" kept in three pieces: its "O" typed afterwards.
        c.insertText(u"{NM}"_s, plain);
        // The cursor stands after "{NM}"; two characters back puts it between "N" and "M", where
        // the "O" completes the name.
        c.setPosition(c.position() - 2);
        c.insertText(u"O"_s, plain);
        c.movePosition(QTextCursor::EndOfBlock);
        c.insertText(u" {VI"_s, plain);
        QTextImageFormat image;
        // AddPicture stores the image in the document and returns the name under which the image
        // format finds it.
        image.setName(Doc.AddPicture(QImage(4, 4, QImage::Format_RGB32)));
        c.insertImage(image);
        c.insertText(u"LLE}"_s, plain);
        c.insertBlock();
        c.insertText(u"{VILLE}"_s, plain);
    };
    // A picture takes one position in the document and reads as this character in the plain text.
    const QString picture(QChar::ObjectReplacementCharacter);
    // The first paragraph takes positions 0 to 12, its separator 13. The second starts at 14 and
    // takes 14 characters, the picture counting as one, so its separator is at 28 and the third
    // starts at 29. From 14 the second {NOM} is still filled; from 15 its opening brace lies
    // before the start, and it stays. The field around the picture stays in all four cases.
    const struct {
        int From;
        QString Text;
    } cases[] = {
        {0, u"Dupont Lyon\nDupont {VI"_s + picture + u"LLE}\nLyon"_s},
        {14, u"{NOM} {VILLE}\nDupont {VI"_s + picture + u"LLE}\nLyon"_s},
        {15, u"{NOM} {VILLE}\n{NOM} {VI"_s + picture + u"LLE}\nLyon"_s},
        {29, u"{NOM} {VILLE}\n{NOM} {VI"_s + picture + u"LLE}\nLyon"_s},
    };
    for (const auto &c : cases) {
        // Filling rewrites the text, so a case needs a document of its own.
        richtext::TLetterDocument doc;
        build(doc);
        richtext::FillFields(doc, c.From, Known);
        EXPECT_EQ(doc.toPlainText().toStdString(), c.Text.toStdString()) << c.From;
    }
}

TEST(LetterFileTest, TableAPictureAndMarginsComeBackFromTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lettre.rvf"_s);
    richtext::TLetterDocument doc;
    ASSERT_TRUE(doc.LoadLetter("<html><body><p>Madame, Monsieur {NOM}</p>"
                               "<table><tr><td>a</td><td>b</td><td>c</td></tr>"
                               "<tr><td>1</td><td>2</td><td>Prix</td></tr></table><p>Logo : </p></body></html>"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QTextImageFormat image;
    image.setName(doc.AddPicture(picture));
    image.setWidth(40);
    image.setHeight(30);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertImage(image);
    // Four different values, so that two sides exchanged on the way to the file or back would
    // show.
    doc.PrintMargins = {15, 20, 10, 25};
    ASSERT_TRUE(richtext::WriteLetterFile(doc, path));

    richtext::TLetterDocument back;
    ASSERT_TRUE(richtext::ReadLetterFile(back, path));
    EXPECT_EQ(back.PrintMargins, (richtext::Margins{15, 20, 10, 25}));
    // The picture's placeholder character is part of the plain text, so this also checks that the
    // picture comes back at its place.
    EXPECT_EQ(back.toPlainText().toStdString(), doc.toPlainText().toStdString());
    QTextTable *read = nullptr;
    QString pictureName;
    // Walking the blocks goes through the table cells as well. The first cursor that lies in a
    // table gives the table, and the pieces of a block that have an image format give the
    // picture's name.
    for (QTextBlock b = back.begin(); b.isValid(); b = b.next()) {
        QTextCursor bc(b);
        if (!read)
            read = bc.currentTable();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictureName = it.fragment().charFormat().toImageFormat().name();
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->rows(), 2);
    EXPECT_EQ(read->columns(), 3);
    EXPECT_EQ(read->cellAt(1, 2).firstCursorPosition().block().text(), u"Prix"_s);
    // The picture is fetched under the name that the file gave it, which need not be the name it
    // had in the first document. An unknown name would give a null image, caught by the size check
    // before a pixel is read.
    const QImage readPicture = back.resource(QTextDocument::ImageResource, QUrl(pictureName)).value<QImage>();
    ASSERT_EQ(readPicture.size(), QSize(40, 30));
    EXPECT_EQ(readPicture.pixelColor(5, 5), QColor(Qt::red));

    // Missing or unreadable margins are 10.
    richtext::TLetterDocument plain;
    // Covers both ways to the default: the top margin is there but is not a number, and the other
    // margins are absent.
    ASSERT_TRUE(plain.LoadLetter("<html><head><meta name=\"TopMarginMM\" content=\"x\" /></head>"
                                 "<body><p>a</p></body></html>"));
    EXPECT_EQ(plain.PrintMargins, richtext::Margins{});
}

TEST(LetterFileTest, AFileThatIsNotALetterLeavesTheDocumentAndAFailedWriteReportsIt)
{
    QTemporaryDir dir;
    richtext::TLetterDocument doc;
    doc.setPlainText(u"Lettre en cours"_s);
    // Three ways of not being a letter: binary bytes, text without markup, and HTML that is not
    // valid UTF-8, since 0xE9 followed by "t" is a broken sequence. The explicit length of 14
    // counts the bytes of the first one.
    for (const QByteArray &bytes : {QByteArray("\x01\x02RVF binaire\xff", 14), QByteArray("Texte simple"),
                                    QByteArray("<html><body>\xe9t\xe9</body></html>")})
        EXPECT_FALSE(doc.LoadLetter(bytes)) << bytes.toStdString();
    EXPECT_EQ(doc.toPlainText(), u"Lettre en cours"_s);

    const QString path = dir.filePath(u"modele.rvf"_s);
    // The same document is written with success first, so the refusals below come from the paths
    // and not from the content.
    ASSERT_TRUE(richtext::WriteLetterFile(doc, path));
    // The write does not make the missing folder "absent"; it reports failure.
    EXPECT_FALSE(richtext::WriteLetterFile(doc, dir.filePath(u"absent/modele.rvf"_s)));
    // A folder in the way is left as it is.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"dossier.rvf"_s));
    EXPECT_FALSE(richtext::WriteLetterFile(doc, dir.filePath(u"dossier.rvf"_s)));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"dossier.rvf"_s)).isDir());
}

// Only the pictures the file carries show: one named by a path on the disk
// is not read.
TEST(LetterFileTest, APictureNamedOutsideTheFileShowsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rouge.png"_s);
    // The two colours tell the sources apart: red exists only as a file on the disk, blue only as
    // data inside the letter.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "PNG");

    richtext::TLetterDocument doc;
    ASSERT_TRUE(doc.LoadLetter("<html><body><p><img src=\"" + path.toUtf8() + "\" width=\"40\" height=\"30\" />"
                               "<img src=\"file://" + path.toUtf8() + "\" width=\"40\" height=\"30\" />"
                               "<img src=\"data:image/png;base64," + png.toBase64() + "\" /></p></body></html>"));
    // The page has room for three pictures of 40 pixels side by side, so a red one that was read
    // would be painted inside it and counted.
    QImage page(400, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The painter lives in a block of its own so that painting has ended before the pixels are
        // read.
        QPainter painter(&page);
        doc.drawContents(&painter);
    }
    int reds = 0, blues = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            reds += page.pixelColor(x, y) == QColor(Qt::red);
            blues += page.pixelColor(x, y) == QColor(Qt::blue);
        }
    EXPECT_EQ(reds, 0);
    // The embedded picture has no width or height in the HTML, so it is painted at its own size:
    // 40 x 30 = 1200 pixels, none scaled, blended or cut off.
    EXPECT_EQ(blues, 40 * 30);
}

// What would keep the reader or the layout busy for minutes is refused
// before either runs, the document left as it was; letters within the limits
// read.
TEST(LetterFileTest, OversizedLettersAreRefused)
{
    const QByteArray begin = "<html><body>", end = "</body></html>";
    const auto repeat = [](const char *Text, int Count) {
        QByteArray out;
        for (int i = 0; i < Count; ++i)
            out += Text;
        return out;
    };
    // Words of 1990 letters pass the word check, and no-break spaces count towards the length of
    // the word they join: the grouped number has 1 + 500 x 3 = 1501 figures, but 2001 characters
    // with its 500 spaces, and is refused. Tags do not end a word, so 100 000 bold runs of nine
    // letters make one word of 900 000. The data of an embedded picture is not a word, however
    // long.
    const struct {
        const char *name;
        QByteArray bytes;
        richtext::LetterRefusal why;
    } cases[] = {
        {"100 000 nested tags", begin + repeat("<span>", 100000) + "x" + repeat("</span>", 100000) + end,
         richtext::LetterRefusal::TooDeep},
        {"a word of 1 MB", begin + "<p>" + QByteArray(1024 * 1024, 'a') + "</p>" + end,
         richtext::LetterRefusal::WordTooLong},
        {"a word of 1 MB in many runs", begin + "<p>" + repeat("<b>aaaaaaaaa</b>", 100000) + "</p>" + end,
         richtext::LetterRefusal::WordTooLong},
        {"a table of 1000 x 1000 cells",
         begin + "<table>" + repeat(("<tr>" + repeat("<td>x</td>", 1000) + "</tr>").constData(), 1000) + "</table>" +
             end,
         richtext::LetterRefusal::TooManyElements},
        {"over the size", begin + QByteArray(richtext::kMaxLetterBytes, ' ') + end, richtext::LetterRefusal::TooLarge},
        // Within every other limit, but minutes of layout: narrow cells
        // break their words at every letter.
        {"a table of 20 x 20 cells of 1990-letter words",
         begin + "<table>" +
             repeat(("<tr>" + repeat(("<td>" + QByteArray(1990, 'a') + "</td>").constData(), 20) + "</tr>").constData(),
                    20) +
             "</table>" + end,
         richtext::LetterRefusal::TooLongToLayOut},
        {"a table of 140 x 140 cells",
         begin + "<table>" + repeat(("<tr>" + repeat("<td>x</td>", 140) + "</tr>").constData(), 140) + "</table>" + end,
         richtext::LetterRefusal::TooLongToLayOut},
        {"250 000 words", begin + "<p>" + repeat("courrier ", 250000) + "</p>" + end,
         richtext::LetterRefusal::TooLongToLayOut},
        {"a table of 3 x 3 cells of 1990-letter words",
         begin + "<table>" +
             repeat(("<tr>" + repeat(("<td>" + QByteArray(1990, 'a') + "</td>").constData(), 3) + "</tr>").constData(),
                    3) +
             "</table>" + end,
         richtext::LetterRefusal::None},
        {"40 000 words", begin + repeat(("<p>" + repeat("courrier ", 100) + "</p>").constData(), 400) + end,
         richtext::LetterRefusal::None},
        {"paragraphs left open", begin + repeat("<p>Bonjour", 1000) + end, richtext::LetterRefusal::None},
        {"a table of 100 x 100 cells",
         begin + "<table>" + repeat(("<tr>" + repeat("<td>x</td>", 100) + "</tr>").constData(), 100) + "</table>" + end,
         richtext::LetterRefusal::None},
        // Each table in a table lays the inner one out twice: 20 levels
        // of one cell take most of a minute.
        {"20 levels of tables in tables",
         begin + repeat("<table><tr><td><p>", 20) + "x" + repeat("</p></td></tr></table>", 20) +
             repeat("<p>Bonjour <b>Madame</b>,</p>", 50) + end,
         richtext::LetterRefusal::TooLongToLayOut},
        {"8 levels of tables around 1000 words",
         begin + repeat("<table><tr><td>", 8) + repeat("courrier ", 1000) + repeat("</td></tr></table>", 8) + end,
         richtext::LetterRefusal::TooLongToLayOut},
        {"3 levels of tables of 4 x 4 cells",
         begin + "<table><tr><td>" + repeat("<table><tr><td>Madame</td><td>", 2) +
             repeat(("<tr>" + repeat("<td>Bonjour <b>Madame</b>, nous</td>", 4) + "</tr>").constData(), 4) +
             repeat("</td></tr></table>", 3) + repeat("<p>Bonjour <b>Madame</b>,</p>", 50) + end,
         richtext::LetterRefusal::None},
        {"tables side by side, each of 3 levels",
         begin + repeat((repeat("<table><tr><td>", 3) + repeat("courrier ", 50) +
                         repeat("</td></tr></table>", 3)).constData(),
                        200) +
             end,
         richtext::LetterRefusal::None},
        {"tables side by side, their cells left open",
         begin + repeat(("<table><tr><td><table><tr><td>" + repeat("courrier ", 50) + "</table></table>").constData(),
                        200) +
             end,
         richtext::LetterRefusal::None},
        // A no-break space joins two words into one.
        {"195 000 letters joined by no-break spaces",
         begin + "<p>a" + repeat("\u00a0a", 195000) + "</p>" + end, richtext::LetterRefusal::WordTooLong},
        {"2000 letters joined by narrow no-break spaces",
         begin + "<p>a" + repeat("\u202fa", 1000) + "</p>" + end, richtext::LetterRefusal::WordTooLong},
        {"a number of 2001 figures grouped by figure spaces",
         begin + "<p>1" + repeat("\u2007000", 500) + "</p>" + end, richtext::LetterRefusal::WordTooLong},
        {"no-break spaces of French text",
         begin + repeat("<p>Le montant\u00a0: 1\u202f000\u00a0€, merci\u00a0!</p>", 2000) + end,
         richtext::LetterRefusal::None},
        {"a long picture and comments", begin + "<!-- <span><span> --><p><img src=\"data:image/png;base64," +
                                            QByteArray(100000, 'A') + "\" /></p>" + end,
         richtext::LetterRefusal::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        richtext::TLetterDocument doc;
        doc.setPlainText(u"Lettre en cours"_s);
        // Starts with a value that no case expects, so an accepted letter must have it set to None
        // by LoadLetter.
        richtext::LetterRefusal why = richtext::LetterRefusal::Unreadable;
        // The return value and the reason must agree: true goes with None, false with one of the
        // refusals.
        EXPECT_EQ(doc.LoadLetter(c.bytes, &why), c.why == richtext::LetterRefusal::None);
        EXPECT_EQ(why, c.why);
        if (c.why != richtext::LetterRefusal::None) {
            EXPECT_EQ(doc.toPlainText(), u"Lettre en cours"_s);
            EXPECT_FALSE(richtext::LetterRefusalText(why).isEmpty());
        }
    }
}

// A merge that takes the letter's content once builds the same document as
// one that copies the letter for each recipient, and each copy undoes as
// one step.
TEST(LetterPrintTest, ALetterTakenOnceMergesAsACopyEachTime)
{
    richtext::TLetterDocument letter;
    letter.setHtml(u"<p>{NOM}, <b>{VILLE}</b></p><p>Bonjour {NOM}</p>"_s);
    // Taken before the loop and used for each recipient, which spares the second merge a new copy
    // of the letter's content each time.
    const QTextDocumentFragment content(&letter);
    richtext::TLetterDocument each, once;
    const QStringList names{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s};
    for (int i = 0; i < names.size(); ++i) {
        // Names other than NOM get "Lyon", which is enough as the letter has just these two
        // fields.
        const auto value = [&](const QString &Name) { return Name == u"NOM"_s ? names[i] : u"Lyon"_s; };
        // AppendLetter runs first, as its result is an argument of FillFields: it returns where
        // the new copy begins, and the filling starts there. The flag is false for the first
        // letter, which has no letter before it.
        richtext::FillFields(each, richtext::AppendLetter(each, letter, i > 0), value);
        richtext::FillFields(once, richtext::AppendLetter(once, letter, content, i > 0), value);
    }
    EXPECT_EQ(once.toHtml(), each.toHtml());
    EXPECT_TRUE(once.toPlainText().endsWith(u"Bonjour Charlie"_s)) << once.toPlainText().toStdString();
    // A recipient takes two undo steps, the filling and the copy under it. Undoing both for
    // Charlie leaves Bravo's letter, already filled, as the last one.
    once.undo();
    once.undo();
    EXPECT_TRUE(once.toPlainText().endsWith(u"Bonjour Bravo"_s)) << once.toPlainText().toStdString();
}

TEST(LetterPrintTest, MergedLettersStartOnPagesOfTheirOwn)
{
    // A short letter, and one that fills its page to the foot, where the
    // first line of the next letter lies right under the last one.
    QString pleine = u"<p>{NOM}</p>"_s;
    for (int k = 0; k < 70; ++k)
        pleine += u"<p style='margin-top:0px; margin-bottom:0px'>Ligne</p>"_s;
    // Corps is what a page's text holds after the name, with runs of spaces and line ends reduced
    // to one space, as simplified() does below.
    const struct {
        QString Html, Corps;
    } lettres[] = {{u"<p>{NOM}</p><p>Bonjour</p>"_s, u"Bonjour"_s},
                   {pleine, QStringList(70, u"Ligne"_s).join(u' ')}};
    for (const auto &l : lettres) {
        richtext::TLetterDocument letter;
        letter.setHtml(l.Html);
        richtext::TLetterDocument out;
        const QStringList names{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s};
        for (int i = 0; i < names.size(); ++i) {
            const int from = richtext::AppendLetter(out, letter, i > 0);
            // The callback ignores the field's name, so a field of any name takes the recipient's.
            richtext::FillFields(out, from, [&](const QString &) { return names[i]; });
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(u"courrier.pdf"_s);
        ASSERT_TRUE(richtext::WriteLettersPdf(out, path, u"Test"_s));
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
        // Three recipients and one page each: the long letter must fit its page without running
        // over, and no blank page may come between. The loop below relies on this count.
        ASSERT_EQ(pdf.pageCount(), 3);
        // Each page holds its own letter only: nothing of the next one, not
        // even clipped away at its foot.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pdf.getAllText(i).text().simplified(), names[i] + u' ' + l.Corps) << l.Html.left(40).toStdString();
            // A4 is 210 x 297 mm, which is about 595 x 842 points.
            EXPECT_NEAR(pdf.pagePointSize(i).width(), 595, 1);
            EXPECT_NEAR(pdf.pagePointSize(i).height(), 842, 1);
        }
    }
}

// Printing keeps each block's shaped text for the painting; an edit, or a
// device of another resolution, must still print what the letter now says.
TEST(LetterPrintTest, ALetterPrintedAgainShowsItsTextAsItNowStands)
{
    QTemporaryDir dir;
    // The document's layout keeps the last device it printed on: each one
    // outlives the document.
    std::vector<std::unique_ptr<QPdfWriter>> writers;
    richtext::TLetterDocument out;
    out.setHtml(u"<p>Alpha</p><p>Bonjour</p>"_s);
    // Prints the document to a new file at the given resolution and returns the text of its first
    // page. The writer is still alive when the file is read, so PaintLetters must have finished
    // the PDF by the time it returns.
    const auto pageText = [&](const QString &Name, int Dpi) {
        // The vector holds pointers, so its growth does not move the writers that the layout still
        // refers to.
        QPdfWriter &writer = *writers.emplace_back(std::make_unique<QPdfWriter>(dir.filePath(Name)));
        writer.setResolution(Dpi);
        writer.setPageLayout(richtext::LetterPageLayout());
        EXPECT_TRUE(richtext::PaintLetters(out, writer, 1, INT_MAX));
        QPdfDocument pdf;
        EXPECT_EQ(pdf.load(dir.filePath(Name)), QPdfDocument::Error::None);
        return pdf.getAllText(0).text().simplified();
    };
    EXPECT_EQ(pageText(u"a.pdf"_s, 300), u"Alpha Bonjour"_s);
    QTextCursor cursor(&out);
    // Selects from the end of the last paragraph back to its start, so that the insertion replaces
    // "Bonjour" and leaves the first paragraph untouched.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(u"Bonsoir Madame"_s);
    EXPECT_EQ(pageText(u"b.pdf"_s, 300), u"Alpha Bonsoir Madame"_s);
    // Nothing is edited between these two prints; the resolution alone falls from 300 to 72.
    EXPECT_EQ(pageText(u"c.pdf"_s, 72), u"Alpha Bonsoir Madame"_s);
}

} // namespace
