#pragma once
// A company file made as the program's first opening makes it, for the
// benchmarks that measure the program's own waits on real data.

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/query/query.h"

// The company, print and global databases in a temporary folder of their
// own (the settings too), their tables made and brought up to date.
struct TDossierBench {
    QTemporaryDir dossier;
    std::unique_ptr<TPrincipal> principal;

    TDossierBench()
    {
        qputenv("XDG_DATA_HOME", dossier.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dossier.filePath(QStringLiteral("config")).toUtf8());
        principal = std::make_unique<TPrincipal>();
        TPrincipal &p = *principal;
        p.DefinirNomsDossiers();
        const QString racine = p.DossChemAppliLoc + p.DossParent;
        p.CreationDossierAppli();
        QDir().mkpath(racine + QStringLiteral("/RezuVoraBdd"));
        p.KLDDatabase1->SetDatabaseFileName((racine + QStringLiteral("/RezuVoraBdd/Rezuvora.kld")).toStdString());
        p.CreaBase();
        p.CreaTables();
        p.CreationTablesSupplementaire();
        p.CreationBddImp();
        QDir().mkpath(racine + QStringLiteral("/RezuVoraGlob"));
        p.KLDDatabase3->SetDatabaseFileName((racine + QStringLiteral("/RezuVoraGlob/RezuvoraGlob.kld")).toStdString());
        p.CreaBaseGlob();
        p.CreationTablesGlob();
        p.OuvertureMajTables(1, 9);
        p.IdLgnGlobBddPpalRegistre = QStringLiteral("1");
    }

    void Exec(const std::string &sql)
    {
        TKLDQuery &q = *principal->qQuery4;
        q.Close();
        q.SetSQLText(sql);
        q.ExecSQL();
        q.Close();
    }
};
