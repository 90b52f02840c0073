#pragma once
// The constraint manager of one table: its NOT NULL, CHECK, UNIQUE and
// PRIMARY KEY constraints, their links to field and index object ids (so a
// constraint keeps working after a field is renamed), generated names, the
// constraint a unique or primary index implies, and the check of a record
// against all of them before it is stored.

#include "db/storage/pages/page_item_id.h"
#include "db/storage/table/base_constraint_manager.h"

#include <atomic>
#include <cstdint>

class TKLDTableData;

class TKLDConstraintManager : public TKLDBaseConstraintManager {
public:
    explicit TKLDConstraintManager(TKLDTableData &aTableData) : FTableData(&aTableData) {}

    // The definitions to change: the stamp changes with each call.
    TKLDConstraintDefs &ConstraintDefs() override
    {
        DefsMayChange();
        return FConstraintDefs;
    }
    const TKLDConstraintDefs &ReadConstraintDefs() override { return FConstraintDefs; }
    std::uint64_t DefsStamp() const override { return FDefsStamp; }
    void LoadMetadata(TKLDStream &Stream) override;
    void SaveMetadata(TKLDStream &Stream) override;
    void LinkObjectId(TKLDConstraintDef &ConstraintDef);
    void LinkObjectIds() override;
    void FillConstraintAutoNames() override;
    void AddConstraintFromIndex(const TKLDIndexDef &IndexDef) override;
    void DeleteConstraintForIndexID(std::int32_t IndexObjectID) override;

    // True when NewRecordBuffer (a memory record) satisfies every constraint,
    // visited in order up to the first violation. With RaiseException a
    // violation raises; an unknown field object id always does.
    // OldRecordBuffer, ToInsert and CurrentRecordID serve the duplicate test.
    bool CheckConstraints(std::int32_t SessionID, const unsigned char *NewRecordBuffer,
                          const unsigned char *OldRecordBuffer, bool ToInsert,
                          const TKLDPageItemID &CurrentRecordID, bool RaiseException,
                          bool CheckUniqueIndexes) override;

private:
    static std::uint64_t NextDefsStamp()
    {
        static std::atomic<std::uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    void DefsMayChange() { FDefsStamp = NextDefsStamp(); }

    // Whether another record already holds the new key of the index.
    bool IsUniqueConstraintFailed(std::int32_t SessionID, std::int32_t IndexObjectID,
                                  bool ToInsert, const unsigned char *OldRecordBuffer,
                                  const unsigned char *NewRecordBuffer);

    TKLDConstraintDefs FConstraintDefs;
    TKLDTableData *FTableData;
    std::uint64_t FDefsStamp = NextDefsStamp();
};
