#pragma once
// The register of company files (TbGlob, TbGlobArc in the global database),
// as the company settings form and the archive of a year write it: the id
// a new company file takes, and the statements run on the global database.

#include <QString>

// The id of the company file to create: the highest registered plus one.
int IdNouveauDossier();
// A statement on the global database, as the statement service runs one on
// the company database: a failure shows it and ends the handler.
void ExeSqlGlob(const QString &Sql);
