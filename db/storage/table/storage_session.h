#pragma once
// What the storage engine sees of a connection to a database: its session
// number, its mode and the registry of named objects in which it remembers
// the last value each autoincrement field handed it. The access layer's
// session derives from it and adds the rest of a connection.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDSessionNamedObject {
public:
    // Known by name (object id -1) or by object id (empty name).
    explicit TKLDSessionNamedObject(std::string_view Name);
    explicit TKLDSessionNamedObject(std::int32_t ObjectID) : FObjectID(ObjectID) {}
    virtual ~TKLDSessionNamedObject() = default;

    std::int32_t FObjectID = -1;
    std::string FName;
};

// The last value of the autoincrement field with that object id.
class TKLDSessionNamedObjectSequenceValue : public TKLDSessionNamedObject {
public:
    TKLDSessionNamedObjectSequenceValue(std::int32_t ObjectID, std::int64_t Value)
        : TKLDSessionNamedObject(ObjectID), FValue(Value)
    {
    }

    std::int64_t FValue;
};

// What a statement of a session keeps open for the rest of the session's
// transaction, so that its next run in the transaction need not open it
// again. The session lets go of it when the transaction ends, and before an
// operation that needs a table to itself; it then closes what it kept.
class TKLDTransactionKept {
public:
    virtual void ReleaseKept() = 0;

protected:
    ~TKLDTransactionKept() = default;
};

class TKLDStorageSession {
public:
    TKLDStorageSession() = default;
    TKLDStorageSession(const TKLDStorageSession &) = delete;
    TKLDStorageSession &operator=(const TKLDStorageSession &) = delete;
    virtual ~TKLDStorageSession() = default;

    std::int32_t SessionID() const { return FSessionID; }
    bool MultiUser() const { return FMultiUser; }
    bool InTransaction() const { return FInTransaction; }

    // Replaces the object of the same identity (the name when Value's object
    // id is -1, else the id); the session owns what it holds.
    void SetObject(std::unique_ptr<TKLDSessionNamedObject> Value);
    // Names compare upper-cased; nullptr when none.
    TKLDSessionNamedObject *GetObjectByName(std::string_view ObjectName) const;
    TKLDSessionNamedObject *GetObjectByID(std::int32_t ID) const;
    void DeleteObject(std::int32_t ID);

    // Kept is told once, by ReleaseKept, unless it is forgotten before.
    void Keep(TKLDTransactionKept &Kept);
    void Forget(TKLDTransactionKept &Kept);
    void ReleaseKept();

    // -1 until a database gives the connection a number.
    std::int32_t FSessionID = -1;
    bool FInTransaction = false;
    bool FMultiUser = false;

private:
    std::vector<std::unique_ptr<TKLDSessionNamedObject>> FSessionNamedObjectList;
    std::vector<TKLDTransactionKept *> FKept;
};

// The session number of the engine's own work, without a cursor.
constexpr std::int32_t KLDEngineSessionID = -2;
