#pragma once
// The internal number of every new document, whatever makes it (the header
// step, the quick entry, the conversion): one past the highest number of
// its kind's lines table, or the kind's start number when that table is
// empty; and never at or below a number one of its headers holds or the
// kind had before its years went to an archive. The year split records those numbers in the live company
// (TbNumArc, one row per archive and lines table) in the transaction that
// deletes the archived years, so the record and the deletion go together.

#include <QString>

class TBaseDossier;

// StartColumn: the kind's start-number column of TbDoss, "-1" or empty for
// the kinds that start at 1. Runs on the main window's shared query.
int NumeroNouveauDocument(TBaseDossier &P, const QString &LinesTable, const QString &StartColumn);

// Creates TbNumArc in the company database when it lacks it.
void CreerTableNumerosArchives(TBaseDossier &P);
// Records, for the archive file, the highest number of each lines table
// (its headers' numbers included) as the database holds it now. Runs inside
// the caller's transaction, before the archived years are deleted.
void NoterNumerosArchives(TBaseDossier &P, const QString &Fichier);
// True once NoterNumerosArchives was committed for that archive file.
bool NumerosArchivesNotes(TBaseDossier &P, const QString &Fichier);
