// ODS read from content.xml: each table's rows and cells, the repeated rows
// and columns counted, and only the cells holding something stored, so a
// sheet that ends in a million repeated empty rows costs nothing.

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "platform/sheet/xml_reading.h"

namespace sheet::detail {

namespace {

int Repeated(const pugi::xml_node &node, const char *attribute)
{
    const pugi::xml_attribute at = Attribute(node, attribute);
    if (!at)
        return 1;
    const long long count = at.as_llong();
    return count < 1 ? 1 : static_cast<int>(std::min<long long>(count, kMaxRows));
}

// The text of a paragraph: its runs, links and spans, with the space, tab
// and line-break elements as the characters they stand for.
void ParagraphText(const pugi::xml_node &node, QString &text)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += Utf8(c.value());
        else if (Is(c, "s"))
            text += QString(std::clamp(Attribute(c, "c").as_int(1), 1, 1000), u' ');
        else if (Is(c, "tab"))
            text += u'\t';
        else if (Is(c, "line-break"))
            text += u'\n';
        else if (c.type() == pugi::node_element && !Is(c, "annotation"))
            ParagraphText(c, text);
    }
}

// An ISO date or date-time as the serial; the text itself when it is not one.
QString DateSerial(const QString &value)
{
    QDateTime at = QDateTime::fromString(value.left(19), Qt::ISODate);
    if (!at.isValid())
        at = QDateTime(QDate::fromString(value.left(10), Qt::ISODate), QTime(0, 0));
    if (!at.isValid())
        return value;
    return NumberText(static_cast<double>(QDate(1899, 12, 30).daysTo(at.date())) +
                      at.time().msecsSinceStartOfDay() / 86'400'000.0);
}

// "PT10H15M20S" as the fraction of a day; the text itself when it is not one.
QString TimeSerial(const QString &value)
{
    static const QRegularExpression duration(
        QStringLiteral("^-?PT?(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:\\.\\d+)?)S)?$"));
    const QRegularExpressionMatch m = duration.match(value);
    if (!m.hasMatch())
        return value;
    const double seconds = m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
    return NumberText(seconds / 86'400.0);
}

QString CellText(const pugi::xml_node &cell)
{
    const QString type = Utf8(Attribute(cell, "value-type").value());
    if (type == u"float" || type == u"percentage" || type == u"currency")
        return Utf8(Attribute(cell, "value").value());
    if (type == u"boolean") {
        const QString value = Utf8(Attribute(cell, "boolean-value").value());
        return value == u"true" ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (type == u"date")
        return DateSerial(Utf8(Attribute(cell, "date-value").value()));
    if (type == u"time")
        return TimeSerial(Utf8(Attribute(cell, "time-value").value()));
    if (const pugi::xml_attribute string = Attribute(cell, "string-value"))
        return Utf8(string.value());
    QString text;
    bool first = true;
    for (pugi::xml_node p = cell.first_child(); p; p = p.next_sibling()) {
        if (!Is(p, "p"))
            continue;
        if (!first)
            text += u'\n';
        first = false;
        ParagraphText(p, text);
    }
    return text;
}

class TableReader {
public:
    TableReader(ReadSheet &Sheet, CellBudget &Budget, int KeepRows)
        : FSheet(Sheet), FBudget(Budget), FKeepRows(KeepRows)
    {
    }

    // The rows of a table or of one of its row groups, in order.
    void Rows(const pugi::xml_node &parent)
    {
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (Is(c, "table-row"))
                Row(c);
            else if (Is(c, "table-header-rows") || Is(c, "table-row-group") || Is(c, "table-rows"))
                Rows(c);
        }
    }

private:
    void Row(const pugi::xml_node &row)
    {
        const int repeat = Repeated(row, "number-rows-repeated");
        if (FRow >= FKeepRows) {
            for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling())
                if ((Is(c, "table-cell") || Is(c, "covered-table-cell")) && !CellText(c).isEmpty()) {
                    FSheet.LastRow = std::min(FRow + repeat, kMaxRows) - 1;
                    break;
                }
            FRow = std::min(FRow + repeat, kMaxRows);
            return;
        }
        std::map<int, QString> cells;
        int column = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!Is(c, "table-cell") && !Is(c, "covered-table-cell"))
                continue;
            const int across = Repeated(c, "number-columns-repeated");
            const QString text = CellText(c);
            if (!text.isEmpty()) {
                if (column + across > kMaxColumns)
                    Refuse(QStringLiteral("trop de colonnes"));
                FBudget.Take(across);
                for (int k = 0; k < across; ++k)
                    cells[column + k] = text;
            }
            column = std::min(column + across, kMaxColumns);
        }
        if (!cells.empty()) {
            if (FRow + repeat > kMaxRows)
                Refuse(QStringLiteral("trop de lignes"));
            const int kept = std::min(repeat, FKeepRows - FRow);
            FBudget.Take(static_cast<qint64>(cells.size()) * (kept - 1));
            for (int k = 0; k < kept; ++k)
                FSheet.Cells[FRow + k] = cells;
            FSheet.LastRow = FRow + repeat - 1;
        }
        FRow = std::min(FRow + repeat, kMaxRows);
    }

    ReadSheet &FSheet;
    CellBudget &FBudget;
    int FKeepRows;
    int FRow = 0;
};

} // namespace

ReadBook ReadOds(const QString &Path, int KeepRows)
{
    const std::unique_ptr<platform::ZipMemoryReader> zip = OpenArchive(Path);
    pugi::xml_document doc;
    ParsePart(doc, *zip, QStringLiteral("content.xml"));
    const pugi::xml_node spreadsheet = Child(Child(Child(doc, "document-content"), "body"), "spreadsheet");
    ReadBook book;
    CellBudget budget;
    for (pugi::xml_node t = spreadsheet.first_child(); t; t = t.next_sibling()) {
        if (!Is(t, "table"))
            continue;
        ReadSheet &sheet = book.Sheets.emplace_back();
        sheet.Name = Utf8(Attribute(t, "name").value());
        TableReader(sheet, budget, KeepRows).Rows(t);
    }
    if (book.Sheets.empty())
        Refuse(QStringLiteral("aucune feuille"));
    return book;
}

} // namespace sheet::detail
