// XLSX read from its parts: the workbook's sheet list and relationships, the
// shared strings and each sheet's cells, placed by their reference.

#include <memory>
#include <vector>

#include "platform/sheet/xml_reading.h"

namespace sheet::detail {

namespace {

// The text of a string item: its plain text, or its rich runs joined; the
// phonetic runs are not part of the text.
QString ItemText(const pugi::xml_node &item)
{
    QString text;
    // Only direct children count, so text nested in any other element is left out. A null item has
    // no children and gives an empty string, which ReadCells relies on for cells without an "is"
    // element.
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "t"))
            text += Utf8(c.text().get());
        else if (Is(c, "r"))
            text += Utf8(Child(c, "t").text().get());
    }
    return text;
}

// "C8" as zero-based row and column; false when it is no reference.
bool ParseReference(const char *ref, int &row, int &column)
{
    // Letters count in base 26 with A as 1, not 0: "AB8" gives c = 1 * 26 + 2 = 28 and r = 8, so
    // column 27 and row 7.
    int c = 0, r = 0;
    const char *p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p) {
        c = c * 26 + (*p - 'A' + 1);
        // Tested at each letter, so that a long run of letters is refused before c can overflow;
        // the digits below do the same with r.
        if (c > kMaxColumns)
            return false;
    }
    if (p == ref || *p == 0)
        return false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = r * 10 + (*p - '0');
        if (r > kMaxRows)
            return false;
    }
    // Refuses trailing characters, as in "C8x", and row 0, which would become -1. The outputs are
    // set only past this point, so a failed parse leaves them untouched.
    if (*p != 0 || r == 0)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// A target of the workbook's relationships as a part name.
QString PartName(const QString &target)
{
    // A leading slash counts from the archive's root; any other target is relative to the
    // workbook's folder: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// Walks the rows and cells in file order, keeping a running position for those without a
// reference. Cells in the first keepRows rows are stored as text; later ones only move LastRow.
// The budget is the caller's, shared by the whole book.
ReadSheet ReadCells(const platform::ZipMemoryReader &zip, const QString &part, const QString &name,
                    const std::vector<QString> &strings, CellBudget &budget, int keepRows)
{
    ReadSheet sheet;
    sheet.Name = name;
    pugi::xml_document doc;
    ParsePart(doc, zip, part);
    const pugi::xml_node data = Child(Child(doc, "worksheet"), "sheetData");
    int nextRow = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (!Is(row, "row"))
            continue;
        int r = nextRow;
        // The attribute is one-based. Text that is no number reads as 0, giving -1, which the
        // range test refuses.
        if (const pugi::xml_attribute at = Attribute(row, "r"))
            r = at.as_int() - 1;
        if (r < 0 || r >= kMaxRows)
            Refuse(QStringLiteral("ligne hors limites"));
        nextRow = r + 1;
        int nextColumn = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!Is(c, "c"))
                continue;
            // The cell's own reference wins over the position, even over the enclosing row's
            // number.
            int cr = r, cc = nextColumn;
            if (const pugi::xml_attribute ref = Attribute(c, "r"); ref && !ParseReference(ref.value(), cr, cc))
                Refuse(QStringLiteral("référence de cellule invalide"));
            nextColumn = cc + 1;
            // Past the kept rows nothing is stored or taken from the budget. A shared string's
            // index counts as content here without being looked up.
            if (cr >= keepRows) {
                if (*Child(c, "v").text().get() || !ItemText(Child(c, "is")).isEmpty())
                    sheet.LastRow = std::max(sheet.LastRow, cr);
                continue;
            }
            const QString type = Utf8(Attribute(c, "t").value());
            QString text;
            if (type == u"inlineStr") {
                text = ItemText(Child(c, "is"));
            } else {
                const QString value = Utf8(Child(c, "v").text().get());
                if (type == u"s") {
                    // An empty value fails the conversion too, so a shared string cell without an
                    // index is refused.
                    bool ok = false;
                    const qsizetype index = value.toLongLong(&ok);
                    if (!ok || index < 0 || index >= static_cast<qsizetype>(strings.size()))
                        Refuse(QStringLiteral("chaîne partagée absente"));
                    text = strings[static_cast<std::size_t>(index)];
                } else {
                    text = value;
                }
            }
            // An empty cell costs no budget and leaves LastRow alone, but nextColumn has already
            // moved past it.
            if (text.isEmpty())
                continue;
            budget.Take(1);
            sheet.Cells[cr][cc] = text;
            sheet.LastRow = std::max(sheet.LastRow, cr);
        }
    }
    return sheet;
}

} // namespace

ReadBook ReadXlsx(const QString &Path, int KeepRows)
{
    const std::unique_ptr<platform::ZipMemoryReader> zip = OpenArchive(Path);

    std::map<QString, QString> targets;
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    {
        pugi::xml_document rels;
        ParsePart(rels, *zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
        for (pugi::xml_node rel : Child(rels, "Relationships").children()) {
            if (!Is(rel, "Relationship"))
                continue;
            const QString target = PartName(Utf8(Attribute(rel, "Target").value()));
            targets[Utf8(Attribute(rel, "Id").value())] = target;
            // Matched by its ending, since the namespace before it varies between the standard's
            // variants.
            if (Utf8(Attribute(rel, "Type").value()).endsWith(QStringLiteral("/sharedStrings")))
                sharedStrings = target;
        }
    }

    std::vector<QString> strings;
    CellBudget budget;
    if (zip->Contains(sharedStrings)) {
        pugi::xml_document doc;
        ParsePart(doc, *zip, sharedStrings);
        for (pugi::xml_node si : Child(doc, "sst").children()) {
            if (!Is(si, "si"))
                continue;
            budget.Take(1);
            // Empty items are kept as well: cells refer to strings by position, and skipping one
            // would shift all those after it.
            strings.push_back(ItemText(si));
        }
    }

    ReadBook book;
    pugi::xml_document workbook;
    ParsePart(workbook, *zip, QStringLiteral("xl/workbook.xml"));
    for (pugi::xml_node s : Child(Child(workbook, "workbook"), "sheets").children()) {
        if (!Is(s, "sheet"))
            continue;
        const auto target = targets.find(Utf8(Attribute(s, "id").value()));
        if (target == targets.end())
            Refuse(QStringLiteral("feuille sans partie"));
        book.Sheets.push_back(ReadCells(*zip, target->second, Utf8(Attribute(s, "name").value()), strings, budget, KeepRows));
    }
    if (book.Sheets.empty())
        Refuse(QStringLiteral("aucune feuille"));
    return book;
}

} // namespace sheet::detail
