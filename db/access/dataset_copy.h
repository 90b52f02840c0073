#pragma once
// Copying values and records between datasets: the one record copy that
// the table import, export, copy and restructure and the database rebuild
// share, and the field copy it and the batch move use.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TField;
class TKLDDataSet;

enum TKLDBatchMoveType : std::uint8_t {
    bmtAppend,
    bmtAppendUpdate,
    bmtCopy,
    bmtDelete,
    bmtUpdate,
    bmtSynchronize,
};

// PercentDone within the range the operation was given; clearing Continue stops it.
using TKLDProgressEvent = std::function<void(std::int32_t PercentDone, bool &Continue)>;

// Dest takes Source's value: 64-bit integers whole, wide texts as UTF-16,
// BLOBs through streams (a picture keeps its bytes without the 8-byte
// header of a stored graphic). Raises when Dest refuses the value.
void CopyDataSetFieldValue(TField &Source, TField &Dest);

// Appends every record of Source to Dest (open, able to insert), field by
// field: by name, or with MatchFieldsByObjectID (a restructure) by the
// object id that Source's restructure definitions keep. Failures go to Log
// (lines ending with CRLF); IgnoreErrors goes on past them, otherwise the
// first one is raised. OnProgress is called after the first record and then
// every few records with a PercentDone between MinProgress and MaxProgress.
// True when everything was copied and the copy was not stopped. Source ends
// on the record it stood on. TableName names Source in the log.
bool CopyDataSetRecords(std::string_view TableName, TKLDDataSet &Source, TKLDDataSet &Dest, std::string &Log,
                        bool &Continue, bool IgnoreErrors, bool MatchFieldsByObjectID,
                        const TKLDProgressEvent &OnProgress, std::int32_t MinProgress, std::int32_t MaxProgress);
