#pragma once
// The readable source of one print layout model, turned into the rows of the
// print database. A model file holds one line per element it uses; every
// other slot of the model becomes a hidden row, so that each table holds
// exactly the rows the page code addresses, in their order, each row's first
// column being the element's start index; the values the engine reads stand
// at the positions of layout_positions.h:
//
//   table       rows  start indices
//   TbImpARect   80   0, 50 ... 3950
//   TbImpTrait   45   0, 21 ... 924
//   TbImpCols    12   0, 50 ... 550 (body 0-350, VAT table 400-550)
//   TbImpZAdrN   20   0, 50 ... 950 (document models: N = 1 to 6; lists: 5)
//
// The bill of exchange is a model of its own, number 1, read after the rows
// of whatever model prints, so its start indices go on from theirs:
//
//   TbImpTrARect 42   4000 ... 6050
//   TbImpTrTrait 62   945 ... 2226
//   TbImpTrZAdr  26   1000 ... 2250
//
// Syntax (blank lines and text after "#" are ignored):
//
//   modele 3 documents          first line: model number, documents|liste|traite
//   defaut police="Liberation Sans",9   defaults for the following lines
//   rect 550 1000 1600 12000 20000 texte="FACTURE" align=cc police=...
//   zone 0 5300 5800 1000 9500 donnee=1
//   col 50 9000 9400 2500 10000 champ=12 source=1 pas=400
//   trait 21 1000 8800 20000 8800 epaisseur=3 couleur=0 style=0
//
// Elements: rect | zone | col START TOP BOTTOM LEFT RIGHT, trait START X1 Y1
// X2 Y2, in 0.01 mm. Options:
//   texte="..."          a text element with this caption (texte="" for an
//                        element the page code gives its text); with
//                        donnee=, or on an element the page code fills, a
//                        caption holding "{}" is the value's label
//                        (labelled_text.h)
//   donnee=N             a text element printing DataTsl value N (not in
//                        the bill, whose texts the page code gives)
//   flottant             value printed as a number
//   champ=N source=S     body column: field N of the row, source 1, 2 or 3
//   pas=N                body column: row pitch
//   align=HV             H: g left, c centred, d right, j wrapped;
//                        V: h top, c centred, b bottom, j wrapped
//   police=FACE,SIZE[,STYLE[,COLOUR]]  STYLE n, g bold, i italic, s underlined
//   cadre=WIDTH[,COLOUR[,STYLE]]       a frame, width in 0.1 mm
//   arrondi=X,Y          rounded frame corners
//   fond=COLOUR[,STYLE]  fill (drawn with the frame only)
//   marge=N | marge=T,B,L,R            text inset from the frame's edges
//   genres=1,3           zones of document models: only in the zone tables
//                        of these kinds (hidden in the others)
//   si=apayer            document models: printed only on an invoice with
//                        a sum due (a total above zero)
//   nom="..."            designation of the row
// Lines: epaisseur=W couleur=C style=S (defaults 1, 0, 0), nom="...".
// Colours are Windows colour integers (red in the lowest byte).

#include <stdexcept>
#include <string>
#include <vector>

namespace layouts {

class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a model's rows must look like once stored: per table, the key value,
// the filter column, the number of rows and the step between start indices.
struct TableCheck {
    std::string Table, FirstColumn, KeyColumn, Filter;
    int First, Rows, Step;
};

struct Model {
    int Number = 0;
    bool Documents = true;
    bool Traite = false; // the bill of exchange (its own tables)
    std::vector<std::string> Statements; // INSERT statements, in row order
    std::vector<TableCheck> Checks;
};

// Reads a model source; Name prefixes the messages. Throws LayoutError with
// the line at fault.
Model ParseModel(const std::string &Text, const std::string &Name);

// The start indices found in the first column of the rows read back from a
// table, against what Check asks for; an empty text when they agree.
std::string CheckRows(const TableCheck &Check, const std::vector<std::string> &FirstColumn);

} // namespace layouts
