#pragma once
// Names of parameterised test cases that read as what they test.

#include <string>

// A BLOB compression algorithm and its mode: "None", "ZLIB_6", "BZIP_9".
inline std::string CompressionName(int Algorithm, int Mode)
{
    static const char *const names[] = {"None", "ZLIB", "BZIP", "PPM"};
    const std::string name = Algorithm >= 0 && Algorithm < 4 ? names[Algorithm] : "Algorithm" + std::to_string(Algorithm);
    return Algorithm == 0 ? name : name + "_" + std::to_string(Mode);
}
