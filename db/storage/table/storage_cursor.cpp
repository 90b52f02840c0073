/*
 * Keeps a cursor's place and its scan plan from one operation to the next. A saved position is a
 * raw block that goes from SavePosition through RestorePosition to FreePosition. A plan returns to
 * the recipe it came from when its pass is dropped, so that TakeScanRecipe can carry both out of a
 * closing cursor and AdoptScanRecipe can hand them to the next one.
 */
#include "db/storage/table/storage_cursor.h"

#include "db/storage/table/index_position_cache.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/record_bitmap.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/storage_session.h"

#include <algorithm>
#include <cstring>
#include <utility>

TKLDStorageCursor::TKLDStorageCursor() = default;
TKLDStorageCursor::~TKLDStorageCursor() = default;

std::int32_t TKLDStorageCursor::SessionID() const
{
    // A session without a number yet gives its own -1 here, not the engine's -2.
    return FSession ? FSession->FSessionID : KLDEngineSessionID;
}

void *TKLDStorageCursor::SavePosition() const
{
    auto *pos = MemoryManager().GetMemAs<unsigned char>(8);
    pos[0] = FirstPosition ? 1 : 0;
    pos[1] = LastPosition ? 1 : 0;
    // PageNo takes bytes 2 to 5, an offset not aligned for four bytes, hence the copy; PageItemNo
    // fills bytes 6 and 7. RestorePosition relies on the same offsets.
    std::memcpy(pos + 2, &CurrentRecordID.PageNo, 4);
    std::memcpy(pos + 6, &CurrentRecordID.PageItemNo, 2);
    return pos;
}

void TKLDStorageCursor::RestorePosition(const void *Pos)
{
    const auto *pos = static_cast<const unsigned char *>(Pos);
    FirstPosition = pos[0] != 0;
    LastPosition = pos[1] != 0;
    std::memcpy(&CurrentRecordID.PageNo, pos + 2, 4);
    std::memcpy(&CurrentRecordID.PageItemNo, pos + 6, 2);
}

void TKLDStorageCursor::FreePosition(void *&Pos) const { MemoryManager().FreeAndNillMem(Pos); }

unsigned char *TKLDStorageCursor::AllocateRecordBuffer() const
{
    return MemoryManager().AllocMemAs<unsigned char>(FRecordBufferSize);
}

void TKLDStorageCursor::FreeRecordBuffer(unsigned char *&Buffer) const
{
    if (Buffer)
        MemoryManager().FreeAndNil(Buffer);
}

void TKLDStorageCursor::ForgetScanPlan()
{
    // The plan goes back only to the recipe whose number it bears, and only into an empty place;
    // otherwise the reset below destroys it.
    if (FScanPlan && FScanRecipe && FScanPlan->RecipeNo == FScanRecipe->No && FScanRecipe->PlanKept &&
        !FScanRecipe->Plan) {
        // The next pass writes other keys: where this one's last step
        // stopped means nothing to it.
        if (FScanPlan->Step) {
            FSpareSearchInfo = std::move(FScanPlan->Step);
            FSpareSearchInfoIndex = FScanPlan->StepIndex;
        }
        FScanRecipe->Plan = std::move(FScanPlan);
    }
    FScanPlan.reset();
    ++FScanPlanGeneration;
}

TKLDKeptScanRecipe::TKLDKeptScanRecipe() = default;
TKLDKeptScanRecipe::TKLDKeptScanRecipe(TKLDKeptScanRecipe &&) noexcept = default;
TKLDKeptScanRecipe &TKLDKeptScanRecipe::operator=(TKLDKeptScanRecipe &&) noexcept = default;
TKLDKeptScanRecipe::~TKLDKeptScanRecipe() = default;

TKLDKeptScanRecipe TKLDStorageCursor::TakeScanRecipe()
{
    // Must come first: it puts the plan back into FScanRecipe, which is moved away next.
    ForgetScanPlan();
    TKLDKeptScanRecipe kept;
    kept.Recipe = std::move(FScanRecipe);
    kept.Seen = std::exchange(FScanRecipeSeen, nullptr);
    if (kept.Recipe) {
        // The next cursor may be of a table made again at the same place.
        kept.Recipe->ShapeChecked = false;
        if (kept.Recipe->Plan)
            kept.Recipe->Plan->StepIndex = nullptr;
    }
    return kept;
}

void TKLDStorageCursor::AdoptScanRecipe(TKLDKeptScanRecipe Kept)
{
    if (FScanRecipe || FScanRecipeSeen)
        return;
    FScanRecipe = std::move(Kept.Recipe);
    FScanRecipeSeen = Kept.Seen;
    if (!FScanRecipe)
        return;
    // With a count of 2 and a recipe numbered 5 the count becomes 5. Plans are matched to recipes
    // by number, so a number counted on from here must not repeat the adopted one.
    FScanRecipeCount = std::max(FScanRecipeCount, FScanRecipe->No);
    // Whether its tests can raise depends on what the filter reads now.
    if (FScanRecipe->Plan)
        FScanRecipe->Plan->ResidualKnown = false;
}

bool TKLDStorageCursor::IsViewRestricted() const
{
    return FFilterExpression || FSQLFilterExpression || FilterRecord || IsRangeApplied() ||
           IsDistinctApplied();
}
