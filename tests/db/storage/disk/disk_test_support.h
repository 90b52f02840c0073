#pragma once
// A database file in a fresh temporary folder, and small helpers for the
// tests of the structures kept in it.

#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/common/exception.h"
#include "support/engine_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace disktest {

inline std::vector<std::uint8_t> FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

template <typename T> T At(const std::vector<std::uint8_t> &b, std::size_t offset)
{
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

// Offset in the file of byte Offset of page PageNo (no prefix, 4096-byte pages).
inline std::size_t PageByte(std::int32_t PageNo, std::size_t Offset)
{
    return 380 + static_cast<std::size_t>(PageNo) * 4096 + Offset;
}

class TempFolder : public ::testing::Test {
protected:

    void Create(TKLDDiskPageManager &m) { m.CreateAndOpenDatabase(FName, {"", craRijndael_128}, 4096, 8); }
    void Open(TKLDDiskPageManager &m, bool multiUser = true)
    {
        TKLDPassword p{"", craRijndael_128};
        bool readOnly = false, repair = false;
        m.OpenDatabase(FName, p, readOnly, repair, false, multiUser);
    }

    testsupport::TempFolder FFolder{"diskdb"};
    std::string FDir = FFolder.Path(), FName = FFolder / "db.kld";
};

} // namespace disktest
