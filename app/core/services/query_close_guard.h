#pragma once
// The main window's shared queries serve one statement after another: a
// statement that fails must not leave its query open for the next one. Kept
// over the statement and the reading of its rows, the guard closes the query
// when that scope is left by an exception, which goes on to the caller's
// handler; the normal way out closes the query itself once it has read what
// it needs.

#include <QString>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "app/core/values/sql_text.h"
#include "db/query/query.h"

class TFermeRequeteSurErreur {
public:
    explicit TFermeRequeteSurErreur(TKLDQuery &Query) : FQuery(Query), FExceptions(std::uncaught_exceptions()) {}
    TFermeRequeteSurErreur(const TFermeRequeteSurErreur &) = delete;
    TFermeRequeteSurErreur &operator=(const TFermeRequeteSurErreur &) = delete;
    ~TFermeRequeteSurErreur()
    {
        if (std::uncaught_exceptions() <= FExceptions)
            return;
        // The statement's error is the one reported; a second one while
        // closing would only hide it.
        try {
            FQuery.Close();
        } catch (...) {
        }
    }

private:
    TKLDQuery &FQuery;
    int FExceptions;
};

// A date parameter of a statement: its name and its day number.
using TParametreDate = std::pair<const char *, double>;

// Runs a statement on one of the shared queries, with its date parameters,
// left closed afterwards whether it succeeded or failed.
inline void ExecuterEtFermer(TKLDQuery &Query, const std::string &Sql, const std::vector<TParametreDate> &Dates = {})
{
    Query.Close();
    Query.SetSQLText(Sql);
    {
        TFermeRequeteSurErreur fermeture(Query);
        for (const auto &[nom, valeur] : Dates)
            Query.ParamByName(nom).SetAsDate(valeur);
        Query.ExecSQL();
    }
    Query.Close();
}

// The same for a statement written in program text, whose surrounding
// blanks are left out.
inline void ExecuterEtFermer(TKLDQuery &Query, const QString &Sql, const std::vector<TParametreDate> &Dates = {})
{
    ExecuterEtFermer(Query, TrimSql(Sql).toStdString(), Dates);
}

// Field 0 of the first row of a statement, or the empty text without a row;
// the query is left closed once it is read. A failure goes on to the caller,
// the query open.
QString PremiereValeur(TKLDQuery &Query, const QString &Sql);

// The message a failed statement shows: the text, a carriage return and the
// statement (password literals hidden).
QString AvecRequete(const QString &Message, const QString &Sql);

// A one-value query on a shared query: field 0 of the first row, or the empty
// text. A failure closes the query, shows Message with the statement and ends
// the calling handler (SilentAbort).
QString Interro(TKLDQuery &Query, const QString &Sql, const QString &Message);

// What a failed one-value query of the main query's reader says.
extern const QString kErreurInterroX;
