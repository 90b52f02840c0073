#pragma once
// A company holding documents of 2019, 2020 and 2021, registered as company
// 1, with what the split tests check: where each document is (the live
// company and every registered archive, each read by a session of its own)
// and the archive files that no register row names.

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "app/company/global_register.h"
#include "app/core/openers/archive_recovery.h"
#include "app/principal/company_opening_fixture.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/files/files.h"
#include "tools/archives/year_archive.h"
#include "tools/openers.h"

// Column 0 of the rows of Sql on a database file read by a session of its own.
inline QStringList ValeursFichier(const QString &Fichier, const QString &Sql)
{
    TKLDDatabase base(nullptr, "KLDVerif");
    base.SetDatabaseName("dbVerif");
    base.SetSessionName("Default");
    base.SetDatabaseFileName(Fichier.toStdString());
    base.SetReadOnly(true);
    base.Open();
    TKLDQuery q;
    q.SetDatabaseName("dbVerif");
    q.SetSQLText(Sql.toStdString());
    q.Open();
    QStringList valeurs;
    for (q.First(); !q.Eof(); q.Next())
        valeurs << QString::fromStdString(q.Fields(0).AsString());
    q.Close();
    return valeurs;
}

// The open company as the chooser leaves it: company 1, "Sté A", registered
// (the next company id is 2), its file names known.
inline void DossierArchivable(TPrincipal &P)
{
    using namespace Qt::Literals::StringLiterals;
    P.IdLgnGlobBddPpal = u"1"_s;
    P.NomDuDossierOuvert = u"Sté A"_s;
    P.NomBaseDt = QFileInfo(QString::fromStdString(P.KLDDatabase1->DatabaseFileName())).fileName();
    P.NomBaseImp = QFileInfo(QString::fromStdString(P.KLDDatabase2->DatabaseFileName())).fileName();
    ExeSqlGlob(u"INSERT INTO TbGlob (TbGlob_IdDoss, TbGlob_NomDoss) VALUES (1, 'Sté A')"_s);
}

class YearArchiveTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        using namespace Qt::Literals::StringLiterals;
        SeededCompanyTest::SetUp();
        RegisterToolsForms();
        DossierArchivable(principal);
        live = principal.DossChemAppliLoc + principal.StrMilieuDossBaseDt + principal.NomBaseDt;
        liveImp = QString::fromStdString(principal.KLDDatabase2->DatabaseFileName());
        global = QString::fromStdString(principal.KLDDatabase3->DatabaseFileName());
        ASSERT_EQ(live.toStdString(), principal.KLDDatabase1->DatabaseFileName());
        for (const char *t : {"TbFre", "TbLgFr", "TbAdr", "TbDev", "TbLgDev"})
            Exec(u"DELETE FROM "_s + QString::fromLatin1(t));
        for (int annee : {2019, 2020, 2021}) {
            const QString a = QString::number(annee);
            Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_DateAnnee) VALUES (%1, %1)"_s.arg(a));
            Exec(u"INSERT INTO TbLgFr (TbLg_NmIdDoc, TbLg_Annee) VALUES (%1, %1)"_s.arg(a));
            Exec(u"INSERT INTO TbAdr (TbAdr_Annee) VALUES (%1)"_s.arg(a));
            Exec(u"INSERT INTO TbDev (TbDoc_NmIdDoc, TbDoc_DateAnnee) VALUES (%1, %1)"_s.arg(a));
        }
        clients = Values(u"SELECT COUNT(*) FROM TbCLT"_s);
        depart = Partout();
    }
    void TearDown() override
    {
        InstallerArretPartage({});
        platform::ClearFaultHooks();
        SeededCompanyTest::TearDown();
    }
    QString Annees(const QString &Table)
    {
        using namespace Qt::Literals::StringLiterals;
        return Values(u"SELECT DISTINCT TbDoc_DateAnnee FROM "_s + Table + u" ORDER BY TbDoc_DateAnnee"_s).join(u',');
    }
    QString Archive(const QString &Fichier) const
    {
        return principal.DossChemAppliLoc + principal.StrMilieuDossBaseArc + Fichier;
    }
    QString ArchiveImp(const QString &Fichier) const
    {
        return principal.DossChemAppliLoc + principal.StrMilieuDossBaseArcImp + Fichier;
    }
    TPartageArchive::Issue Creer(const QString &Nom = QStringLiteral("Ventes 2020"),
                                 const QString &Annee = QStringLiteral("2020"))
    {
        TPartageArchive partage(principal);
        return partage.Creer(Nom, Annee, {2019, 2020, 2021});
    }
    // The company database points at the live file again and holds every year.
    void LiveIntact()
    {
        using namespace Qt::Literals::StringLiterals;
        EXPECT_EQ(principal.KLDDatabase1->DatabaseFileName(), live.toStdString());
        EXPECT_EQ(Annees(u"TbFre"_s), u"2019,2020,2021"_s);
        EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbLgFr"_s), QStringList{u"3"_s});
    }

    // The documents of the company file on the main component, or of another
    // file: headers and lines by number, addresses by year.
    QStringList Documents(const QString &Fichier = {})
    {
        using namespace Qt::Literals::StringLiterals;
        QStringList docs;
        for (const auto &[table, colonne] : {std::pair{u"TbFre"_s, u"TbDoc_NmIdDoc"_s},
                                             {u"TbDev"_s, u"TbDoc_NmIdDoc"_s},
                                             {u"TbLgFr"_s, u"TbLg_NmIdDoc"_s},
                                             {u"TbAdr"_s, u"TbAdr_Annee"_s}}) {
            const QString sql = u"SELECT "_s + colonne + u" FROM "_s + table;
            for (const QString &v : Fichier.isEmpty() ? Values(sql) : ValeursFichier(Fichier, sql))
                docs << table + u':' + v;
        }
        return docs;
    }
    // The archive files the register names, as (company copy, print copy).
    std::vector<std::pair<QString, QString>> Enregistrees()
    {
        TKLDQuery &q = *principal.qQueryGlob3;
        q.Close();
        q.SetSQLText("SELECT TbGlobArc_NomFichierBase, TbGlobArc_NomFichierImpression FROM TbGlobArc");
        q.Open();
        std::vector<std::pair<QString, QString>> fichiers;
        for (q.First(); !q.Eof(); q.Next())
            fichiers.emplace_back(QString::fromStdString(q.Fields(0).AsString()),
                                  QString::fromStdString(q.Fields(1).AsString()));
        q.Close();
        return fichiers;
    }
    // Every document of the live company and of every registered archive.
    QStringList Partout()
    {
        QStringList docs = Documents();
        for (const auto &[base, imp] : Enregistrees())
            docs << Documents(Archive(base));
        docs.sort();
        return docs;
    }
    // Each document of the start is in exactly one place.
    void UneFoisChacun() { EXPECT_EQ(Partout(), depart); }
    QStringList NonEnregistres()
    {
        using namespace Qt::Literals::StringLiterals;
        QStringList noms;
        for (const auto &[base, imp] : Enregistrees())
            noms << base << imp;
        QStringList seules;
        for (const QString &dossier : {principal.StrFinDossBaseArc, principal.StrFinDossBaseArcImp})
            for (const QString &f : QDir(principal.DossChemAppliLoc + dossier).entryList(QDir::Files))
                if (!noms.contains(f))
                    seules << f;
        return seules;
    }
    // What a killed program leaves: its components closed without a word,
    // then the company opened again on its live files, with the settling of
    // a split under way that the tools installed.
    void Rouvrir()
    {
        for (TKLDDatabase *d : {principal.KLDDatabase1.get(), principal.KLDDatabase2.get(), principal.KLDDatabase3.get()}) {
            d->CloseDataSets();
            d->Close();
            d->SetReadOnly(false);
        }
        principal.KLDDatabase1->SetDatabaseFileName(live.toStdString());
        principal.KLDDatabase1->SetDatabaseName("db");
        principal.KLDDatabase2->SetDatabaseFileName(liveImp.toStdString());
        principal.KLDDatabase2->SetDatabaseName("dbImp");
        principal.KLDDatabase3->SetDatabaseFileName(global.toStdString());
        ReprendreArchive(principal);
    }

    QString live, liveImp, global;
    QStringList clients, depart;
};
