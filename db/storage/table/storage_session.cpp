/*
 * Manages two lists of a session: the named objects it owns, and bare pointers to what its
 * transaction keeps open, which it does not own. Keep and Forget change the second list, and
 * ReleaseKept empties it.
 */
#include "db/storage/table/storage_session.h"

#include "db/storage/schema/meta_object_def.h"
#include "db/storage/common/same_text.h"

#include <algorithm>

TKLDSessionNamedObject::TKLDSessionNamedObject(std::string_view Name) : FName(ToShortString(Name)) {}

void TKLDStorageSession::SetObject(std::unique_ptr<TKLDSessionNamedObject> Value)
{
    const auto same = [&](const std::unique_ptr<TKLDSessionNamedObject> &o) {
        // Value's id chooses the test: at -1 the names are compared, while at 7 only an object
        // with id 7 is replaced, whatever its name.
        return Value->FObjectID == -1 ? SameText(o->FName, Value->FName)
                                      : o->FObjectID == Value->FObjectID;
    };
    const auto it = std::find_if(FSessionNamedObjectList.begin(), FSessionNamedObjectList.end(), same);
    // This destroys the old object, so a pointer to it from GetObjectByName or GetObjectByID must
    // not be used afterwards.
    if (it != FSessionNamedObjectList.end())
        FSessionNamedObjectList.erase(it);
    FSessionNamedObjectList.push_back(std::move(Value));
}

TKLDSessionNamedObject *TKLDStorageSession::GetObjectByName(std::string_view ObjectName) const
{
    for (const auto &o : FSessionNamedObjectList)
        if (SameText(o->FName, ObjectName))
            return o.get();
    return nullptr;
}

TKLDSessionNamedObject *TKLDStorageSession::GetObjectByID(std::int32_t ID) const
{
    for (const auto &o : FSessionNamedObjectList)
        if (o->FObjectID == ID)
            return o.get();
    return nullptr;
}

void TKLDStorageSession::DeleteObject(std::int32_t ID)
{
    const auto it = std::find_if(FSessionNamedObjectList.begin(), FSessionNamedObjectList.end(),
                                 [&](const auto &o) { return o->FObjectID == ID; });
    if (it != FSessionNamedObjectList.end())
        FSessionNamedObjectList.erase(it);
}

void TKLDStorageSession::Keep(TKLDTransactionKept &Kept)
{
    // Keeping the same object twice adds one entry, so it is told once.
    if (std::find(FKept.begin(), FKept.end(), &Kept) == FKept.end())
        FKept.push_back(&Kept);
}

void TKLDStorageSession::Forget(TKLDTransactionKept &Kept) { std::erase(FKept, &Kept); }

void TKLDStorageSession::ReleaseKept()
{
    // Each is taken off the list before it is told, so that what it closes
    // may come back here.
    while (!FKept.empty()) {
        // The last kept is released first. No iterator is held over the call, so ReleaseKept may
        // call Keep or Forget.
        TKLDTransactionKept *kept = FKept.back();
        FKept.pop_back();
        kept->ReleaseKept();
    }
}
