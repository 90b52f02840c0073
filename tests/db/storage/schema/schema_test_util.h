#pragma once
// Helpers of the schema tests: stream bytes and native error codes.

#include "db/storage/common/exception.h"
#include "db/storage/common/stream.h"
#include "support/engine_error.h"

#include <functional>
#include <vector>

inline std::vector<unsigned char> StreamBytes(TKLDMemoryStream &s)
{
    return std::vector<unsigned char>(s.Memory(), s.Memory() + s.Size());
}

inline std::string MessageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EKLDException &e) {
        return e.Message();
    }
    return {};
}
