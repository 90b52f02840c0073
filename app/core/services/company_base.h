#pragma once
// What the shared services of this folder take of the open company: its
// one-value reader, its statement runner, whether it holds a table, and the
// two queries the VAT breakdown reads its lines and series with. The main
// window is the one the program has; the services never see more of it.

#include <QString>

class TKLDQuery;

class TBaseDossier {
public:
    // One value of a SELECT on the company database: the empty text when
    // there is no row or the value is null.
    virtual QString InterroX(const QString &SqlStrX) = 0;
    // A statement that returns no rows, NmTable naming its table in a failure.
    virtual void ExeSqlX(const QString &NmTable, const QString &TxtRq) = 0;
    virtual bool TableExiste(const QString &Nom) = 0;
    // The query the breakdown reads lines and rates with, and the reader that
    // checks a series name.
    virtual TKLDQuery &RequeteLignesTva() = 0;
    virtual TKLDQuery &RequeteSeriesTva() = 0;

protected:
    ~TBaseDossier() = default;
};
