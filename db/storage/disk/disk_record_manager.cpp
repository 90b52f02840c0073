/*
 * Keeps the rows of one table in record pages borrowed from the page manager, and adds, changes,
 * deletes, finds and counts them. A page's data is a bitmap of used slots followed by rows of one
 * fixed size, and a page index says which pages hold rows and how many. A write turns the memory
 * row into its stored form in one shared buffer, changes the page, then moves the row count and
 * table state, and the index where rows come or go. Reads go through GetRecordBuffer, which first
 * tries the page kept from the last move. Init must run before rows are handled.
 */
#include "db/storage/disk/disk_record_manager.h"

#include "db/storage/common/exception.h"
#include "db/storage/table/field_manager.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/disk/record_page.h"
#include "db/storage/common/stream.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// The highest State of a page in use; a freed page carries 0x7FFFFFFF.
constexpr std::int32_t LastLiveState = 0x7FFFFFFD;

// In the slot bitmap of a record page (record_page.h), the lowest used slot
// at or above From, or -1.
std::int32_t NextUsedSlot(const std::uint8_t *Bits, std::int32_t MaxRecords, std::int32_t From)
{
    // The shift drops the slots below s from its byte, so the lowest bit left is the answer. With
    // From 10 and bit 4 of byte 1 set, the byte 0x10 shifted by 2 is 4, which has 2 trailing
    // zeros, so s becomes 12.
    for (std::int32_t s = From < 0 ? 0 : From; s < MaxRecords;) {
        const auto b = static_cast<std::uint8_t>(Bits[s >> 3] >> (s & 7));
        if (b) {
            s += std::countr_zero(b);
            // The last byte can have bits past MaxRecords, which are no slots; as the higher bits
            // lie further still, the search ends here.
            return s < MaxRecords ? s : -1;
        }
        // Nothing is left in this byte: go to the first slot of the next one, from 10 to 16 for
        // example.
        s = (s | 7) + 1;
    }
    return -1;
}

// The highest used slot below Below, or -1.
std::int32_t PriorUsedSlot(const std::uint8_t *Bits, std::int32_t MaxRecords, std::int32_t Below)
{
    // A Below past the end is cut to MaxRecords, so the search starts at the last slot; with Below
    // 0 the loop does not run and the answer is -1.
    for (std::int32_t s = (Below > MaxRecords ? MaxRecords : Below) - 1; s >= 0; --s)
        if ((Bits[s >> 3] >> (s & 7)) & 1)
            return s;
    return -1;
}

} // namespace

// A page borrowed from the page manager, put back on every path.
class TKLDDiskRecordManager::PageRef {
public:
    // Takes over a borrow the caller has already made with GetPage or AddPage; it borrows nothing
    // itself.
    PageRef(TKLDPageManager &PageManager, TKLDPage *Page) : LPageManager(PageManager), LPage(Page) {}
    // A copy would put the same page back twice.
    PageRef(const PageRef &) = delete;
    PageRef &operator=(const PageRef &) = delete;
    ~PageRef() { LPageManager.PutPage(LPage); }
    TKLDPage *operator->() const { return LPage; }
    TKLDPage &operator*() const { return *LPage; }

private:
    TKLDPageManager &LPageManager;
    TKLDPage *LPage;
};

// The index object exists from here on, but gets its tree later, from CreateRecordPageIndex,
// LoadMetadata or RebuildRecordPageIndex.
TKLDDiskRecordManager::TKLDDiskRecordManager(TKLDPageManager &PageManager, TKLDBaseFieldManager &FieldManager,
                                             std::int32_t TableID, TKLDRecordPageFileChecks FileChecks)
    : FRecordPageIndex(std::make_unique<TKLDBTreeRecordPageIndex>(PageManager)), LPageManager(&PageManager),
      LFieldManager(&FieldManager), FFileChecks(std::move(FileChecks)), FTableID(TableID)
{
    HeaderChanging();
}

// Gives the table's row count and state a new stamp, to be called with each change of them. The
// counter is shared by all managers of the process, so two tables do not get the same stamp; the
// first one given is 1. Relaxed order is enough, since only the uniqueness of the number matters
// and no other data is published through it.
void TKLDDiskRecordManager::HeaderChanging()
{
    static std::atomic<std::uint64_t> last{0};
    FMostUpdatedStamp = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

TKLDDiskRecordManager::~TKLDDiskRecordManager()
{
    if (FTempDiskRecordBuffer)
        MemoryManager().FreeAndNil(FTempDiskRecordBuffer);
}

void TKLDDiskRecordManager::Init(std::int32_t RecordBufferSize, std::int32_t DiskRecordBufferSize)
{
    // Worked out before any member changes, so a row too large for a page throws and leaves the
    // manager as it was.
    const std::int32_t m = TKLDSmallRecordPage::CalcMaxRecordsOnPage(LPageManager->PageDataSize(), DiskRecordBufferSize);
    if (m == 0)
        throw EKLDException(kErrCannotCreateTableInInit);
    FRecordBufferSize = RecordBufferSize;
    FDiskRecordBufferSize = DiskRecordBufferSize;
    // Init can run more than once, and the buffer must have the size of the new stored row.
    if (FTempDiskRecordBuffer)
        MemoryManager().FreeAndNil(FTempDiskRecordBuffer);
    FTempDiskRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(DiskRecordBufferSize);
    FMaxRecordsOnPage = m;
    // The index works with the same number of slots per page as this manager;
    // RebuildRecordPageIndex sets it again on the index it creates.
    FRecordPageIndex->FMaxRecordsOnPage = m;
    HeaderChanging();
    FRecordCount = 0;
    FTableState = 0;
    // A page kept under the old row size would be read with the wrong offsets, so it is dropped.
    FKeptPage.PageNo = -1;
    // Comes after the sizes are set, because the clear runs are worked out from FRecordBufferSize.
    BuildRowCopyRuns();
}

// The same bytes as the field manager's DiskRecordBufferToMemRecordBuffer
// (a cleared buffer, the null flags, then each field's stored bytes), with
// the fields that lie end to end in both layouts copied as one block.
void TKLDDiskRecordManager::BuildRowCopyRuns()
{
    const TKLDFieldDefs &defs = LFieldManager->FieldDefs();
    FRowCopyRuns.clear();
    // Appends a block, or lengthens the last one when the new block follows it in both layouts.
    // Take flags {0, 0, 1}, a field at disk 1 and memory 4, and one at disk 5 and memory 8, both
    // of 4 bytes. The first field starts a new run, since memory 4 does not follow 1; the second
    // joins it, giving {1, 4, 8}.
    auto add = [this](std::int32_t Disk, std::int32_t Memory, std::int32_t Size) {
        // A field without stored bytes adds nothing and does not break the run before it.
        if (Size <= 0)
            return;
        if (!FRowCopyRuns.empty()) {
            TRowCopyRun &last = FRowCopyRuns.back();
            if (last.DiskOffset + last.Size == Disk && last.MemoryOffset + last.Size == Memory) {
                last.Size += Size;
                return;
            }
        }
        FRowCopyRuns.push_back({Disk, Memory, Size});
    };
    // The null flags lie at offset 0 in both layouts.
    add(0, 0, defs.NullFlagsSize());
    for (std::int32_t i = 0; i < defs.GetCount(); ++i) {
        const TKLDFieldDef *f = defs.GetDef(i);
        add(f->FDiskOffset, f->FMemoryOffset, f->FDiskDataSize);
    }
    // The bytes of the memory layout no run writes, cleared before each copy:
    // none when the two layouts are the same.
    std::vector<bool> written(static_cast<std::size_t>(std::max(FRecordBufferSize, 0)));
    for (const TRowCopyRun &r : FRowCopyRuns)
        for (std::int32_t b = r.MemoryOffset; b < r.MemoryOffset + r.Size && b < FRecordBufferSize; ++b)
            written[static_cast<std::size_t>(b)] = true;
    // Gathers the unwritten bytes into blocks. With the runs {0, 0, 1} and {1, 4, 8} and a memory
    // row of 12 bytes, bytes 1 to 3 are left, which gives the one clear run {1, 3}.
    FRowClearRuns.clear();
    for (std::int32_t b = 0; b < FRecordBufferSize;) {
        if (written[static_cast<std::size_t>(b)]) {
            ++b;
            continue;
        }
        const std::int32_t start = b;
        while (b < FRecordBufferSize && !written[static_cast<std::size_t>(b)])
            ++b;
        FRowClearRuns.push_back({start, b - start});
    }
}

// The clear runs and the copy runs together cover the whole memory row, so nothing of a row read
// earlier into the same buffer stays in the gaps between fields.
void TKLDDiskRecordManager::CopyRowToMemory(const unsigned char *DiskRow, unsigned char *MemRow) const
{
    for (const TRowClearRun &c : FRowClearRuns)
        std::memset(MemRow + c.Offset, 0, static_cast<std::size_t>(c.Size));
    for (const TRowCopyRun &r : FRowCopyRuns)
        std::memcpy(MemRow + r.MemoryOffset, DiskRow + r.DiskOffset, static_cast<std::size_t>(r.Size));
}

// Without FieldsRead the whole row is built. With it only the null flags and the listed fields are
// written, and the rest of the buffer keeps what it held, so the caller may rely on no other
// field.
void TKLDDiskRecordManager::CopyRowForRead(const unsigned char *DiskRow, const TKLDNavigationInfo &Info) const
{
    if (!Info.FieldsRead) {
        CopyRowToMemory(DiskRow, Info.RecordBuffer);
        return;
    }
    const TKLDFieldDefs &defs = LFieldManager->FieldDefs();
    // The null flags of up to 16 fields, the usual tables, without a call.
    switch (const std::int32_t flags = defs.NullFlagsSize()) {
    case 1: std::memcpy(Info.RecordBuffer, DiskRow, 1); break;
    case 2: std::memcpy(Info.RecordBuffer, DiskRow, 2); break;
    default: std::memcpy(Info.RecordBuffer, DiskRow, static_cast<std::size_t>(flags));
    }
    for (std::int32_t no : *Info.FieldsRead) {
        const TKLDFieldDef *f = defs.GetDef(no);
        unsigned char *to = Info.RecordBuffer + f->FMemoryOffset;
        const unsigned char *from = DiskRow + f->FDiskOffset;
        // Numbers, the usual fields, are copied without a call.
        switch (f->FDiskDataSize) {
        case 4: std::memcpy(to, from, 4); break;
        case 8: std::memcpy(to, from, 8); break;
        default: std::memcpy(to, from, static_cast<std::size_t>(f->FDiskDataSize));
        }
    }
}

// The buffer is cleared first so that stored bytes no run covers are zero and not left over from
// the last row converted. UpdateRecord depends on this when it compares the new stored row with
// the old one byte by byte.
void TKLDDiskRecordManager::CopyRowToDisk(const unsigned char *MemRow, unsigned char *DiskRow) const
{
    std::memset(DiskRow, 0, static_cast<std::size_t>(FDiskRecordBufferSize));
    for (const TRowCopyRun &r : FRowCopyRuns)
        std::memcpy(DiskRow + r.DiskOffset, MemRow + r.MemoryOffset, static_cast<std::size_t>(r.Size));
}

bool TKLDDiskRecordManager::PassesPageCheck(const TKLDPage &Page) const
{
    // When the callback answers yes, the header is not looked at, so even a freed page or another
    // table's page passes. Code that must know the page is this table's tests the header itself,
    // as KeepPage and RebuildRecordPageIndex do.
    if (FFileChecks.AcceptAnyPage && FFileChecks.AcceptAnyPage())
        return true;
    const TKLDDiskPageHeader *h = Page.PageHeader();
    // All three must hold: a freed page fails on its State, 0x7FFFFFFF being above LastLiveState,
    // and a page taken since for other use fails on its type or its owner.
    return h->State <= LastLiveState && h->PageType == ptTableRecord && h->ObjectID == FTableID;
}

// Reports failure by returning false, not by throwing: the failure is kept by KeepAddFailure, and
// the row count and state go back to the values saved on entry. The stamp from HeaderChanging
// stays moved on, which is harmless to its uniqueness.
bool TKLDDiskRecordManager::AddRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                                      TKLDPageItemID &RecordID)
{
    const std::int64_t count = FRecordCount;
    const std::int32_t state = FTableState;
    FAddFailure.clear();
    HeaderChanging();
    try {
        std::int32_t pageNo = -1;
        // The index's search can fill this entry, which goes back to the index's AddRecord below
        // once the page has taken the row.
        TKLDBTreePageIndex::THeldEntry held;
        TKLDPage *page;
        if (FRecordPageIndex->FindPageForNewRecord(SessionID, pageNo, &held))
            page = LPageManager->GetPage(SessionID, pageNo, ptTableRecord, true);
        else {
            // No indexed page can take the row. The new page gets the table's id at once, since
            // PassesPageCheck and KeepPage tell the table's pages by it.
            page = LPageManager->AddPage(SessionID, ptTableRecord);
            page->PageHeader()->ObjectID = FTableID;
        }
        // From here on the page is put back whether the steps below succeed or throw.
        PageRef ref(*LPageManager, page);
        TKLDSmallRecordPage rp(page, FDiskRecordBufferSize, FMaxRecordsOnPage);
        CopyRowToDisk(RecordBuffer, FTempDiskRecordBuffer);
        rp.AddRecord(FTempDiskRecordBuffer, RecordID);
        ++FRecordCount;
        ++FTableState;
        // Last, so that the index counts the row only after the page has taken it.
        FRecordPageIndex->AddRecord(SessionID, page->PageNo, 1, &held);
        return true;
    } catch (...) {
        // The caller cancels the session's page changes.
        KeepAddFailure();
        FRecordCount = count;
        FTableState = state;
        return false;
    }
}

// Replaces a row in its slot, so neither the row count nor the page index changes. False means the
// page is no longer the table's or the page refused the update.
bool TKLDDiskRecordManager::UpdateRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                                         const TKLDPageItemID &RecordID)
{
    PageRef page(*LPageManager, LPageManager->GetPage(SessionID, RecordID.PageNo, ptTableRecord, true));
    // A stale id must not write into a freed page, or one another table took since.
    if (!PassesPageCheck(*page))
        return false;
    TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
    CopyRowToDisk(RecordBuffer, FTempDiskRecordBuffer);
    // The same bytes again leave the page clean and the table's state where
    // it is, so that the commit writes nothing. Not with BLOBs: one may have
    // been rewritten under the same reference.
    const std::uint8_t *stored = rp.RecordData(RecordID);
    // An unused slot gives no stored row; the comparison is then skipped and the answer is left to
    // the page's UpdateRecord.
    if (stored && std::memcmp(stored, FTempDiskRecordBuffer, static_cast<std::size_t>(FDiskRecordBufferSize)) == 0 &&
        !HasBlobFields())
        return true;
    if (!rp.UpdateRecord(FTempDiskRecordBuffer, RecordID))
        return false;
    // Reached only when the page was really changed, so an update that changes nothing moves
    // neither the stamp nor the state.
    HeaderChanging();
    ++FTableState;
    return true;
}

bool TKLDDiskRecordManager::HasBlobFields() const
{
    const TKLDFieldDefs &defs = LFieldManager->FieldDefs();
    for (std::int32_t i = 0; i < defs.GetCount(); ++i)
        if (defs.GetDef(i)->IsBLOB())
            return true;
    return false;
}

// Takes the row off its page first, and touches the count, state and index only after that
// succeeded; a refusal leaves them as they were.
bool TKLDDiskRecordManager::DeleteRecord(std::int32_t SessionID, TKLDPageItemID &RecordID)
{
    // Read inside the block and used after it: the page must be back with the page manager before
    // RemovePage may free it.
    std::int32_t left;
    {
        PageRef page(*LPageManager, LPageManager->GetPage(SessionID, RecordID.PageNo, ptTableRecord, true));
        if (!PassesPageCheck(*page))
            return false;
        TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
        if (!rp.DeleteRecord(RecordID))
            return false;
        left = rp.GetRecordCount();
    }
    HeaderChanging();
    --FRecordCount;
    ++FTableState;
    if (left == 0)
        LPageManager->RemovePage(SessionID, RecordID.PageNo);
    // The index is told how many rows the page still holds, not how many went; 0 goes with a page
    // that was just removed.
    FRecordPageIndex->DeleteRecord(SessionID, RecordID.PageNo, left);
    return true;
}

// Works through the ids in runs that share a page, borrowing the page and updating the index once
// for each run. Ids on pages 5, 5 and 7 take two rounds, of 2 rows and 1. The result is the number
// of leading ids deleted, so when it is below the size of IDs, IDs[result] is the one that stopped
// the work. Ids are best grouped by page: a page that was emptied fails its check if it comes up
// again later.
std::size_t TKLDDiskRecordManager::DeleteRecords(std::int32_t SessionID, const std::vector<TKLDPageItemID> &IDs)
{
    std::size_t done = 0;
    while (done < IDs.size()) {
        const std::int32_t pageNo = IDs[done].PageNo;
        std::int32_t left;
        std::size_t deleted = 0;
        bool refused = false;
        {
            PageRef page(*LPageManager, LPageManager->GetPage(SessionID, pageNo, ptTableRecord, true));
            if (!PassesPageCheck(*page))
                return done;
            TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
            for (; done + deleted < IDs.size() && IDs[done + deleted].PageNo == pageNo; ++deleted)
                if (!rp.DeleteRecord(IDs[done + deleted])) {
                    // The rows before the refused one are already off the page, so the loop only
                    // stops here; the count, state and index are brought up to date below before
                    // the return.
                    refused = true;
                    break;
                }
            left = rp.GetRecordCount();
        }
        if (deleted > 0) {
            HeaderChanging();
            FRecordCount -= static_cast<std::int64_t>(deleted);
            // One step for each row, as the same number of DeleteRecord calls would make.
            FTableState += static_cast<std::int32_t>(deleted);
            if (left == 0)
                LPageManager->RemovePage(SessionID, pageNo);
            FRecordPageIndex->DeleteRecord(SessionID, pageNo, left);
        }
        done += deleted;
        if (refused)
            return done;
    }
    return done;
}

// A record page is kept only when its header alone says it is one of the
// table's (whatever AcceptAnyPage answers), and only while no other process
// shares the file: then a page changes only through this process's page
// manager, whose change stamp moves on with every change, and its data stays
// where it is while no page is freed (page_manager.h).
void TKLDDiskRecordManager::KeepPage(std::int32_t SessionID, const TKLDPage &Page, bool RowsInTurn)
{
    // The old page is dropped first, so an early return below leaves no page kept. The new one is
    // only noted as pending, with its number stored by CommitKeptPage; until then KeptPageServes
    // refuses it.
    FKeptPage.PageNo = -1;
    FKeepPending = -1;
    const TKLDDiskPageHeader *h = Page.PageHeader();
    if (LPageManager->MultiUser() || h->State > LastLiveState || h->PageType != ptTableRecord ||
        h->ObjectID != FTableID)
        return;
    FKeptPage.Data = Page.PageData();
    // The page's rows are read one after another: the start of each is
    // asked of memory now, at once, rather than each in its turn.
    const std::uint8_t *rows = FKeptPage.Data + (FMaxRecordsOnPage + 7) / 8;
    // One request for each row, but no closer than 64 bytes. 150 rows of 20 bytes end at 3000,
    // which takes 47 requests 64 bytes apart; rows of 200 bytes take one each.
    const std::int64_t step = std::max<std::int64_t>(FDiskRecordBufferSize, 64);
    const std::int64_t end = RowsInTurn ? static_cast<std::int64_t>(FMaxRecordsOnPage) * FDiskRecordBufferSize : 0;
    for (std::int64_t at = 0; at < end; at += step)
        __builtin_prefetch(rows + at);
    // Taken while the page is still borrowed and its data is surely in place. A later release
    // moves the stamp on, and the data pointer is then not used again.
    FKeptPage.ReleaseStamp = LPageManager->ReleaseStamp();
    FKeptPage.SessionID = SessionID;
    FKeepPending = Page.PageNo;
}

// Once every page borrowed for the move is back: putting back a page the
// session changed moves the stamp on, though this read changed nothing.
void TKLDDiskRecordManager::CommitKeptPage()
{
    // Nothing is pending when the move kept no page, for example because other processes share the
    // file.
    if (FKeepPending < 0)
        return;
    FKeptPage.PageNo = FKeepPending;
    FKeptPage.ChangeStamp = LPageManager->ChangeStamp();
    FKeepPending = -1;
}

// Turns the request's tests, whose offsets are those of the memory row, into tests on the stored
// row, so that a row can be refused on its page before anything is copied. It tries the cheapest
// way first: the request's mark, then a comparison with the tests of last time, then a new
// translation. Null means that there are no tests or that one of them cannot be made on the stored
// row; GetRecordBuffer then returns rows untested and says so in RowTestsPassed.
const TKLDRowTests *TKLDDiskRecordManager::DiskRowTests(TKLDNavigationInfo &Info)
{
    if (!Info.RowTests)
        return nullptr;
    // A further move of the request last checked: its tests and the fields'
    // places stand as they were.
    if (FDiskRowTestsValid && Info.RowTestsMark != 0 && Info.RowTestsMark == FDiskRowTestsMark &&
        Info.RowTests == FDiskRowTestsFor)
        return &FDiskRowTests;
    // Each check gets a mark of its own, so that no other request, of this
    // table or another, is taken for the one checked.
    static std::atomic<std::uint64_t> marks{0};
    // Ties the translated tests to this request through a new mark, held both here and in Info,
    // which lets its next move return at the top. Marks start at 1, so 0 stands for a request not
    // yet checked.
    const auto checked = [&] {
        FDiskRowTestsFor = Info.RowTests;
        FDiskRowTestsMark = ++marks;
        Info.RowTestsMark = FDiskRowTestsMark;
        return &FDiskRowTests;
    };
    const TKLDFieldDefs &defs = LFieldManager->FieldDefs();
    // The definition of the field a test reads, when the test reads it where
    // the row's copy puts it.
    const auto fieldOf = [&](const TKLDRowTest &t) -> const TKLDFieldDef * {
        // Null when the stored bytes cannot stand in for the memory ones. A test against a Value
        // needs a field that is no BLOB and stores at least Size bytes; a test against a Constant
        // needs a signed 32-bit integer stored in as many bytes as the constant has.
        const TKLDFieldDef *f = t.FieldNo >= 0 && t.FieldNo < defs.GetCount() ? defs.GetDef(t.FieldNo) : nullptr;
        if (!f || f->FMemoryOffset != t.Offset ||
            (t.Value ? f->IsBLOB() || t.Size > f->FDiskDataSize
                     : f->FBaseFieldType != bftSignedInt32 || f->FDiskDataSize != sizeof t.Constant))
            return nullptr;
        return f;
    };
    // The same tests as the last time, those of an OR's groups too, on
    // fields still where they were, give the same stored-layout tests.
    const auto same = [](auto &Self, const TKLDRowTest &a, const TKLDRowTest &b) -> bool {
        // Groups are compared by the same function, which is handed in as Self because a lambda
        // cannot name itself. Groups of different length are unequal.
        const auto sameGroup = [&](const std::vector<TKLDRowTest> &x, const std::vector<TKLDRowTest> &y) {
            return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                              [&](const TKLDRowTest &p, const TKLDRowTest &q) { return Self(Self, p, q); });
        };
        return std::equal(a.AnyOf.begin(), a.AnyOf.end(), b.AnyOf.begin(), b.AnyOf.end(), sameGroup) &&
               a.FieldNo == b.FieldNo && a.Offset == b.Offset && a.Constant == b.Constant && a.Lower == b.Lower &&
               a.Equal == b.Equal && a.Greater == b.Greater && a.Null == b.Null && a.OuterRow == b.OuterRow &&
               a.Value == b.Value && a.Size == b.Size;
    };
    // Uses the positions of t in disk without checking them, so it may be called only after same
    // has shown that both have the same groups. It then checks that each field is still stored at
    // the translated offset.
    const auto stands = [&](auto &Self, const TKLDRowTest &t, const TKLDRowTest &disk) -> bool {
        if (!t.AnyOf.empty()) {
            for (std::size_t g = 0; g < t.AnyOf.size(); ++g)
                for (std::size_t i = 0; i < t.AnyOf[g].size(); ++i)
                    if (!Self(Self, t.AnyOf[g][i], disk.AnyOf[g][i]))
                        return false;
            return true;
        }
        const TKLDFieldDef *f = fieldOf(t);
        return f && f->FDiskOffset == disk.Offset;
    };
    const TKLDRowTests &source = *Info.RowTests;
    if (FDiskRowTestsValid && source.size() == FDiskRowTestsSource.size() &&
        std::equal(source.begin(), source.end(), FDiskRowTestsSource.begin(),
                   [&](const TKLDRowTest &a, const TKLDRowTest &b) { return same(same, a, b); })) {
        bool all = true;
        for (std::size_t i = 0; i < source.size() && all; ++i)
            all = stands(stands, source[i], FDiskRowTests[i]);
        if (all)
            return checked();
    }
    // Cleared before the list is rebuilt, so a return half-way through does not leave a partial
    // list that a later call would take as good.
    FDiskRowTestsValid = false;
    // Each test, those of an OR's groups too, moved to where the stored row
    // holds its value.
    const auto onDisk = [&](auto &Self, TKLDRowTest &t) -> bool {
        // A test with groups is translated through its members alone; its own field is not looked
        // at.
        if (!t.AnyOf.empty()) {
            for (std::vector<TKLDRowTest> &group : t.AnyOf)
                for (TKLDRowTest &g : group)
                    if (!Self(Self, g))
                        return false;
            return true;
        }
        const TKLDFieldDef *f = fieldOf(t);
        if (!f)
            return false;
        // Only the place changes: a field's stored bytes are copied unaltered into the memory row,
        // so the same comparison holds for both.
        t.Offset = f->FDiskOffset;
        return true;
    };
    FDiskRowTests.clear();
    for (const TKLDRowTest &t : *Info.RowTests) {
        FDiskRowTests.push_back(t);
        if (!onDisk(onDisk, FDiskRowTests.back()))
            return nullptr;
    }
    // Kept with the memory offsets, as the next request brings them; FDiskRowTests holds the same
    // tests with the stored offsets.
    FDiskRowTestsSource = source;
    FDiskRowTestsValid = true;
    return checked();
}

// The nearest used slot in the direction of the move whose row passes all tests, or -1. On -1 the
// position in Info moves to the last row refused, so the move goes on from there and does not test
// those rows again. With an empty list of tests any used row passes.
std::int32_t TKLDDiskRecordManager::PassingSlot(const TKLDRowTests &Tests, const std::uint8_t *Bits,
                                                TKLDNavigationInfo &Info) const
{
    const std::uint8_t *rows = Bits + (FMaxRecordsOnPage + 7) / 8;
    const std::int64_t size = FDiskRecordBufferSize;
    const TKLDRowTest *first = Tests.data(), *end = first + Tests.size();
    const auto passes = [&](std::int32_t Slot) {
        const unsigned char *row = rows + Slot * size;
        for (const TKLDRowTest *t = first; t != end; ++t)
            if (!t->Passes(row, t->Offset))
                return false;
        return true;
    };
    // Starts as the current slot and follows the rows refused, so it stays where it was when there
    // is no used slot further on.
    std::int32_t last = Info.RecordID.PageItemNo;
    if (Info.GetRecordMode == grmNext) {
        // The used slots above, a byte of the slot bitmap at a time.
        for (std::int32_t s = last + 1; s < FMaxRecordsOnPage;) {
            const auto b = static_cast<std::uint8_t>(Bits[s >> 3] >> (s & 7));
            if (!b) {
                s = (s | 7) + 1;
                continue;
            }
            s += std::countr_zero(b);
            // A bit past the last slot is not a row; last keeps the last real one.
            if (s >= FMaxRecordsOnPage)
                break;
            if (passes(s))
                return s;
            last = s++;
        }
    } else {
        // The position is cut to the number of slots first, so that the bitmap is not read past
        // its end.
        for (std::int32_t s = std::min(last, FMaxRecordsOnPage) - 1; s >= 0; --s)
            if ((Bits[s >> 3] >> (s & 7)) & 1) {
                if (passes(s))
                    return s;
                last = s;
            }
    }
    // The rows passed over are behind the move now.
    Info.RecordID.PageItemNo = static_cast<std::uint16_t>(last);
    return -1;
}

// The kept page is not borrowed, so its data may be used only while nothing has changed. An equal
// change stamp means that no page changed since, an equal release stamp that the data is still in
// place. The session must match, as the page was read for that session. The test for a page number
// of 0 or more keeps an unset position of -1 from matching an empty kept page.
bool TKLDDiskRecordManager::KeptPageServes(std::int32_t SessionID, std::int32_t PageNo) const
{
    const TKeptPage &k = FKeptPage;
    return k.PageNo >= 0 && k.PageNo == PageNo && k.SessionID == SessionID &&
           k.ChangeStamp == LPageManager->ChangeStamp() && k.ReleaseStamp == LPageManager->ReleaseStamp() &&
           !LPageManager->MultiUser();
}

// True means the question is answered, also when the answer is that the slot is empty (grrError).
// False only means that the page must be read the usual way.
bool TKLDDiskRecordManager::ReadCurrentOnKeptPage(std::int32_t SessionID, TKLDNavigationInfo &Info)
{
    if (!KeptPageServes(SessionID, Info.RecordID.PageNo))
        return false;
    const std::uint8_t *bits = FKeptPage.Data;
    const std::int32_t slot = Info.RecordID.PageItemNo;
    // The range is tested first, so that a slot beyond the page does not read outside the bitmap.
    if (slot >= FMaxRecordsOnPage || !((bits[slot >> 3] >> (slot & 7)) & 1)) {
        Info.GetRecordResult = grrError;
        return true;
    }
    Info.GetRecordResult = grrOK;
    // The rows start after the bitmap, whose size is rounded up to whole bytes. With 20 slots and
    // rows of 50 bytes, slot 3 starts at 3 + 150 = 153.
    if (Info.RecordBuffer)
        CopyRowForRead(bits + (FMaxRecordsOnPage + 7) / 8 + static_cast<std::int64_t>(slot) * FDiskRecordBufferSize,
                       Info);
    return true;
}

// The next or prior row on the kept page, when its data is still what the
// page manager would give this session. False when the page cannot serve the
// move or the page holds no further row that way: the caller then reads the
// page, and its neighbour, as usual.
bool TKLDDiskRecordManager::ReadOnKeptPage(std::int32_t SessionID, TKLDNavigationInfo &Info,
                                           const TKLDRowTests *Tests, bool &Exhausted)
{
    const TKeptPage &k = FKeptPage;
    if (!KeptPageServes(SessionID, Info.RecordID.PageNo))
        return false;
    const std::uint8_t *bits = k.Data;
    // A forward search starts one slot above this one. A backward search is given the slot itself,
    // because it looks only below it.
    const std::int32_t from = Info.RecordID.PageItemNo;
    const std::int32_t slot = Tests ? PassingSlot(*Tests, bits, Info)
                              : Info.GetRecordMode == grmNext ? NextUsedSlot(bits, FMaxRecordsOnPage, from + 1)
                                                              : PriorUsedSlot(bits, FMaxRecordsOnPage, from);
    if (slot < 0) {
        // Tells the caller that the page did serve but has no further row this way, so it can go
        // straight to the neighbour page.
        Exhausted = true;
        return false;
    }
    Info.RecordID = {k.PageNo, static_cast<std::uint16_t>(slot)};
    Info.GetRecordResult = grrOK;
    if (Info.RecordBuffer) {
        const std::int64_t offset =
            (FMaxRecordsOnPage + 7) / 8 + static_cast<std::int64_t>(slot) * FDiskRecordBufferSize;
        CopyRowForRead(bits + offset, Info);
    }
    Info.FirstPosition = false;
    Info.LastPosition = false;
    return true;
}

// The ids passed in come from the page itself, so a slot without a row means the page contradicts
// itself, and the given error is thrown. The position is set before the row is tested: a row that
// is passed over still becomes the place the move goes on from.
void TKLDDiskRecordManager::ReadRow(const TKLDPage &Page, const TKLDPageItemID &RecordID, TKLDNavigationInfo &Info,
                                    const TKLDNativeError &Error)
{
    const TKLDSmallRecordPage rp(const_cast<TKLDPage *>(&Page), FDiskRecordBufferSize, FMaxRecordsOnPage);
    const std::uint8_t *row = rp.RecordData(RecordID);
    if (!row)
        throw EKLDException(Error);
    Info.RecordID = RecordID;
    Info.GetRecordResult = grrOK;
    TakeRow(row, Info);
}

// Straight from the page, while it is borrowed.
void TKLDDiskRecordManager::TakeRow(const unsigned char *DiskRow, TKLDNavigationInfo &Info)
{
    // Tested before the copy, so a refused row leaves the caller's buffer untouched. Without tests
    // for the move no row is passed over.
    FRowPassedOver = FMoveTests && !PassesRowTests(*FMoveTests, DiskRow);
    if (!FRowPassedOver && Info.RecordBuffer)
        CopyRowForRead(DiskRow, Info);
}

// Reads the nearest row of the page next to PageNo in the index's order: its first row going
// forward, its last going back. With no such page it returns without touching Info, so the
// end-of-table result the caller set beforehand stands.
void TKLDDiskRecordManager::ReadNeighbour(std::int32_t SessionID, std::int32_t PageNo, bool Next,
                                          TKLDNavigationInfo &Info)
{
    std::int32_t neighbour = -1;
    if (!(Next ? FRecordPageIndex->GetNextRecordPage(SessionID, PageNo, neighbour)
               : FRecordPageIndex->GetPriorRecordPage(SessionID, PageNo, neighbour)))
        return;
    // The neighbour number comes from the index and not from the page being left, so that page
    // need not be borrowed to find it.
    PageRef page(*LPageManager, LPageManager->GetPage(SessionID, neighbour, ptTableRecord, true));
    const TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
    TKLDPageItemID id{};
    if (Next)
        rp.GetFirstRecordID(id);
    else
        rp.GetLastRecordID(id);
    ReadRow(*page, id, Info, Next ? kErrRecordNotFoundInGetRecordID : kErrRecordNotFoundInReadNeighbour);
    KeepPage(SessionID, *page);
}

// False when the index has no page or the page is not the table's; Info is then unchanged and the
// caller's result stands.
bool TKLDDiskRecordManager::ReadFirstOrLast(std::int32_t SessionID, bool First, TKLDNavigationInfo &Info)
{
    std::int32_t pageNo = -1;
    if (!(First ? FRecordPageIndex->GetFirstRecordPage(SessionID, pageNo)
                : FRecordPageIndex->GetLastRecordPage(SessionID, pageNo)))
        return false;
    // Asked for with any type, so that PassesPageCheck decides whether the page will do.
    PageRef page(*LPageManager, LPageManager->GetPage(SessionID, pageNo, TKLDPageManager::AnyPageType, true));
    if (!PassesPageCheck(*page))
        return false;
    TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
    TKLDPageItemID id{};
    if (First)
        rp.GetFirstRecordID(id);
    else
        rp.GetLastRecordID(id);
    ReadRow(*page, id, Info, First ? kErrRecordNotFoundInReadFirstOrLast : kErrRecordNotFoundInReadFirstOrLast2);
    KeepPage(SessionID, *page);
    return true;
}

bool TKLDDiskRecordManager::IsCurrentRecordGone(std::int32_t SessionID, const TKLDNavigationInfo &NavigationInfo)
{
    // Without a buffer the read finds the row's slot and copies nothing.
    TKLDNavigationInfo current = NavigationInfo;
    // Works on a copy of the request, so the caller's position and result stay as they are.
    current.RecordBuffer = nullptr;
    current.FieldsRead = nullptr;
    current.RowTests = nullptr;
    return ReadCurrentRecordIsGone(SessionID, current);
}

// Hands out the rows that follow on the kept page without a full GetRecordBuffer call for each. It
// does not cross to another page and stops as soon as the kept page no longer serves. Info is left
// on the last row visited, so a following GetRecordBuffer goes on from there. Each row overwrites
// Info.RecordBuffer, so Visit must take what it needs before it returns.
void TKLDDiskRecordManager::VisitFollowingRecords(
    std::int32_t SessionID, TKLDNavigationInfo &Info,
    const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit)
{
    // The same test as GetRecordBuffer's first step, made again for every
    // row: a row Visit is given leaves the page's state as it found it.
    if (Info.RowTests || (Info.GetRecordMode != grmNext && Info.GetRecordMode != grmPrior))
        return;
    bool exhausted = false;
    while (FRecordCount != 0 && !Info.FirstPosition && !Info.LastPosition &&
           ReadOnKeptPage(SessionID, Info, nullptr, exhausted))
        Visit(Info.RecordBuffer, Info.RecordID);
}

// Makes one move, or reads the current row. Each turn of the loop reads one candidate: from the
// table's first or last page, from the kept page, from its neighbour, or by borrowing the row's
// page. A row that fails the tests becomes the new position and the loop goes round again, until a
// row passes or the result is no longer grrOK.
void TKLDDiskRecordManager::GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &Info)
{
    // An empty table answers grrEOF in whatever mode it is asked, without reading the index.
    if (FRecordCount == 0) {
        Info.GetRecordResult = grrEOF;
        return;
    }
    const TKLDGetRecordMode mode = Info.GetRecordMode;
    bool exhausted = false;
    // The usual step of a pass without tests, and a row of the kept page, first.
    if (!Info.FirstPosition && !Info.LastPosition &&
        (mode == grmCurrent ? ReadCurrentOnKeptPage(SessionID, Info)
                            : !Info.RowTests && ReadOnKeptPage(SessionID, Info, nullptr, exhausted)))
        return;
    // Tests choose rows during a move; grmCurrent asks for one given row and is not tested. Null
    // here leaves the testing to the caller, who learns it from RowTestsPassed.
    const TKLDRowTests *tests = Info.RowTests && mode != grmCurrent ? DiskRowTests(Info) : nullptr;
    FMoveTests = tests;
    for (;;) {
        Info.GetRecordResult = grrError;
        FRowPassedOver = false;
        // A move that threw between KeepPage and CommitKeptPage can have left a page pending,
        // which must not be committed by this one.
        FKeepPending = -1;
        if (Info.FirstPosition) {
            // Before the first row only a forward move finds a row. A backward move is at the
            // beginning already, and reading the current row keeps grrError.
            if (mode == grmNext && ReadFirstOrLast(SessionID, true, Info))
                CommitKeptPage();
            else if (mode == grmPrior)
                Info.GetRecordResult = grrBOF;
        } else if (Info.LastPosition) {
            if (mode == grmPrior && ReadFirstOrLast(SessionID, false, Info))
                CommitKeptPage();
            else if (mode == grmNext)
                Info.GetRecordResult = grrEOF;
        } else if ((mode == grmNext || mode == grmPrior) && ReadOnKeptPage(SessionID, Info, tests, exhausted)) {
            // PassingSlot has already applied the tests on the kept page, so the row needs no
            // further check.
            Info.RowTestsPassed = tests != nullptr;
            return;
        } else if (exhausted) {
            // Its neighbour's row, without borrowing the kept page again.
            Info.GetRecordResult = mode == grmNext ? grrEOF : grrBOF;
            // The result set just before stays if there is no neighbour, which makes it the end or
            // the beginning of the table.
            ReadNeighbour(SessionID, Info.RecordID.PageNo, mode == grmNext, Info);
            CommitKeptPage();
        } else {
            const std::int32_t pageNo = Info.RecordID.PageNo;
            bool passes = false;
            TKLDPageItemID id = Info.RecordID;
            // Page 0 and negative numbers are not asked for; such a position is handled below like
            // a page that went away.
            if (pageNo > 0) {
                PageRef page(*LPageManager, LPageManager->GetPage(SessionID, pageNo, TKLDPageManager::AnyPageType, true));
                passes = PassesPageCheck(*page);
                if (passes) {
                    TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
                    if (mode == grmNext) {
                        // Set beforehand for the case that neither this page nor a neighbour has a
                        // further row.
                        Info.GetRecordResult = grrEOF;
                        if (rp.GetNextRecordID(id)) {
                            ReadRow(*page, id, Info, kErrRecordNotFoundInReadFirstOrLast);
                            KeepPage(SessionID, *page);
                        } else {
                            ReadNeighbour(SessionID, pageNo, true, Info);
                        }
                    } else if (mode == grmPrior) {
                        Info.GetRecordResult = grrBOF;
                        if (rp.GetPriorRecordID(id)) {
                            ReadRow(*page, id, Info, kErrRecordNotFoundInReadFirstOrLast2);
                            KeepPage(SessionID, *page);
                        } else {
                            ReadNeighbour(SessionID, pageNo, false, Info);
                        }
                    } else if (mode == grmCurrent) {
                        if (const std::uint8_t *row = rp.RecordData(id)) {
                            Info.GetRecordResult = grrOK;
                            TakeRow(row, Info);
                        }
                        // One row was asked for, not a pass, so the page's other rows are not
                        // fetched ahead.
                        KeepPage(SessionID, *page, false);
                    }
                }
            }
            if (!passes) {
                // The row's page went away: going forward ends, going back starts
                // again from the table's last row.
                if (mode == grmNext)
                    Info.GetRecordResult = grrEOF;
                else if (mode == grmPrior)
                    ReadFirstOrLast(SessionID, false, Info);
            }
            CommitKeptPage();
        }
        // The end, the beginning or an error: the move is over, and the position flags stay as
        // they were.
        if (Info.GetRecordResult != grrOK)
            return;
        if (!FRowPassedOver)
            break;
        // Passed over: the move goes on from that row.
        Info.FirstPosition = false;
        // The next turn must start from the row just refused. Were the flags left set, each turn
        // would read the table's first or last row again, without end.
        Info.LastPosition = false;
        // It spoke of the page just left. Kept set, it could send the next turn to a neighbour
        // although the present page still has rows to offer.
        exhausted = false;
    }
    Info.RowTestsPassed = tests != nullptr;
    Info.FirstPosition = false;
    Info.LastPosition = false;
}

// Orders ids by page number, then by slot: {3, 9} comes before {4, 0}.
std::int32_t TKLDDiskRecordManager::CompareRecordID(const TKLDPageItemID &RecordID1, const TKLDPageItemID &RecordID2)
{
    if (RecordID1.PageNo != RecordID2.PageNo)
        return RecordID1.PageNo < RecordID2.PageNo ? -1 : 1;
    if (RecordID1.PageItemNo != RecordID2.PageItemNo)
        return RecordID1.PageItemNo < RecordID2.PageItemNo ? -1 : 1;
    return 0;
}

// A rough answer that costs no page read: half the row count whatever the row, 50 for a table of
// 101.
std::int64_t TKLDDiskRecordManager::GetApproximateRecNo(std::int32_t, const TKLDPageItemID &)
{
    return FRecordCount / 2;
}

// Finds the row with a given number in two steps: the index turns the number into a page and a
// place among that page's rows, and the page turns the place into a slot. Callers count from 1 and
// the index from 0, so RecNo 1 asks for 0.
void TKLDDiskRecordManager::SetRecNo(std::int32_t SessionID, std::int64_t RecNo, TKLDPageItemID &RecordID)
{
    std::int32_t pageNo = -1, onPage = 0;
    FRecordPageIndex->GetRecordByRecNo(SessionID, RecNo - 1, pageNo, onPage);
    PageRef page(*LPageManager, LPageManager->GetPage(SessionID, pageNo, ptTableRecord, true));
    TKLDSmallRecordPage(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage).GetRecordID(onPage, RecordID);
}

// The reverse of SetRecNo: the row's place on its page, then the index's count up to that place,
// plus 1 because callers count from 1. The page is back before the index is read.
void TKLDDiskRecordManager::GetRecNo(std::int32_t SessionID, const TKLDPageItemID &RecordID, std::int64_t &RecNo)
{
    std::int32_t onPage;
    {
        PageRef page(*LPageManager, LPageManager->GetPage(SessionID, RecordID.PageNo, ptTableRecord, true));
        onPage = TKLDSmallRecordPage(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage).GetRecNoOnPage(RecordID);
    }
    FRecordPageIndex->GetRecNoByRecord(SessionID, RecordID.PageNo, onPage, RecNo);
    ++RecNo;
}

void TKLDDiskRecordManager::CreateRecordPageIndex() { FRecordPageIndex->CreateIndex(-2); }

// Removes the table's pages and rows but keeps the index in use. The page numbers are all
// collected before the first page is removed, so the walk through the index is over when the
// changes start.
void TKLDDiskRecordManager::Empty(std::int32_t SessionID)
{
    std::vector<std::int32_t> pages;
    std::int32_t pageNo = -1;
    if (FRecordPageIndex->GetFirstRecordPage(SessionID, pageNo))
        do
            pages.push_back(pageNo);
        while (FRecordPageIndex->GetNextRecordPage(SessionID, pages.back(), pageNo));
    for (std::int32_t p : pages)
        LPageManager->RemovePage(SessionID, p);
    HeaderChanging();
    FTableState = 0;
    FRecordPageIndex->EmptyIndex(SessionID);
    FRecordCount = 0;
}

void TKLDDiskRecordManager::Delete(std::int32_t SessionID)
{
    // First, because Empty finds the record pages through the index that is dropped next.
    Empty(SessionID);
    FRecordPageIndex->DropIndex(SessionID);
}

// Makes the index anew from the pages themselves, without reading the old one: it goes through the
// file from page 1 and enters each page of this table that holds rows, adding up the row count as
// it goes.
void TKLDDiskRecordManager::RebuildRecordPageIndex(std::int32_t SessionID)
{
    // Built aside and swapped in once it is created, so a failure up to then leaves the present
    // index in place.
    auto index = std::make_unique<TKLDBTreeRecordPageIndex>(*LPageManager);
    index->FMaxRecordsOnPage = FMaxRecordsOnPage;
    index->CreateIndex(SessionID);
    FRecordPageIndex = std::move(index);
    HeaderChanging();
    FRecordCount = 0;
    // The page count is asked again on each turn, so pages added while the index grows are looked
    // at too.
    for (std::int32_t p = 1; p < LPageManager->GetPageCount(); ++p) {
        try {
            if (FFileChecks.IsPageInUse && !FFileChecks.IsPageInUse(p))
                continue;
            std::int32_t rows = 0;
            {
                PageRef page(*LPageManager, LPageManager->GetPage(SessionID, p, ptTableRecord, true));
                // The owner is tested apart from PassesPageCheck, which may accept any page;
                // another table's rows would otherwise be entered here.
                if (page->PageHeader()->ObjectID != FTableID || !PassesPageCheck(*page))
                    continue;
                rows = TKLDSmallRecordPage(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage).GetRecordCount();
            }
            // A page without rows gets no entry and adds nothing to the count.
            if (rows > 0) {
                FRecordPageIndex->AddRecord(SessionID, p, rows);
                FRecordCount += rows;
            }
        } catch (const EKLDException &) {
            // An unreadable page, or one of another kind, holds none of the rows.
        }
    }
}

void TKLDDiskRecordManager::ValidateRecordPageIndex(std::int32_t SessionID)
{
    FRecordPageIndex->Validate(SessionID, FRecordCount);
}

// The number of bits that gives each slot, up to the index's last page, a place of its own: with
// last page 9 and 20 slots to a page, 10 * 20 = 200. A table without pages gets 1, not 0.
std::int64_t TKLDDiskRecordManager::GetRecordBitmapSize(std::int32_t SessionID)
{
    std::int32_t last = -1;
    if (!FRecordPageIndex->GetLastRecordPage(SessionID, last))
        return 1;
    return (static_cast<std::int64_t>(last) + 1) * FMaxRecordsOnPage;
}

// Only the index's root page number is stored, in 4 bytes; the row count and table state go
// separately, through SaveMostUpdated.
void TKLDDiskRecordManager::SaveMetadata(TKLDStream &Stream) const
{
    const std::int32_t root = FRecordPageIndex->FRootPageNo;
    Stream.WriteBuffer(&root, 4);
}

// Reads back the 4 bytes of SaveMetadata. The row count is not set here but by LoadMostUpdated.
void TKLDDiskRecordManager::LoadMetadata(TKLDStream &Stream)
{
    std::int32_t root = -1;
    Stream.ReadBuffer(&root, 4);
    FRecordPageIndex->OpenIndex(root);
}

// Writes 8 bytes, the table state and then the row count, and moves Offset past them.
// SameMostUpdated and LoadMostUpdated read the same layout, so the three must change together. The
// count is held in 32 bits without sign.
void TKLDDiskRecordManager::SaveMostUpdated(unsigned char *Buf, std::int32_t BufSize, std::int32_t &Offset) const
{
    // Checked before anything is written, so a buffer that is too short is left as it was.
    if (Offset < 0 || BufSize - Offset < 8)
        throw EKLDException(kErrInvalidTableHeaderData);
    const auto count = static_cast<std::uint32_t>(FRecordCount);
    std::memcpy(Buf + Offset, &FTableState, 4);
    std::memcpy(Buf + Offset + 4, &count, 4);
    Offset += 8;
}

// Tells whether the stored state and count are those held now, without loading them. Offset moves
// on only when both agree; a buffer that is too short counts as different and does not throw.
bool TKLDDiskRecordManager::SameMostUpdated(const unsigned char *Buf, std::int32_t Length,
                                            std::int32_t &Offset) const
{
    if (Offset < 0 || Length - Offset < 8)
        return false;
    const auto count = static_cast<std::uint32_t>(FRecordCount);
    if (std::memcmp(Buf + Offset, &FTableState, 4) != 0 || std::memcmp(Buf + Offset + 4, &count, 4) != 0)
        return false;
    Offset += 8;
    return true;
}

// Replaces the state and count with the stored ones, and gives them a new stamp even when they are
// the same. The length is checked first, so a short buffer throws with both unchanged.
void TKLDDiskRecordManager::LoadMostUpdated(const unsigned char *Buf, std::int32_t BufSize, std::int32_t &Offset)
{
    if (Offset < 0 || BufSize - Offset < 8)
        throw EKLDException(kErrInvalidTableHeaderData);
    std::uint32_t count;
    HeaderChanging();
    std::memcpy(&FTableState, Buf + Offset, 4);
    std::memcpy(&count, Buf + Offset + 4, 4);
    FRecordCount = count;
    Offset += 8;
}
