#pragma once
// The record storage of one table, implemented by each storage engine
// (database file, memory, temporary).

#include "db/storage/table/navigation.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

class TKLDBaseRecordManager {
public:
    TKLDBaseRecordManager() = default;
    TKLDBaseRecordManager(const TKLDBaseRecordManager &) = delete;
    TKLDBaseRecordManager &operator=(const TKLDBaseRecordManager &) = delete;
    virtual ~TKLDBaseRecordManager() = default;

    // Removes every record.
    virtual void Empty(std::int32_t SessionID) = 0;
    virtual bool AddRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                           TKLDPageItemID &RecordID) = 0;
    virtual bool UpdateRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                              const TKLDPageItemID &RecordID) = 0;
    virtual bool DeleteRecord(std::int32_t SessionID, TKLDPageItemID &RecordID) = 0;
    // Reads the current, next or prior record in physical order.
    virtual void GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo) = 0;
    // After a read, the further records GetRecordBuffer would give in turn
    // without leaving the storage it has at hand, each read into
    // NavigationInfo and given to Visit; NavigationInfo stands on the last
    // one. A manager without such a shortcut gives none.
    virtual void VisitFollowingRecords(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                                       const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit)
    {
        (void)SessionID, (void)NavigationInfo, (void)Visit;
    }
    // Whether the record at NavigationInfo.RecordID is gone (reading it in
    // grmCurrent mode fails); read, it is left in NavigationInfo.RecordBuffer.
    bool ReadCurrentRecordIsGone(std::int32_t SessionID, const TKLDNavigationInfo &NavigationInfo)
    {
        TKLDNavigationInfo current = NavigationInfo;
        current.GetRecordResult = grrOK;
        current.GetRecordMode = grmCurrent;
        GetRecordBuffer(SessionID, current);
        return current.GetRecordResult == grrError;
    }
    // The same answer, for a caller that does not need the record's bytes; a
    // manager that can tell without reading them answers directly.
    virtual bool IsCurrentRecordGone(std::int32_t SessionID, const TKLDNavigationInfo &NavigationInfo)
    {
        return ReadCurrentRecordIsGone(SessionID, NavigationInfo);
    }
    // A hint that the record is read soon; nothing is read or checked.
    virtual void PrefetchRecord(const TKLDPageItemID &) {}
    // Negative, 0 or positive by physical order.
    virtual std::int32_t CompareRecordID(const TKLDPageItemID &RecordID1,
                                         const TKLDPageItemID &RecordID2) = 0;
    // The approximate 1-based position of the record in physical order.
    virtual std::int64_t GetApproximateRecNo(std::int32_t SessionID, const TKLDPageItemID &RecordID) = 0;

    std::int64_t RecordCount() const { return FRecordCount; }
    std::int32_t TableState() const { return FTableState; }
    // Why the last AddRecord answered False: the message of the failure it
    // turned into False, empty when none was raised.
    const std::string &AddFailure() const { return FAddFailure; }

    std::int64_t FRecordCount = 0;
    // The table's change counter: every insert, update and delete moves it.
    std::int32_t FTableState = 0;
    std::int32_t FRecordBufferSize = 0;

protected:
    // Called from the handler of AddRecord's failure: keeps its message.
    void KeepAddFailure()
    {
        try {
            throw;
        } catch (const std::exception &e) {
            FAddFailure = e.what();
        } catch (...) {
            FAddFailure.clear();
        }
    }
    std::string FAddFailure;
};
