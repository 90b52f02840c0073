#pragma once
// What a table data needs of its constraint manager: the table's constraint
// definitions, their links to field and index object ids, and the UNIQUE or
// PRIMARY KEY constraint that a unique or primary index implies.

#include "db/storage/pages/page_item_id.h"
#include "db/storage/schema/constraint_defs.h"

#include <cstdint>

class TKLDIndexDef;
class TKLDStream;

class TKLDBaseConstraintManager {
public:
    TKLDBaseConstraintManager() = default;
    TKLDBaseConstraintManager(const TKLDBaseConstraintManager &) = delete;
    TKLDBaseConstraintManager &operator=(const TKLDBaseConstraintManager &) = delete;
    virtual ~TKLDBaseConstraintManager() = default;

    virtual TKLDConstraintDefs &ConstraintDefs() = 0;
    // The definitions to read, leaving DefsStamp as it is.
    virtual const TKLDConstraintDefs &ReadConstraintDefs() { return ConstraintDefs(); }
    // Changes, to a value no manager had before, whenever the definitions may
    // have changed: a copy taken at one stamp is still right at the same
    // stamp. 0 for a manager that does not follow its changes.
    virtual std::uint64_t DefsStamp() const { return 0; }
    virtual void LoadMetadata(TKLDStream &Stream) = 0;
    virtual void SaveMetadata(TKLDStream &Stream) = 0;
    // Resolves every constraint's field and index names to object ids.
    virtual void LinkObjectIds() = 0;
    // Names every unnamed constraint.
    virtual void FillConstraintAutoNames() = 0;
    virtual void AddConstraintFromIndex(const TKLDIndexDef &IndexDef) = 0;
    virtual void DeleteConstraintForIndexID(std::int32_t IndexObjectID) = 0;
    // True when NewRecordBuffer satisfies every constraint; a manager that
    // checks nothing accepts every record.
    virtual bool CheckConstraints(std::int32_t, const unsigned char *, const unsigned char *, bool,
                                  const TKLDPageItemID &, bool, bool)
    {
        return true;
    }
};
