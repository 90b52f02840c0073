#pragma once
// A company database file in a folder of its own, declared as "db" in the
// default session, and a query component over it.

#include "db/access/database.h"
#include "db/access/session.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Another session of this process with a file open for several users, as
// database "Autre".
class TOtherSession {
public:
    explicit TOtherSession(const std::string &FileName)
    {
        FDatabase.SetMultiUser(true);
        FDatabase.SetDatabaseName("Autre");
        FDatabase.SetDatabaseFileName(FileName);
    }
    // One of the file's tables, opened by the session.
    std::unique_ptr<TKLDTable> OpenTable(const std::string &Name)
    {
        auto table = std::make_unique<TKLDTable>();
        table->SetSessionName("Autre");
        table->SetDatabaseName("Autre");
        table->SetTableName(Name);
        table->Open();
        return table;
    }

private:
    TKLDSession FSession{"Autre"};
    TKLDDatabase FDatabase{&FSession, "dbAutre"};
};

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quivane-sql-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
        FDatabase = std::make_unique<TKLDDatabase>(nullptr, "db");
        FDatabase->SetDatabaseName("db");
        FDatabase->SetDatabaseFileName(FileName());
        FDatabase->CreateDatabase();
        FQuery = std::make_unique<TKLDQuery>("qQuery");
        FQuery->SetDatabaseName("db");
    }
    void TearDown() override
    {
        FQuery.reset();
        FDatabase.reset();
        std::filesystem::remove_all(FFolder);
    }

    std::string FileName() const { return FFolder + "/Societe.kld"; }

    void Exec(const std::string &SQL)
    {
        FQuery->SetSQLText(SQL);
        FQuery->ExecSQL();
    }
    // The native error of running SQL, 0 when it ran.
    int ErrorOf(const std::string &SQL, std::string *Message = nullptr)
    {
        return NativeErrorOf([&] { Exec(SQL); }, Message);
    }
    // The rows of a SELECT in the order read, fields joined by ",", NULL as "-".
    std::vector<std::string> RowsAsRead(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::vector<std::string> rows;
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
            std::string row;
            for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i) {
                const TField &field = FQuery->Fields(i);
                row += (i ? "," : "") + (field.IsNull() ? std::string("-") : field.AsString());
            }
            rows.push_back(row);
        }
        FQuery->Close();
        return rows;
    }
    std::vector<std::string> Columns(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i)
            names.push_back(FQuery->Fields(i).FieldName());
        FQuery->Close();
        return names;
    }
    std::unique_ptr<TKLDTable> Table(const std::string &Name)
    {
        auto table = std::make_unique<TKLDTable>();
        table->SetDatabaseName("db");
        table->SetTableName(Name);
        return table;
    }

    std::string FFolder;
    std::unique_ptr<TKLDDatabase> FDatabase;
    std::unique_ptr<TKLDQuery> FQuery;
};
