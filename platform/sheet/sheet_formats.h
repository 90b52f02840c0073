#pragma once
// The format writers and readers behind sheet.h, and what they share.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <map>

#include "platform/sheet/sheet.h"

namespace sheet::detail {

void WriteXlsx(const Workbook &Book, const QString &Path);
void WriteOds(const Workbook &Book, const QString &Path);
// Into File, open for writing.
void WriteXls(const Workbook &Book, QIODevice &File);
// Refuses, saying which limit, a workbook the .xls format cannot hold.
void CheckXls(const Workbook &Book);
ReadBook ReadXlsx(const QString &Path, int KeepRows);
ReadBook ReadOds(const QString &Path, int KeepRows);

// The number of columns a row of the sheet fills, the widest row's.
int ColumnCount(const Worksheet &Sheet);
// The width in pixels of each column a cell sets one for, the last cell's.
std::map<int, int> ColumnWidths(const Worksheet &Sheet);
// "A", "B", ... "Z", "AA" for zero-based columns.
QString ColumnLetters(int Column);
// A number as the formats store it: shortest text that reads back exactly.
QString NumberText(double Value);
// NumberText's characters, all ASCII, written into To (room for
// kNumberRoom) without a string of their own; answers how many.
inline constexpr int kNumberRoom = 32;
int NumberChars(double Value, char *To);

// Counts the cells a reader stores against kMaxCells.
class CellBudget {
public:
    void Take(qint64 Count);

private:
    qint64 FUsed = 0;
};

[[noreturn]] void Refuse(const QString &Why);

} // namespace sheet::detail
