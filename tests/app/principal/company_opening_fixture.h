#pragma once
// The start company file with its seeds, registered under company id 1, a
// settings file of its own and a clock the test sets.

#include <QFile>

#include "app/core/services/now.h"
#include "app/principal/registry_store.h"
#include "db/query/query.h"
#include "platform/settings/settings_file.h"
#include "app/principal/principal_data_fixture.h"

// The present moment for the lifetime of the object.
class TMaintenantFixe : public TSourceMaintenant {
public:
    explicit TMaintenantFixe(QDateTime Now) : Now(std::move(Now)), FPrevious(InstallerSourceMaintenant(this)) {}
    TMaintenantFixe(const TMaintenantFixe &) = delete;
    TMaintenantFixe &operator=(const TMaintenantFixe &) = delete;
    ~TMaintenantFixe() override { InstallerSourceMaintenant(FPrevious); }
    QDateTime Maintenant() const override { return Now; }

    QDateTime Now;

private:
    TSourceMaintenant *FPrevious;
};

class SeededCompanyTest : public CompanyDataTest {
protected:
    void SetUp() override
    {
        QFile::remove(platform::SettingsFilePath());
        CompanyDataTest::SetUp();
        ASSERT_TRUE(principal.OuvertureMajTables(1, 9));
        principal.IdLgnGlobBddPpalRegistre = QStringLiteral("1");
        ASSERT_TRUE(host.Dialogs().empty());
    }

    // Every value of column 0 of the rows of Sql on the company database,
    // "<NULL>" for a null.
    QStringList Values(const QString &Sql)
    {
        TKLDQuery &q = *principal.qQuery4;
        q.Close();
        q.SetSQLText(Sql.toStdString());
        q.Open();
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << (q.Fields(0).IsNull() ? QStringLiteral("<NULL>") : QString::fromStdString(q.Fields(0).AsString()));
        q.Close();
        return values;
    }
    // The names of Table's columns, in its order.
    QStringList ColumnNames(const QString &Table)
    {
        TKLDQuery &q = *principal.qQuery4;
        q.Close();
        q.SetSQLText((QStringLiteral("SELECT * FROM ") + Table).toStdString());
        q.Open();
        QStringList names;
        for (int i = 0; i < q.FieldCount(); ++i)
            names << QString::fromStdString(q.Fields(i).FieldName());
        q.Close();
        return names;
    }
    void Exec(const QString &Sql) { Exec(*principal.qQuery4, Sql); }
    // Sql on the global database of company files.
    void ExecGlob(const QString &Sql) { Exec(*principal.qQueryGlob3, Sql); }
    static void Exec(TKLDQuery &q, const QString &Sql)
    {
        q.Close();
        q.SetSQLText(Sql.toStdString());
        q.ExecSQL();
        q.Close();
    }

    // The company's VAT series Serie in force, with no change of series
    // planned.
    static void SerieTvaSansChangement(const QString &Serie)
    {
        EcritRegistreDoss(QStringLiteral("Doss_NmTableTxAncienChgtTva"), Serie);
        EcritRegistreDoss(QStringLiteral("Doss_GererChgtTxTvaYN"), QStringLiteral("N"));
    }

    // The company's VAT series Ancienne replaced by Nouvelle from Jour, as
    // the VAT form schedules it.
    static void ChangementTvaPrevu(const QString &Ancienne, const QString &Nouvelle, const QDate &Jour)
    {
        EcritRegistreDoss(QStringLiteral("Doss_NmTableTxAncienChgtTva"), Ancienne);
        EcritRegistreDoss(QStringLiteral("Doss_NmTableTxAttenteChgtTva"), Nouvelle);
        EcritRegistreDoss(QStringLiteral("Doss_GererChgtTxTvaYN"), QStringLiteral("Y"));
        EcritRegistreDoss(QStringLiteral("Reg_GererChgtTxTvaAn"), QString::number(Jour.year()));
        EcritRegistreDoss(QStringLiteral("Reg_GererChgtTxTvaMois"), QString::number(Jour.month()));
        EcritRegistreDoss(QStringLiteral("Reg_GererChgtTxTvaJour"), QString::number(Jour.day()));
    }

    TMaintenantFixe clock{QDateTime(QDate(2026, 3, 2), QTime(10, 15, 20))};
};
