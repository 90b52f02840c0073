/*
 * Steps through a table's record pages in page order, keeping the index path of the last step so
 * that the next one can start there.
 */
#include "db/storage/disk/disk_record_page_index.h"

#include "db/storage/common/exception.h"
#include "db/storage/pages/page_manager.h"

bool TKLDDiskRecordPageIndex::StepToRecordPage(std::int32_t SessionID, std::int32_t CurrentPageNo, bool Forward,
                                               std::int32_t &PageNo)
{
    const bool kept = FPathPageNo >= 0 && FPathPageNo == CurrentPageNo && FPathSessionID == SessionID &&
                      FPathRootPageNo == FRootPageNo && FPathChangeStamp == LPageManager->ChangeStamp() &&
                      !LPageManager->MultiUser();
    // Forgotten before FPath is moved: a throw or the end of the pages then makes the next call
    // search again.
    FPathPageNo = -1;
    if (!kept && !FindPage(SessionID, CurrentPageNo, FPath))
        throw EKLDException(Forward ? 20104 : 20105, "Invalid page number");
    if (!(Forward ? MoveNext(SessionID, FPath) : MovePrior(SessionID, FPath)))
        return false;
    PageNo = GetPageNo(SessionID, FPath);
    FPathPageNo = PageNo;
    FPathSessionID = SessionID;
    FPathRootPageNo = FRootPageNo;
    FPathChangeStamp = LPageManager->ChangeStamp();
    return true;
}
