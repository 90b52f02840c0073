// Build tool: makes the print database the program carries. It creates an
// enciphered database file and runs SQL scripts on it (Windows-1252, one
// statement per line, lines joined with nothing between them, as the program
// itself reads its scripts), then writes the rows of the layout models from
// their sources (UTF-8, layout_source.h) and reads every model back: a model
// whose rows are not exactly those the page code addresses fails the build.
//
//   quivane_mkbdimpress OUTPUT SCRIPT.sql... MODEL.txt...

#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/locale/cp1252.h"
#include "resources/layout_source.h"
#include "resources/print_database.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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

std::string ReadText(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool EndsWith(const std::string &s, const std::string &end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The rows of each model as the engine reads them: by key and filter, in
// stored order; their first column must run through the start indices.
void CheckModel(TKLDQuery &query, const layouts::Model &model, const std::string &name)
{
    for (const layouts::TableCheck &c : model.Checks) {
        query.SetSQLText("SELECT " + c.FirstColumn + " FROM " + c.Table + " where " + c.KeyColumn + " = '" +
                         std::to_string(model.Number) + "' AND " + c.Filter + " = '1'");
        query.Open();
        std::vector<std::string> first;
        for (query.First(); !query.Eof(); query.Next())
            first.push_back(query.Fields(0).IsNull() ? std::string() : query.Fields(0).AsString());
        query.Close();
        const std::string fault = layouts::CheckRows(c, first);
        if (!fault.empty())
            throw std::runtime_error(name + ": modele " + std::to_string(model.Number) + (model.Traite ? " traite" : "") +
                                     ", " + fault);
    }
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
        std::vector<std::pair<layouts::Model, std::string>> models;
        for (int i = 2; i < argc; ++i) {
            const std::string path = argv[i];
            if (EndsWith(path, ".txt")) {
                // The layout rows go in as one transaction: a few thousand
                // rows that would otherwise reach the disk one by one.
                if (!database.InTransaction())
                    database.StartTransaction();
                layouts::Model model = layouts::ParseModel(ReadText(argv[i]), path);
                for (const auto &done : models)
                    if (done.first.Number == model.Number && done.first.Traite == model.Traite)
                        throw std::runtime_error(path + ": modele " + std::to_string(model.Number) +
                                                 " deja decrit par " + done.second);
                std::string sql;
                for (const std::string &statement : model.Statements)
                    sql += statement;
                query.SetSQLText(sql);
                query.ExecSQL();
                models.emplace_back(std::move(model), path);
            } else {
                query.SetSQLText(ReadScript(argv[i]));
                query.ExecSQL();
            }
        }
        if (database.InTransaction())
            database.Commit();
        for (const auto &m : models)
            CheckModel(query, m.first, m.second);
        query.Close();
        database.Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
