// The 97-2003 workbook written by hand: a compound file (version 3, 512-byte
// sectors) holding one "Workbook" stream of BIFF8 records. The globals
// (fonts, number formats, cell formats, the sheets, the shared strings) come
// first in the stream but are known only once every cell was seen: the
// sheets are built first, then the globals, and the two written one after
// the other. The cells, their formats and the column widths are written;
// the print and pane settings are not.

#include <QHash>
#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/sheet/sheet_formats.h"

namespace sheet::detail {

namespace {

constexpr int kXlsRows = 65536;
constexpr int kXlsColumns = 256;
constexpr qsizetype kXlsText = 32767;
// The sheet names the format holds: as many characters as an XLSX name.
constexpr qsizetype kXlsSheetName = 31;

// Record types.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kBoolErr = 0x0205,
    kBlank = 0x0201,
};

// The most data a record holds; more continues in CONTINUE records.
constexpr qsizetype kMaxRecordData = 8224;
// The cell format of a cell with none of its own, after the 15 style formats.
constexpr quint16 kDefaultXf = 15;
// Custom number formats are numbered from here; below are the built-in ones.
constexpr quint16 kFirstCustomFormat = 164;

// Records appended to a byte array, little-endian.
class Biff {
public:
    template <typename T> void Put(T Value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(Value, bytes);
        FBytes.append(bytes, sizeof(T));
    }
    void Put(const char *Data, qsizetype Size) { FBytes.append(Data, Size); }

    // A record whose fields are added with Put; End writes its length.
    void Begin(quint16 Type)
    {
        Put(Type);
        FStart = FBytes.size();
        Put(quint16(0));
    }
    void End() { qToLittleEndian(static_cast<quint16>(FBytes.size() - FStart - 2), FBytes.data() + FStart); }
    // Room left in the record begun last.
    qsizetype Room() const { return kMaxRecordData - (FBytes.size() - FStart - 2); }

    void Empty(quint16 Type)
    {
        Put(Type);
        Put(quint16(0));
    }

    qsizetype Size() const { return FBytes.size(); }
    void Reserve(qsizetype Size) { FBytes.reserve(Size); }
    QByteArray &Bytes() { return FBytes; }

private:
    QByteArray FBytes;
    qsizetype FStart = 0;
};

// A record of fixed size built on the stack: a cell record is the most
// common one by far.
template <std::size_t N> class Fixed {
public:
    explicit Fixed(quint16 Type)
    {
        qToLittleEndian(Type, FBytes.data());
        qToLittleEndian(static_cast<quint16>(N), FBytes.data() + 2);
    }
    template <typename T> Fixed &At(std::size_t Offset, T Value)
    {
        qToLittleEndian(Value, FBytes.data() + 4 + Offset);
        return *this;
    }
    void To(Biff &Out) const { Out.Put(FBytes.data(), static_cast<qsizetype>(FBytes.size())); }

private:
    std::array<char, N + 4> FBytes{};
};

// Whether every character fits a byte: the string is stored one byte a
// character, else in UTF-16.
bool Narrow(QStringView Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// Characters From..From+Count of Text, in the form chosen. A surrogate
// without its pair is stored as "?", as the XLSX writer does.
void PutChars(Biff &Out, QStringView Text, qsizetype From, qsizetype Count, bool Wide)
{
    QByteArray &bytes = Out.Bytes();
    const qsizetype at = bytes.size();
    bytes.resize(at + Count * (Wide ? 2 : 1));
    char *to = bytes.data() + at;
    for (qsizetype i = From; i < From + Count; ++i) {
        char16_t u = Text[i].unicode();
        if (!Wide) {
            *to++ = static_cast<char>(u);
            continue;
        }
        if (QChar::isHighSurrogate(u) ? i + 1 >= Text.size() || !QChar::isLowSurrogate(Text[i + 1].unicode())
                                      : QChar::isLowSurrogate(u) && (i == 0 || !QChar::isHighSurrogate(Text[i - 1].unicode())))
            u = u'?';
        qToLittleEndian(static_cast<quint16>(u), to);
        to += 2;
    }
}

// A name of the globals: a byte for its length, a byte for its form, its
// characters.
void PutShortString(Biff &Out, const QString &Text)
{
    const bool wide = !Narrow(Text);
    Out.Put(static_cast<quint8>(Text.size()));
    Out.Put(static_cast<quint8>(wide ? 1 : 0));
    PutChars(Out, Text, 0, Text.size(), wide);
}

// Fonts, number formats and the cell formats combining them, made once
// each, as the cells ask for them.
class Styles {
public:
    quint16 For(const Cell &cell)
    {
        QString number;
        switch (cell.Kind) {
        case CellKind::Date: number = QStringLiteral("dd/mm/yyyy"); break;
        case CellKind::Time: number = QStringLiteral("hh:mm:ss"); break;
        case CellKind::DateTime: number = QStringLiteral("dd/mm/yyyy hh:mm:ss"); break;
        case CellKind::Number:
            if (cell.Decimals >= 0)
                number = cell.Decimals > 0 ? QStringLiteral("0.") + QString(cell.Decimals, u'0') : QStringLiteral("0");
            break;
        default: break;
        }
        if (number.isEmpty() && cell.FontSize <= 0 && !cell.Bold)
            return kDefaultXf;
        const quint16 format = number.isEmpty() ? 0 : FormatOf(number);
        const quint16 font = cell.FontSize <= 0 && !cell.Bold ? 0 : FontOf(cell.FontSize, cell.Bold);
        const auto key = std::make_pair(format, font);
        auto found = FXfs.find(key);
        if (found == FXfs.end())
            found = FXfs.emplace(key, static_cast<quint16>(kDefaultXf + 1 + FXfs.size())).first;
        return found->second;
    }

    void Write(Biff &Out) const
    {
        // Four fonts the format requires, all the default one; the fifth
        // index is never used, so the sheet's own fonts start at 5.
        for (int i = 0; i < 4; ++i)
            WriteFont(Out, 0, false);
        std::vector<std::pair<double, bool>> fonts(FFonts.size());
        for (const auto &[key, index] : FFonts)
            fonts[index - 5] = key;
        for (const auto &[size, bold] : fonts)
            WriteFont(Out, size, bold);
        for (const auto &[text, index] : FFormats) {
            Out.Begin(kFormat);
            Out.Put(index);
            Out.Put(static_cast<quint16>(text.size()));
            Out.Put(quint8(0));
            PutChars(Out, text, 0, text.size(), false);
            Out.End();
        }
        // The 15 style formats, then the default cell format.
        for (int i = 0; i < 15; ++i)
            WriteXf(Out, 0, 0, true, i == 0 ? 0x00 : 0xF4);
        WriteXf(Out, 0, 0, false, 0);
        std::vector<std::pair<quint16, quint16>> xfs(FXfs.size());
        for (const auto &[key, index] : FXfs)
            xfs[index - kDefaultXf - 1] = key;
        for (const auto &[format, font] : xfs)
            WriteXf(Out, font, format, false, static_cast<quint8>((format ? 0x04 : 0) | (font ? 0x08 : 0)));
        // The built-in style "Normal", on the first style format.
        Fixed<4>(kStyle).At(0, quint16(0x8000)).At(2, quint8(0)).At(3, quint8(0xFF)).To(Out);
    }

private:
    quint16 FormatOf(const QString &Text)
    {
        auto found = FFormats.find(Text);
        if (found == FFormats.end())
            found = FFormats.emplace(Text, static_cast<quint16>(kFirstCustomFormat + FFormats.size())).first;
        return found->second;
    }
    quint16 FontOf(double Size, bool Bold)
    {
        const auto key = std::make_pair(Size, Bold);
        auto found = FFonts.find(key);
        if (found == FFonts.end())
            found = FFonts.emplace(key, static_cast<quint16>(5 + FFonts.size())).first;
        return found->second;
    }

    static void WriteFont(Biff &Out, double Size, bool Bold)
    {
        Out.Begin(kFont);
        // Twentieths of a point; 11 points, the XLSX default.
        Out.Put(static_cast<quint16>(Size > 0 ? qRound(Size * 20) : 220));
        Out.Put(quint16(0));      // neither italic nor struck out
        Out.Put(quint16(0x7FFF)); // the automatic colour
        Out.Put(static_cast<quint16>(Bold ? 700 : 400));
        Out.Put(quint16(0)); // neither superscript nor subscript
        Out.Put(quint8(0));  // no underline
        Out.Put(quint8(2));  // a sans-serif family
        Out.Put(quint8(0));  // the ANSI character set
        Out.Put(quint8(0));
        PutShortString(Out, QStringLiteral("Calibri"));
        Out.End();
    }

    // Used: the groups of attributes the format sets itself (of a style
    // format, those it leaves undefined).
    static void WriteXf(Biff &Out, quint16 Font, quint16 Format, bool Style, quint8 Used)
    {
        Fixed<20>(kXf)
            .At(0, Font)
            .At(2, Format)
            // Locked; a style format has no parent, a cell format the first style.
            .At(4, static_cast<quint16>(Style ? 0xFFF5 : 0x0001))
            .At(6, quint8(0x20)) // aligned at the bottom
            .At(9, Used)
            // The system's window text and background colours, no pattern.
            .At(18, quint16(0x20C0))
            .To(Out);
    }

    std::map<QString, quint16> FFormats;
    std::map<std::pair<double, bool>, quint16> FFonts;
    std::map<std::pair<quint16, quint16>, quint16> FXfs;
};

// The texts of every sheet, each stored once.
class SharedStrings {
public:
    quint32 Index(const QString &Text)
    {
        ++FReferences;
        const auto found = FIndex.constFind(Text);
        if (found != FIndex.constEnd())
            return found.value();
        const auto index = static_cast<quint32>(FTexts.size());
        FIndex.insert(Text, index);
        FTexts.push_back(Text);
        return index;
    }

    // The table, continued in as many records as it needs: a string's
    // header is never split from its first character, a character never
    // split, and a string's characters carried on into the next record
    // start it with the byte telling their form.
    void Write(Biff &Out) const
    {
        Out.Begin(kSst);
        Out.Put(FReferences);
        Out.Put(static_cast<quint32>(FTexts.size()));
        for (const QString &text : FTexts) {
            const bool wide = !Narrow(text);
            const qsizetype width = wide ? 2 : 1;
            if (Out.Room() < 3 + width) {
                Out.End();
                Out.Begin(kContinue);
            }
            Out.Put(static_cast<quint16>(text.size()));
            Out.Put(static_cast<quint8>(wide ? 1 : 0));
            for (qsizetype at = 0; at < text.size();) {
                qsizetype count = std::min(text.size() - at, Out.Room() / width);
                // A surrogate pair stays whole in one record.
                if (wide && count > 0 && at + count < text.size() && text[at + count - 1].isHighSurrogate())
                    --count;
                if (count == 0) {
                    Out.End();
                    Out.Begin(kContinue);
                    Out.Put(static_cast<quint8>(wide ? 1 : 0));
                    continue;
                }
                PutChars(Out, text, at, count, wide);
                at += count;
            }
        }
        Out.End();
    }

private:
    QHash<QString, quint32> FIndex;
    std::vector<QString> FTexts;
    quint32 FReferences = 0;
};

// A column's width in 1/256 of a character, from its width in pixels: what
// the XLSX writer stores for the same pixels, a character of the default
// font being 7 pixels wide.
quint16 ColumnWidth(int Pixels) { return static_cast<quint16>(std::min(Pixels * 256 / 7, 65535)); }

// The start of the globals (Kind 5) or of a worksheet (0x10): BIFF8, the
// build and year of the version that wrote it, the lowest version to read it.
void Bof(Biff &Out, quint16 Kind)
{
    Fixed<16>(kBof).At(0, quint16(0x0600)).At(2, Kind).At(4, quint16(0x0DBB)).At(6, quint16(0x07CC)).At(12, quint32(6)).To(Out);
}

void WriteSheet(Biff &Out, Styles &styles, SharedStrings &strings, const Worksheet &sheet, bool First)
{
    Bof(Out, 0x0010);
    const std::map<int, int> widths = ColumnWidths(sheet);
    for (const auto &[column, width] : widths)
        Fixed<12>(kColInfo)
            .At(0, static_cast<quint16>(column))
            .At(2, static_cast<quint16>(column))
            .At(4, ColumnWidth(width))
            .At(6, kDefaultXf)
            .To(Out);
    const int columns = ColumnCount(sheet);
    Fixed<14>(kDimensions)
        .At(4, static_cast<quint32>(sheet.Rows.size()))
        .At(10, static_cast<quint16>(columns))
        .To(Out);

    for (std::size_t r = 0; r < sheet.Rows.size(); ++r) {
        const auto row = static_cast<quint16>(r);
        const std::vector<Cell> &cells = sheet.Rows[r].Cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell &cell = cells[c];
            const auto column = static_cast<quint16>(c);
            const quint16 xf = styles.For(cell);
            switch (cell.Kind) {
            case CellKind::Text:
                if (!cell.Text.isEmpty())
                    Fixed<10>(kLabelSst).At(0, row).At(2, column).At(4, xf).At(6, strings.Index(cell.Text)).To(Out);
                else if (xf != kDefaultXf)
                    Fixed<6>(kBlank).At(0, row).At(2, column).At(4, xf).To(Out);
                break;
            case CellKind::Boolean:
                Fixed<8>(kBoolErr).At(0, row).At(2, column).At(4, xf).At(6, static_cast<quint8>(cell.Boolean)).To(Out);
                break;
            case CellKind::Number:
            case CellKind::Date:
            case CellKind::Time:
            case CellKind::DateTime:
                Fixed<14>(kNumber).At(0, row).At(2, column).At(4, xf).At(6, cell.Number).To(Out);
                break;
            }
        }
    }

    // Grid lines, headings and zeros shown; the first sheet selected and
    // the one shown.
    Fixed<18>(kWindow2).At(0, static_cast<quint16>(First ? 0x06B6 : 0x00B6)).At(6, quint32(0x40)).To(Out);
    Out.Empty(kEof);
}

// The workbook globals, with each sheet's BOF at its offset in the stream:
// the globals' size plus where the sheet starts among the sheets.
void WriteGlobals(Biff &Out, const Workbook &Book, const Styles &styles, const SharedStrings &strings,
                  const std::vector<qsizetype> &sheetStarts)
{
    Bof(Out, 0x0005);
    Fixed<2>(kCodePage).At(0, quint16(1200)).To(Out);
    // The window's place and size in twips, the tabs shown, the first sheet active.
    Fixed<18>(kWindow1)
        .At(0, quint16(0x0168))
        .At(2, quint16(0x001E))
        .At(4, quint16(0x4000))
        .At(6, quint16(0x2000))
        .At(8, quint16(0x0038))
        .At(14, quint16(1))
        .At(16, quint16(0x0258))
        .To(Out);
    // Serials count days from 1899-12-30, not from 1904.
    Fixed<2>(kDateMode).At(0, quint16(0)).To(Out);
    styles.Write(Out);
    std::vector<qsizetype> offsets;
    for (const Worksheet &sheet : Book.Sheets) {
        Out.Begin(kBoundSheet);
        offsets.push_back(Out.Size());
        Out.Put(quint32(0));
        Out.Put(quint8(0)); // visible
        Out.Put(quint8(0)); // a worksheet
        PutShortString(Out, sheet.Name);
        Out.End();
    }
    strings.Write(Out);
    Out.Empty(kEof);
    for (std::size_t i = 0; i < offsets.size(); ++i)
        qToLittleEndian(static_cast<quint32>(Out.Size() + sheetStarts[i]), Out.Bytes().data() + offsets[i]);
}

// The compound file holding one stream made of Parts, one after the other.
class CompoundFile {
public:
    static constexpr qsizetype kSector = 512;
    static constexpr qsizetype kMiniSector = 64;
    // A stream shorter than this lives in the mini stream.
    static constexpr qsizetype kMiniCutoff = 4096;

    static void Write(QIODevice &File, const std::vector<const QByteArray *> &Parts)
    {
        qsizetype size = 0;
        for (const QByteArray *part : Parts)
            size += part->size();
        if (size > 0x7FFFFFFF)
            throw SheetError("XLS : classeur trop grand");
        const bool mini = size < kMiniCutoff;
        // The stream's sectors (of the mini stream, when it lives there),
        // the mini stream's allocation table, the directory.
        const quint32 streamSectors = static_cast<quint32>((size + kSector - 1) / kSector);
        const quint32 miniSectors = mini ? static_cast<quint32>((size + kMiniSector - 1) / kMiniSector) : 0;
        const quint32 miniFat = streamSectors;
        const quint32 directory = streamSectors + (mini ? 1 : 0);
        const quint32 used = directory + 1;
        // The allocation table's sectors, and those listing them past the 109
        // the header holds, each listing 127 and the next.
        quint32 fat = 0, difat = 0;
        for (;;) {
            const quint32 needed = (used + fat + difat + kEntries - 1) / kEntries;
            const quint32 listed = needed > kHeaderFats ? (needed - kHeaderFats + kEntries - 2) / (kEntries - 1) : 0;
            if (needed == fat && listed == difat)
                break;
            fat = needed;
            difat = listed;
        }

        std::vector<quint32> table(static_cast<std::size_t>(fat) * kEntries, kFree);
        for (quint32 s = 0; s < streamSectors; ++s)
            table[s] = s + 1 < streamSectors ? s + 1 : kEnd;
        if (mini)
            table[miniFat] = kEnd;
        table[directory] = kEnd;
        for (quint32 s = 0; s < fat; ++s)
            table[used + s] = kFatSector;
        for (quint32 s = 0; s < difat; ++s)
            table[used + fat + s] = kDifatSector;

        QByteArray header(kSector, '\0');
        char *h = header.data();
        std::memcpy(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        qToLittleEndian(quint16(0x003E), h + 0x18);
        qToLittleEndian(quint16(0x0003), h + 0x1A);
        qToLittleEndian(quint16(0xFFFE), h + 0x1C);
        qToLittleEndian(quint16(9), h + 0x1E);
        qToLittleEndian(quint16(6), h + 0x20);
        qToLittleEndian(fat, h + 0x2C);
        qToLittleEndian(directory, h + 0x30);
        qToLittleEndian(quint32(kMiniCutoff), h + 0x38);
        qToLittleEndian(mini ? miniFat : kEnd, h + 0x3C);
        qToLittleEndian(quint32(mini ? 1 : 0), h + 0x40);
        qToLittleEndian(difat ? used + fat : kEnd, h + 0x44);
        qToLittleEndian(difat, h + 0x48);
        for (quint32 i = 0; i < kHeaderFats; ++i)
            qToLittleEndian(i < fat ? used + i : kFree, h + 0x4C + 4 * i);

        const auto write = [&File](const char *data, qsizetype length) {
            if (File.write(data, length) != length)
                throw SheetError("XLS : " + File.errorString().toStdString());
        };
        write(header.constData(), header.size());
        for (const QByteArray *part : Parts)
            write(part->constData(), part->size());
        const QByteArray padding((kSector - size % kSector) % kSector, '\0');
        write(padding.constData(), padding.size());

        if (mini) {
            QByteArray chain(kSector, '\0');
            for (quint32 s = 0; s < kEntries; ++s)
                qToLittleEndian(s < miniSectors ? (s + 1 < miniSectors ? s + 1 : kEnd) : kFree, chain.data() + 4 * s);
            write(chain.constData(), chain.size());
        }
        QByteArray entries(kSector, '\0');
        // The root, holding the mini stream; the workbook's stream, in the
        // mini stream when short; two unused entries.
        Entry(entries.data(), u"Root Entry", 5, 1, mini ? 0 : kEnd, mini ? miniSectors * kMiniSector : 0);
        Entry(entries.data() + 128, u"Workbook", 2, kNone, 0, static_cast<quint32>(size));
        for (int e = 2; e < 4; ++e)
            Entry(entries.data() + 128 * e, u"", 0, kNone, 0, 0);
        write(entries.constData(), entries.size());

        QByteArray sectors(static_cast<qsizetype>(table.size()) * 4, Qt::Uninitialized);
        for (std::size_t i = 0; i < table.size(); ++i)
            qToLittleEndian(table[i], sectors.data() + 4 * i);
        write(sectors.constData(), sectors.size());
        for (quint32 d = 0; d < difat; ++d) {
            QByteArray list(kSector, '\0');
            for (quint32 i = 0; i < kEntries - 1; ++i) {
                const quint32 listed = kHeaderFats + d * (kEntries - 1) + i;
                qToLittleEndian(listed < fat ? used + listed : kFree, list.data() + 4 * i);
            }
            qToLittleEndian(d + 1 < difat ? used + fat + d + 1 : kEnd, list.data() + kSector - 4);
            write(list.constData(), list.size());
        }
    }

private:
    static constexpr quint32 kEntries = kSector / 4;
    static constexpr quint32 kHeaderFats = 109;
    static constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                             kDifatSector = 0xFFFFFFFC, kNone = 0xFFFFFFFF;

    static void Entry(char *To, const char16_t *Name, quint8 Type, quint32 Child, quint32 Start, quint32 Size)
    {
        const std::size_t length = std::char_traits<char16_t>::length(Name);
        for (std::size_t i = 0; i < length; ++i)
            qToLittleEndian(static_cast<quint16>(Name[i]), To + 2 * i);
        qToLittleEndian(static_cast<quint16>(length ? 2 * (length + 1) : 0), To + 0x40);
        To[0x42] = static_cast<char>(Type);
        To[0x43] = Type ? 1 : 0; // black
        qToLittleEndian(kNone, To + 0x44);
        qToLittleEndian(kNone, To + 0x48);
        qToLittleEndian(Child, To + 0x4C);
        qToLittleEndian(Start, To + 0x74);
        qToLittleEndian(Size, To + 0x78);
    }
};

QString Count(qsizetype N) { return QLocale(QLocale::French).toString(static_cast<qlonglong>(N)); }

} // namespace

void CheckXls(const Workbook &Book)
{
    for (const Worksheet &sheet : Book.Sheets) {
        const QString name = QStringLiteral("« ") + sheet.Name + QStringLiteral(" »");
        if (sheet.Name.isEmpty() || sheet.Name.size() > kXlsSheetName ||
            std::any_of(sheet.Name.begin(), sheet.Name.end(), [](QChar c) { return QStringView(u"[]:*?/\\").contains(c); }))
            throw SheetError(("XLS : feuille refusée " + sheet.Name).toStdString());
        if (sheet.Rows.size() > static_cast<std::size_t>(kXlsRows))
            throw SheetError(QStringLiteral("La feuille %1 compte %2 lignes : le format MS Excel 97-2003 (.xls) en tient "
                                            "65 536 au plus. Le format MS Excel 2007-2013 (.xlsx) les tient.")
                                 .arg(name, Count(static_cast<qsizetype>(sheet.Rows.size())))
                                 .toStdString());
        if (const int columns = ColumnCount(sheet); columns > kXlsColumns)
            throw SheetError(QStringLiteral("La feuille %1 compte %2 colonnes : le format MS Excel 97-2003 (.xls) en "
                                            "tient 256 au plus. Le format MS Excel 2007-2013 (.xlsx) les tient.")
                                 .arg(name, Count(columns))
                                 .toStdString());
        for (std::size_t r = 0; r < sheet.Rows.size(); ++r)
            for (std::size_t c = 0; c < sheet.Rows[r].Cells.size(); ++c)
                if (const QString &text = sheet.Rows[r].Cells[c].Text; text.size() > kXlsText)
                    throw SheetError(QStringLiteral("La cellule %1%2 de la feuille %3 compte %4 caractères : une "
                                                    "cellule en tient 32 767 au plus.")
                                         .arg(ColumnLetters(static_cast<int>(c)))
                                         .arg(r + 1)
                                         .arg(name, Count(text.size()))
                                         .toStdString());
    }
}

void WriteXls(const Workbook &Book, QIODevice &File)
{
    Styles styles;
    SharedStrings strings;
    Biff sheets;
    qsizetype cells = 0;
    for (const Worksheet &sheet : Book.Sheets)
        for (const Row &row : sheet.Rows)
            cells += static_cast<qsizetype>(row.Cells.size());
    // A cell record takes 18 bytes at most.
    sheets.Reserve(18 * cells + 1024 * static_cast<qsizetype>(Book.Sheets.size()));
    std::vector<qsizetype> starts;
    for (std::size_t i = 0; i < Book.Sheets.size(); ++i) {
        starts.push_back(sheets.Size());
        WriteSheet(sheets, styles, strings, Book.Sheets[i], i == 0);
    }
    Biff globals;
    WriteGlobals(globals, Book, styles, strings, starts);
    CompoundFile::Write(File, {&globals.Bytes(), &sheets.Bytes()});
}

} // namespace sheet::detail
