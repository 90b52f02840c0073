/*
 * Turns the text of one print model into INSERT statements and table checks, and compares rows
 * read back with such a check. ParseModel runs a one-use Parser: Run cuts each line into words,
 * takes number and genre from the first non-blank line, then hands the later ones to Default,
 * Element or Line. Element and Line store rows of SQL literals in maps keyed by slot, and the
 * genre in FModel decides which slots and options they accept, so it must come first. After the
 * last line Emit has Table write out each slot, described or not. A fault throws LayoutError, so
 * no partial model is returned.
 */
#include "resources/layout_source.h"

#include "resources/layout_positions.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace layouts {

namespace {

using namespace mise_en_page;

// The columns of a row that the engine does not read: the start index, the
// model's number (the key), the designation, the rank of the row; a zone's
// id; the two filter flags, Tb_Dc01 then Tb_Dc02.
constexpr int kDebut = 0, kModele = 1, kNom = 3, kRang = 12, kIdZone = 41, kFiltre = 48;
// The same roles in the row of a line, which has no zone id. The start index is column 0 in both
// layouts, so kDebut serves both.
constexpr int kModeleTrait = 9, kNomTrait = 10, kRangTrait = 11, kFiltreTrait = 19;

// The slots of a table: the first start index, their number, the step.
struct Slots {
    // Step is also the number of values in a row, so slot n starts at First + n * Step, as if the
    // rows' values were numbered in one run.
    int First, Count, Step;
};

// With 50 values per element and 21 per line, 80 rectangles end before 4000, 45 lines before 945
// and 20 zones before 1000, which is where the bill's tables take over. Changing a count here
// moves the bill's start indices too.
constexpr Slots kRects{0, 80, ValeursElement}, kLines{0, 45, ValeursTrait}, kCols{colonne::Corps, 12, ValeursElement},
    kZones{0, 20, ValeursElement};
// The bill's rows follow those of the model being printed.
constexpr Slots kBillRects{kRects.Count * kRects.Step, 42, ValeursElement},
    kBillLines{kLines.Count * kLines.Step, 62, ValeursTrait},
    kBillZones{kZones.Count * kZones.Step, 26, ValeursElement};

// Makes an SQL text literal by doubling each single quote: l'an becomes 'l''an'. A text NULL comes
// out as 'NULL' with its quotes, so it cannot be confused with the bare NULL that marks an unset
// value.
std::string Quoted(const std::string &s)
{
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// The words of a line: blanks separate them, double quotes keep a value's
// blanks and commas ("" inside quotes is one double quote).
std::vector<std::string> Words(const std::string &line, const std::string &where)
{
    // The double quotes stay in the words, because Parts needs them later to tell a comma inside a
    // text from a separator.
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                // Both characters of the pair are kept, for Parts to reduce to one; the extra step
                // stops the second from closing the quotes.
                cur += "\"\"";
                ++i;
            } else if (c == '"') {
                quoted = false;
                cur += c;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = any = true;
            cur += c;
        } else if (c == '#') {
            // Outside quotes a # ends the line even in the middle of a word: pas=400#x gives
            // pas=400.
            break;
        } else if (c == ' ' || c == '\t') {
            if (any || !cur.empty())
                words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    // Quotes cannot run on to the next line, since each line is split on its own.
    if (quoted)
        throw LayoutError(where + "guillemet non fermé");
    if (any || !cur.empty())
        words.push_back(cur);
    return words;
}

// The parts of a value separated by commas outside quotes, unquoted.
std::vector<std::string> Parts(const std::string &value)
{
    // The result has at least one part: an empty value gives one empty text, so p[0] can be read
    // without a size check. "Liberation Sans",9 gives two parts, and 9, gives 9 and an empty text.
    std::vector<std::string> parts;
    std::string cur;
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            if (quoted && i + 1 < value.size() && value[i + 1] == '"') {
                cur += '"';
                ++i;
            } else {
                // Quotes may open and close anywhere in a part; they are dropped, and between them
                // commas are plain characters.
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Accepts a whole decimal integer with an optional minus sign. Blanks, a plus sign, quotes,
// trailing characters and values too large for an int are refused, and so is an empty text, which
// is how a missing part of an option gets reported.
int Number(const std::string &s, const std::string &where)
{
    int v = 0;
    const char *end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    if (s.empty() || r.ec != std::errc() || r.ptr != end)
        throw LayoutError(where + "nombre attendu : \"" + s + "\"");
    return v;
}

// The look an element starts from before its own options are read. Lines (trait) take nothing from
// it.
struct Defaults {
    std::string Font = "Liberation Sans";
    int Size = 9, Style = 0, Color = 0;
    std::string Align = "gc";
};

// One row of the values of an element (rectangles, columns, zones) or of a
// line: SQL literals, NULL where nothing is said.
using Row = std::vector<std::string>;

// Writes the two alignment codes: gc gives 1 and 2, db gives 3 and 3. The letter c means centred
// in both places, so the order of the two letters matters. The limit of j to rectangles is checked
// in Element, not here.
void Align(Row &row, const std::string &code, const std::string &where)
{
    static const std::map<char, int> h{{'g', 1}, {'c', 2}, {'d', 3}, {'j', 4}};
    static const std::map<char, int> v{{'h', 1}, {'c', 2}, {'b', 3}, {'j', 4}};
    if (code.size() != 2 || !h.count(code[0]) || !v.count(code[1]))
        throw LayoutError(where + "alignement inconnu : \"" + code + "\"");
    row[valeur::AlignH] = std::to_string(h.at(code[0]));
    row[valeur::AlignV] = std::to_string(v.at(code[1]));
}

// Sets face and size, and touches style and colour only when they are given, so police=Arial,12 on
// an element keeps the default style and colour already in its row.
void FontOf(Row &row, const std::vector<std::string> &p, const std::string &where)
{
    if (p.size() < 2 || p.size() > 4 || p[0].empty())
        throw LayoutError(where + "police=FACE,TAILLE[,STYLE[,COULEUR]] attendu");
    row[valeur::FontName] = Quoted(p[0]);
    row[valeur::FontSize] = std::to_string(Number(p[1], where));
    if (p.size() > 2) {
        static const std::map<std::string, int> styles{{"n", 0}, {"g", 1}, {"i", 2}, {"s", 3}};
        if (!styles.count(p[2]))
            throw LayoutError(where + "style de police inconnu : \"" + p[2] + "\"");
        row[valeur::FontStyle] = std::to_string(styles.at(p[2]));
    }
    if (p.size() > 3)
        row[valeur::FontColor] = std::to_string(Number(p[3], where));
}

// One KEY=VALUE option of an element's line, and its two faults.
struct Option {
    // Text is the whole word, Key what precedes the first equals sign, Value the raw text after it
    // and P that text split by Parts. Element is the line's first word, used in messages. Has
    // tells a bare key from one followed by an equals sign and nothing else.
    std::string Text, Key, Value, Element, Where;
    bool Has = false;
    std::vector<std::string> P;

    void Need(bool ok) const
    {
        if (!ok)
            throw LayoutError(Where + "option \"" + Text + "\" mal formée");
    }
    void OnlyFor(bool ok) const
    {
        if (!ok)
            throw LayoutError(Where + "option \"" + Key + "\" sans objet pour " + Element);
    }
};

// Good for one Run: the model, the defaults and the maps fill up line after line and are not
// reset, so another text needs another Parser.
class Parser {
public:
    Parser(const std::string &name) : FName(name) {}

    Model Run(const std::string &text)
    {
        std::istringstream in(text);
        std::string line;
        int n = 0;
        bool head = false;
        while (std::getline(in, line)) {
            // Blank and comment lines are counted too, so the number in a message is the line's
            // real place in the file.
            ++n;
            // getline leaves the carriage return of a Windows line end, which would otherwise
            // stick to the last word and make "documents" unknown.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string where = FName + ":" + std::to_string(n) + ": ";
            const std::vector<std::string> w = Words(line, where);
            if (w.empty())
                continue;
            if (!head) {
                if (w.size() != 3 || w[0] != "modele" ||
                    (w[2] != "documents" && w[2] != "liste" && w[2] != "traite"))
                    throw LayoutError(where + "la première ligne doit être \"modele N documents|liste|traite\"");
                // The genre must be stored before any element is read: it selects the bill's slots
                // or the usual ones and decides which options are allowed.
                FModel.Number = Number(w[1], where);
                FModel.Documents = w[2] == "documents";
                FModel.Traite = w[2] == "traite";
                // The engine reads the bill's rows under key 1 only.
                if (FModel.Traite          ? FModel.Number != 1
                    : FModel.Documents ? (FModel.Number < 1 || FModel.Number > 99)
                                       : (FModel.Number < 100 || FModel.Number > 999))
                    throw LayoutError(where + "numéro de modèle hors des bornes de son genre");
                head = true;
                continue;
            }
            if (w[0] == "defaut")
                Default(w, where);
            else if (w[0] == "rect")
                Element(FRects, FModel.Traite ? kBillRects : kRects, w, where, 'R');
            else if (w[0] == "zone")
                Element(FZones, FModel.Traite ? kBillZones : kZones, w, where, 'Z');
            else if (w[0] == "col" && FModel.Traite)
                throw LayoutError(where + "une traite n'a pas de colonnes");
            else if (w[0] == "col")
                Element(FCols, kCols, w, where, 'C');
            else if (w[0] == "trait")
                Line(w, where);
            else
                throw LayoutError(where + "élément inconnu : \"" + w[0] + "\"");
        }
        // No line held a word: the text is empty or has nothing but blanks and comments.
        if (!head)
            throw LayoutError(FName + ": modèle vide");
        // Rows are written once all lines are read, so elements may be described in any order and
        // still come out by slot.
        Emit();
        return FModel;
    }

private:
    // Changes the look for the lines that follow; elements already read keep the values copied
    // into their rows. A word without an equals sign has an empty value, which both keys refuse.
    void Default(const std::vector<std::string> &w, const std::string &where)
    {
        for (size_t i = 1; i < w.size(); ++i) {
            const auto eq = w[i].find('=');
            const std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
            if (key == "police") {
                const std::vector<std::string> p = Parts(value);
                // A scratch row lets FontOf check the value by the same rules as an element's own
                // police=.
                Row probe(ValeursElement, "NULL");
                FontOf(probe, p, where);
                FDefaults.Font = p[0];
                FDefaults.Size = Number(p[1], where);
                // An omitted style leaves NULL in the scratch row and resets the default to 0, as
                // an omitted colour does below; the previous defaults are not carried over.
                FDefaults.Style = std::stoi(probe[valeur::FontStyle] == "NULL" ? "0" : probe[valeur::FontStyle]);
                FDefaults.Color = p.size() > 3 ? Number(p[3], where) : 0;
            } else if (key == "align") {
                Row probe(ValeursElement, "NULL");
                Align(probe, value, where);
                FDefaults.Align = value;
            } else {
                throw LayoutError(where + "défaut inconnu : \"" + key + "\"");
            }
        }
    }

    // Converts a start index to its rank in the table, the key of the row maps. For the bill's
    // rectangles 4050 is offset 50, so slot 1; 4060 falls between two slots and is refused.
    int Slot(int start, const Slots &s, const std::string &where)
    {
        const int offset = start - s.First;
        // The sign is tested apart because -50 also divides evenly by 50 and would give slot -1,
        // which is below Count.
        if (offset < 0 || offset % s.Step != 0 || offset / s.Step >= s.Count)
            throw LayoutError(where + "indice de départ " + std::to_string(start) + " hors des " +
                              std::to_string(s.Count) + " emplacements (de " + std::to_string(s.First) +
                              ", pas de " + std::to_string(s.Step) + ")");
        return offset / s.Step;
    }

    // Builds a complete row in three stages: position, default look, then options in the order
    // written, a later one replacing an earlier one. Rules that involve several options wait until
    // all are read, and the row is stored last.
    void Element(std::map<int, Row> &rows, const Slots &slots, const std::vector<std::string> &w,
                 const std::string &where, char kind)
    {
        if (w.size() < 6)
            throw LayoutError(where + w[0] + " INDICE HAUT BAS GAUCHE DROITE attendu");
        const int start = Number(w[1], where);
        const int slot = Slot(start, slots, where);
        // A second description of a slot is an error instead of a silent replacement.
        if (rows.count(slot))
            throw LayoutError(where + w[0] + " " + std::to_string(start) + " déjà décrit");
        Row row(ValeursElement, "NULL");
        const int top = Number(w[2], where), bottom = Number(w[3], where), left = Number(w[4], where),
                  right = Number(w[5], where);
        // Tops are smaller than bottoms, so vertical positions grow downwards; a zero height or
        // width is refused as well.
        if (bottom <= top || right <= left)
            throw LayoutError(where + "rectangle vide ou renversé");
        // From here to the option loop the row gets its defaults. They must be written before the
        // options, which overwrite them.
        row[valeur::ShowYN] = Quoted("Y");
        row[valeur::Top] = std::to_string(top), row[valeur::Bottom] = std::to_string(bottom);
        row[valeur::Left] = std::to_string(left), row[valeur::Right] = std::to_string(right);
        Align(row, FDefaults.Align, where);
        row[valeur::TextYN] = Quoted("N");
        row[valeur::FontName] = Quoted(FDefaults.Font);
        row[valeur::FontSize] = std::to_string(FDefaults.Size);
        row[valeur::FontColor] = std::to_string(FDefaults.Color);
        row[valeur::FontStyle] = std::to_string(FDefaults.Style);
        row[valeur::RoundX] = "0", row[valeur::RoundY] = "0";
        row[19] = "0";
        row[valeur::PenColor] = "0";
        row[valeur::FrameYN] = Quoted("N");
        row[valeur::PenStyle] = "0";
        row[valeur::PenWidth] = "1";
        // This column holds text: the letter C until fond= puts a quoted colour number in its
        // place.
        row[valeur::BrushColor] = Quoted("C");
        row[valeur::BrushStyle] = "1";
        // One column with two uses: Y or N for rectangles and zones, the source number 1, 2 or 3
        // for columns.
        row[valeur::DataYN] = Quoted(kind == 'C' ? "1" : "N");
        row[valeur::DataIndex] = "0";
        row[valeur::FloatYN] = Quoted("N");
        row[valeur::InsetTop] = row[valeur::InsetBottom] = row[valeur::InsetLeft] = row[valeur::InsetRight] = "0";
        row[valeur::RowPitch] = "0";
        // The row cannot show whether champ= and source= were given, since their columns already
        // hold the defaults 0 and '1'; hence the two flags.
        bool source = false, champ = false;
        for (size_t i = 6; i < w.size(); ++i) {
            const auto eq = w[i].find('=');
            // The values follow the order of Option's fields. P stays empty here because it is
            // split from Value, which is set just after.
            Option o{w[i], w[i].substr(0, eq), std::string(), w[0], where, eq != std::string::npos, {}};
            if (o.Has)
                o.Value = w[i].substr(eq + 1);
            // Splitting also runs for a bare key and then gives one empty part.
            o.P = Parts(o.Value);
            if (!ContentOption(row, slot, kind, o, source, champ) && !StyleOption(row, o))
                throw LayoutError(where + "option inconnue : \"" + o.Key + "\"");
        }
        if (kind == 'C' && (!source || !champ))
            throw LayoutError(where + "une colonne veut champ= et source=");
        // Tested after the loop so that flottant may stand before donnee=. As donnee= is refused
        // in the bill, flottant cannot be used there either.
        if (row[valeur::FloatYN] == Quoted("Y") && kind != 'C' && row[valeur::DataYN] != Quoted("Y"))
            throw LayoutError(where + "flottant sans donnee=");
        // Text rows of zones and rectangles: wrapped text exists only in
        // rectangles.
        if (kind != 'R' && (row[valeur::AlignH] == "4" || row[valeur::AlignV] == "4"))
            throw LayoutError(where + "texte à la ligne réservé aux rect");
        rows[slot] = std::move(row);
    }

    // The options that say what an element shows and where its value comes
    // from; false for any other.
    bool ContentOption(Row &row, int slot, char kind, const Option &o, bool &source, bool &champ)
    {
        const std::string &key = o.Key, &value = o.Value, &where = o.Where;
        const std::vector<std::string> &p = o.P;
        const bool has = o.Has;
        // Each branch first asks whether the option suits this kind of element, then whether it is
        // well formed, so a misplaced option is reported as such whatever its value.
        if (key == "texte") {
            o.OnlyFor(kind != 'C');
            // More than one part means a comma outside quotes: a caption with a comma needs double
            // quotes.
            o.Need(has && p.size() == 1);
            row[valeur::TextYN] = Quoted("Y");
            if (!p[0].empty())
                row[valeur::Caption] = Quoted(p[0]);
        } else if (key == "donnee") {
            // The bill's texts all come from the page code.
            o.OnlyFor(kind != 'C' && !FModel.Traite);
            o.Need(has);
            // Reads the raw value, not the parts, so the number must be written without quotes.
            const int d = Number(value, where);
            // Documents: issuer, card, document and the issuer's legal
            // values; batch runs: issuer and card; the product lists:
            // issuer; the others: none.
            const int max = FModel.Documents                              ? donnee::DerniereDocument
                            : FModel.Number >= 100 && FModel.Number <= 102 ? donnee::DerniereFiche
                            : FModel.Number == 200                         ? donnee::DerniereEmetteur
                                                                           : -1;
            // Where the model offers no values max is -1 and every number is refused.
            if (d < 0 || d > max)
                throw LayoutError(where + "donnée " + value + " hors des valeurs du modèle (0 à " +
                                  std::to_string(max) + ")");
            // The caption is left alone, so texte= and donnee= can be combined in either order.
            row[valeur::TextYN] = Quoted("Y");
            row[valeur::DataYN] = Quoted("Y");
            row[valeur::DataIndex] = std::to_string(d);
        } else if (key == "flottant") {
            o.Need(!has);
            row[valeur::FloatYN] = Quoted("Y");
        } else if (key == "champ") {
            o.OnlyFor(kind == 'C');
            o.Need(has);
            const int f = Number(value, where);
            o.Need(f >= 0);
            // Columns keep their field number where other elements keep the number of their value;
            // the kind of element keeps the two uses apart.
            row[valeur::DataIndex] = std::to_string(f);
            champ = true;
        } else if (key == "source") {
            o.OnlyFor(kind == 'C');
            o.Need(has && (value == "1" || value == "2" || value == "3"));
            row[valeur::DataYN] = Quoted(value);
            source = true;
        } else if (key == "pas") {
            o.OnlyFor(kind == 'C');
            o.Need(has);
            row[valeur::RowPitch] = std::to_string(Number(value, where));
        } else if (key == "genres") {
            // Limited to documents because a list writes a single zone table, with no kind to
            // compare against.
            o.OnlyFor(kind == 'Z' && FModel.Documents);
            o.Need(has);
            std::set<int> kinds;
            for (const std::string &k : p) {
                const int n = Number(k, where);
                o.Need(n >= 1 && n <= 6);
                kinds.insert(n);
            }
            // No column of the row holds the kinds, so they are kept aside by slot until Table
            // decides where the zone shows. Repeated numbers in the list count once.
            FZoneKinds[slot] = kinds;
        } else if (key == "si") {
            o.OnlyFor(kind != 'C' && FModel.Documents);
            o.Need(has && value == "apayer");
            row[valeur::Condition] = Quoted("APAYER");
        } else if (key == "nom") {
            o.Need(has && p.size() == 1);
            row[kNom] = Quoted(p[0]);
        } else {
            // Not a fault yet: Element tries StyleOption next and rejects the option when both
            // return false.
            return false;
        }
        return true;
    }

    // The options of an element's look: alignment, font, frame, corners,
    // background and margins; false for any other.
    bool StyleOption(Row &row, const Option &o)
    {
        const std::string &key = o.Key, &value = o.Value, &where = o.Where;
        const std::vector<std::string> &p = o.P;
        const bool has = o.Has;
        if (key == "align") {
            o.Need(has);
            Align(row, value, where);
        } else if (key == "police") {
            o.Need(has);
            FontOf(row, p, where);
        } else if (key == "cadre") {
            o.Need(has && p.size() <= 3);
            // Giving a frame is what switches it on. Colour and style keep their defaults when
            // omitted, but a style needs a colour before it, as an empty part is not a number.
            row[valeur::FrameYN] = Quoted("Y");
            row[valeur::PenWidth] = std::to_string(Number(p[0], where));
            if (p.size() > 1)
                row[valeur::PenColor] = std::to_string(Number(p[1], where));
            if (p.size() > 2) {
                const int s = Number(p[2], where);
                o.Need(s >= 0 && s <= 5);
                row[valeur::PenStyle] = std::to_string(s);
            }
        } else if (key == "arrondi") {
            o.Need(has && p.size() == 2);
            row[valeur::RoundX] = std::to_string(Number(p[0], where));
            row[valeur::RoundY] = std::to_string(Number(p[1], where));
        } else if (key == "fond") {
            o.Need(has && p.size() <= 2);
            row[valeur::BrushColor] = Quoted(std::to_string(Number(p[0], where)));
            // A colour alone changes the style from its default 1 to 0.
            row[valeur::BrushStyle] = p.size() > 1 ? std::to_string(Number(p[1], where)) : "0";
        } else if (key == "marge") {
            o.Need(has && (p.size() == 1 || p.size() == 4));
            const int t = Number(p[0], where);
            const int b = p.size() == 4 ? Number(p[1], where) : t;
            const int l = p.size() == 4 ? Number(p[2], where) : t;
            const int r = p.size() == 4 ? Number(p[3], where) : t;
            // Bottom and right are stored negated, so that adding each inset to its edge moves it
            // inwards: marge=50 gives 50, -50, 50, -50 for top, bottom, left and right.
            row[valeur::InsetTop] = std::to_string(t), row[valeur::InsetBottom] = std::to_string(-b);
            row[valeur::InsetLeft] = std::to_string(l), row[valeur::InsetRight] = std::to_string(-r);
        } else {
            return false;
        }
        return true;
    }

    // The counterpart of Element for lines, with its own row layout and options. The end points
    // are not compared, so a line may run in any direction.
    void Line(const std::vector<std::string> &w, const std::string &where)
    {
        if (w.size() < 6)
            throw LayoutError(where + "trait INDICE X1 Y1 X2 Y2 attendu");
        const int start = Number(w[1], where);
        const int slot = Slot(start, FModel.Traite ? kBillLines : kLines, where);
        if (FLines.count(slot))
            throw LayoutError(where + "trait " + std::to_string(start) + " déjà décrit");
        Row row(ValeursTrait, "NULL");
        row[valeur_trait::ShowYN] = Quoted("Y");
        // Relies on the four coordinates standing side by side from X1, in the order they are
        // written on the line.
        for (int i = 0; i < 4; ++i)
            row[valeur_trait::X1 + i] = std::to_string(Number(w[2 + i], where));
        row[valeur_trait::PenWidth] = "1", row[valeur_trait::PenColor] = "0", row[valeur_trait::PenStyle] = "0";
        for (size_t i = 6; i < w.size(); ++i) {
            const auto eq = w[i].find('=');
            const std::string key = w[i].substr(0, eq);
            if (eq == std::string::npos)
                throw LayoutError(where + "option \"" + w[i] + "\" mal formée");
            // Handled before the others because its value is text, while the rest must be numbers.
            if (key == "nom") {
                const std::vector<std::string> p = Parts(w[i].substr(eq + 1));
                if (p.size() != 1)
                    throw LayoutError(where + "option \"" + w[i] + "\" mal formée");
                row[kNomTrait] = Quoted(p[0]);
                continue;
            }
            // The number is read before the key is recognised, so an unknown key with a text value
            // is reported as a bad number. A style outside 0 to 5 ends in the unknown option
            // message.
            const int v = Number(w[i].substr(eq + 1), where);
            if (key == "epaisseur")
                row[valeur_trait::PenWidth] = std::to_string(v);
            else if (key == "couleur")
                row[valeur_trait::PenColor] = std::to_string(v);
            else if (key == "style" && v >= 0 && v <= 5)
                row[valeur_trait::PenStyle] = std::to_string(v);
            else
                throw LayoutError(where + "option de trait inconnue : \"" + w[i] + "\"");
        }
        FLines[slot] = std::move(row);
    }

    // The rows of one table: every slot, hidden where the source says
    // nothing.
    void Table(const std::string &table, const std::map<int, Row> &given, const Slots &slots, int perRow,
               bool zone, bool columns, int kindOfTable = 0)
    {
        // The bill's rows are read through the documents' filter.
        const bool dc01Rows = FModel.Documents || FModel.Traite;
        const std::string flag = dc01Rows ? "Tb_Dc01" : "Tb_Dc02";
        // The row length tells lines from elements, and with it where the key, name, rank and
        // filter columns stand.
        const bool lines = perRow == ValeursTrait;
        const int key = lines ? kModeleTrait : kModele;
        const int dc01 = lines ? kFiltreTrait : kFiltre;
        for (int slot = 0; slot < slots.Count; ++slot) {
            const int start = slots.First + slot * slots.Step;
            // An end iterator stands for a slot to hide, whether it was not described or is ruled
            // out by its kinds. A zone without genres= has no entry in FZoneKinds and shows in
            // each table.
            auto it = given.find(slot);
            // A zone given for some kinds only is hidden in the others' tables.
            if (zone && it != given.end() && FZoneKinds.count(slot) && !FZoneKinds.at(slot).count(kindOfTable))
                it = given.end();
            // A copy, because the same zones are written to six tables for a document model. A
            // hidden slot starts from NULL everywhere, so nothing of a zone ruled out here reaches
            // the table.
            Row row = it != given.end() ? it->second : Row(perRow, "NULL");
            if (it == given.end())
                row[lines ? valeur_trait::ShowYN : valeur::ShowYN] = Quoted("N");
            row[kDebut] = std::to_string(start);
            row[key] = std::to_string(FModel.Number);
            if (!lines) {
                // A row without nom= is named after its start index: R50, C50, Z50, or T21 for a
                // line.
                if (row[kNom] == "NULL")
                    row[kNom] = Quoted((zone ? "Z" : columns ? "C" : "R") + std::to_string(start));
                // Columns are ranked by start index, 0, 50, 100, the others by slot, 0, 1, 2.
                row[kRang] = std::to_string(columns ? start : slot);
            } else {
                if (row[kNomTrait] == "NULL")
                    row[kNomTrait] = Quoted("T" + std::to_string(start));
                row[kRangTrait] = std::to_string(slot);
            }
            if (zone) {
                char id[16];
                // Start index 50 gives M01_0050. The prefix is the same for every model.
                std::snprintf(id, sizeof id, "M01_%04d", start);
                row[kIdZone] = Quoted(id);
            }
            row[dc01] = Quoted(dc01Rows ? "1" : "0");
            // The second flag sits right after the first and is its opposite: documents and the
            // bill store 1 then 0, lists 0 then 1.
            row[dc01 + 1] = Quoted(dc01Rows ? "0" : "1");
            // No column names are given, so the values must match the table's columns in number
            // and order. They go in as they are, which is why each was made by Quoted, to_string
            // or left as NULL.
            std::string sql = "INSERT INTO " + table + " VALUES (";
            for (int i = 0; i < perRow; ++i)
                sql += (i ? ", " : "") + row[static_cast<size_t>(i)];
            FModel.Statements.push_back(sql + ");");
        }
        const std::string first = lines ? "TbTrait_IdLgn" : zone ? "TbAdr_IdLgn" : columns ? "TbCols_IdLgn" : "TbRect_IdLgn";
        const std::string keyName = lines ? "TbTrait_ID_Doc" : zone ? "TbAdr_ID_Doc" : columns ? "TbCols_ID_Doc" : "TbRect_ID_Doc";
        // Recorded from the same slots as the rows just written, so the check expects exactly
        // their count and start indices.
        FModel.Checks.push_back({table, first, keyName, flag, slots.First, slots.Count, slots.Step});
    }

    // Writes a fixed set of tables per genre, even for a model with no elements: 257 rows for
    // documents, 157 for a list, 130 for the bill.
    void Emit()
    {
        if (FModel.Traite) {
            Table("TbImpTrARect", FRects, kBillRects, ValeursElement, false, false);
            Table("TbImpTrTrait", FLines, kBillLines, ValeursTrait, false, false);
            Table("TbImpTrZAdr", FZones, kBillZones, ValeursElement, true, false);
            return;
        }
        Table("TbImpARect", FRects, kRects, ValeursElement, false, false);
        Table("TbImpTrait", FLines, kLines, ValeursTrait, false, false);
        Table("TbImpCols", FCols, kCols, ValeursElement, false, true);
        if (FModel.Documents) {
            // The number k names the table and is also the kind compared with genres=, so
            // genres=1,3 shows a zone in TbImpZAdr1 and TbImpZAdr3 and hides it in the other four.
            for (int k = 1; k <= 6; ++k)
                Table("TbImpZAdr" + std::to_string(k), FZones, kZones, ValeursElement, true, false, k);
        } else {
            Table("TbImpZAdr5", FZones, kZones, ValeursElement, true, false);
        }
    }

    std::string FName;
    Model FModel;
    Defaults FDefaults;
    // Keyed by slot, not by start index. A missing slot means it was not described, and Table
    // writes it as a hidden row.
    std::map<int, Row> FRects, FLines, FCols, FZones;
    // Holds an entry just for zones with genres=; no entry means no restriction.
    std::map<int, std::set<int>> FZoneKinds;
};

} // namespace

Model ParseModel(const std::string &Text, const std::string &Name) { return Parser(Name).Run(Text); }

// Compares rows in the order given, so the caller must read them back in table order. The key and
// filter columns named in the check are not tested here; they are for the caller's use.
std::string CheckRows(const TableCheck &Check, const std::vector<std::string> &FirstColumn)
{
    // A wrong count is reported first, without looking at the values.
    if (static_cast<int>(FirstColumn.size()) != Check.Rows)
        return Check.Table + " : " + std::to_string(FirstColumn.size()) + " lignes au lieu de " +
               std::to_string(Check.Rows);
    for (size_t i = 0; i < FirstColumn.size(); ++i) {
        // For a table starting at 0 with a step of 50, the third row must read 100. The comparison
        // is on text, so 0100 or 100.0 would not match.
        const std::string expected = std::to_string(Check.First + static_cast<int>(i) * Check.Step);
        // Stops at the first difference; the message counts rows from 1.
        if (FirstColumn[i] != expected)
            return Check.Table + " : la ligne " + std::to_string(i + 1) + " commence par " + FirstColumn[i] +
                   " au lieu de " + expected;
    }
    return {};
}

} // namespace layouts
