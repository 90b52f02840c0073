#pragma once
// The native error code an engine call raised, or 0 when it raised none.

#include "db/storage/common/exception.h"

#include <functional>
#include <string>

inline int NativeErrorOf(const std::function<void()> &f, std::string *message = nullptr)
{
    try {
        f();
    } catch (const EKLDException &e) {
        if (message)
            *message = e.what();
        return e.NativeError;
    }
    return 0;
}
