// Build tool: makes the print database the program carries. It creates an
// enciphered database file and runs SQL scripts on it (Windows-1252, one
// statement per line, lines joined with nothing between them, as the program
// itself reads its scripts).
//
//   quivane_mkbdimpress OUTPUT SCRIPT...

#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/locale/cp1252.h"
#include "resources/print_database.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadScript(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::string text, line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += line;
    }
    return platform::Cp1252ToUtf8(text);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SCRIPT...\n", argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    std::remove(output.c_str());
    try {
        TKLDDatabase database(nullptr, "BdImpress");
        database.SetDatabaseName("BdImpress");
        database.SetDatabaseFileName(output);
        database.SetPassword(kPrintDatabasePasswordDefault);
        database.SetCryptoAlgorithm(craRijndael_128);
        database.CreateDatabase();
        TKLDQuery query("BdImpress");
        query.SetDatabaseName("BdImpress");
        for (int i = 2; i < argc; ++i) {
            query.SetSQLText(ReadScript(argv[i]));
            query.ExecSQL();
        }
        query.Close();
        database.Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
