#pragma once
// The stored cells of a dataset's current record for a reader of every row
// and column (an export): each field's place in the record is found once,
// the record's buffer once a row, and each cell reads as the field's
// StoredCell would.

#include "db/access/field.h"

#include <cstdint>
#include <vector>

class TKLDDataSet;
class TKLDFieldDef;

// The cell at Cell (not NULL) of a field stored as Def describes.
TField::TStoredCell StoredCellAt(const unsigned char *Cell, const TKLDFieldDef &Def);

// A reader serves one opening of its dataset: made once it is open, used
// until it closes.
class TKLDStoredCells {
public:
    explicit TKLDStoredCells(const TKLDDataSet &DataSet);
    // Takes the current record: after every move of the dataset.
    void ReadRow();
    // The cell of the dataset's field Index (0-based) in the record ReadRow took.
    TField::TStoredCell Cell(std::int32_t Index) const;

private:
    // Where a field's cell lies; without a definition, the field finds it.
    struct TPlace {
        const TField *Field = nullptr;
        const TKLDFieldDef *Def = nullptr;
        std::int32_t Physical = 0;
    };
    const TKLDDataSet &FDataSet;
    std::vector<TPlace> FPlaces;
    const unsigned char *FRecord = nullptr;
};
