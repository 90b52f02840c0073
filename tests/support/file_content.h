#pragma once
// The whole content of a file, read as bytes; empty for a file that cannot
// be opened.

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

inline std::string contentOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace testsupport
