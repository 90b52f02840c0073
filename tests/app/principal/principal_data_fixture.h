#pragma once
// A main window over a company file, a print database and a global database
// made by the company-files code, with rows added by the test.

#include <QDir>
#include <initializer_list>
#include <utility>

#include "db/access/database.h"
#include "db/access/table.h"
#include "platform/folders/folders.h"
#include "platform/ui/handler.h"
#include "app/principal/principal_fixture.h"

class CompanyDataTest : public PrincipalTest {
protected:
    void SetUp() override
    {
        principal.DefinirNomsDossiers();
        root = principal.DossChemAppliLoc + principal.DossParent;
        QDir(root).removeRecursively();
        principal.CreationDossierAppli();
        ASSERT_TRUE(platform::CreateFolder(root + QStringLiteral("/RezuVoraBdd")));
        principal.KLDDatabase1->SetDatabaseFileName(
            (root + QStringLiteral("/RezuVoraBdd/Rezuvora.kld")).toStdString());
        principal.CreaBase();
        principal.CreaTables();
        principal.CreationTablesSupplementaire();
        principal.CreationBddImp();
        ASSERT_TRUE(platform::CreateFolder(root + QStringLiteral("/RezuVoraGlob")));
        principal.KLDDatabase3->SetDatabaseFileName(
            (root + QStringLiteral("/RezuVoraGlob/RezuvoraGlob.kld")).toStdString());
        principal.CreaBaseGlob();
        principal.CreationTablesGlob();
        ASSERT_TRUE(host.Dialogs().empty());
    }
    void TearDown() override
    {
        principal.KLDDatabase1->Close();
        principal.KLDDatabase2->Close();
        principal.KLDDatabase3->Close();
        QDir(root).removeRecursively();
    }

    using Values = std::initializer_list<std::pair<const char *, const char *>>;
    // One row into Name through the table component Table.
    static void Add(TKLDTable &Table, const char *Name, Values values)
    {
        Table.Close();
        Table.SetTableName(Name);
        Table.Open();
        Table.Append();
        for (const auto &[field, value] : values)
            Table.FieldByName(field).SetAsString(value);
        Table.Post();
        Table.Close();
    }
    void Company(const char *Name, Values values) { Add(*principal.tCurTable, Name, values); }

    // Runs a service as an event handler does: false when it ended the handler.
    static bool Handler(const std::function<void()> &f) { return ui::RunHandler(f); }

    QString root;
};
