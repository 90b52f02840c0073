#pragma once
// A page manager over pages kept in memory, with the 40-byte page header of
// database files, for tests of the page layouts and the managers above them.

#include "db/storage/pages/page_manager.h"

#include <cstring>
#include <map>
#include <vector>

class TestPageStore : public TKLDPageManager {
public:
    explicit TestPageStore(std::int32_t PageSize = 4096)
    {
        SetPageSizes(PageSize, 40);
        SetCacheCapacity(64);
    }
    ~TestPageStore() override = default;

    bool IsFreed(std::int32_t PageNo) const
    {
        for (std::int32_t n : Freed)
            if (n == PageNo)
                return true;
        return false;
    }

    std::vector<std::int32_t> Freed;
    std::map<std::int32_t, std::vector<std::uint8_t>> Stored;

protected:
    void InternalAddPage(TKLDPage &p) override
    {
        p.PageNo = NextNo++;
        p.AllocPageBuffer();
        Stored[p.PageNo].assign(static_cast<std::size_t>(PageSize()), 0);
        FPageCount = NextNo;
    }
    // A freed page stays readable, marked freed, as in a database file.
    void InternalRemovePage(std::int32_t no) override
    {
        auto it = Stored.find(no);
        if (it == Stored.end())
            return;
        const std::int32_t freed = KLDFreedPageState;
        std::memcpy(it->second.data() + 4, &freed, 4);
        Freed.push_back(no);
    }
    bool InternalReadPage(TKLDPage &p) override
    {
        auto it = Stored.find(p.PageNo);
        if (it == Stored.end())
            return false;
        p.AllocPageBuffer();
        std::memcpy(p.PageBuffer, it->second.data(), it->second.size());
        return true;
    }
    void InternalWritePage(TKLDPage &p) override
    {
        Stored[p.PageNo].assign(p.PageBuffer, p.PageBuffer + PageSize());
    }

private:
    std::int32_t NextNo = 1;
};
