#pragma once
// Names of the PDF files the print engine writes.

#include <QDateTime>
#include <QString>

#include "app/core/values/document_kind.h"

// A file name proposed from document text: without "/", "\", control
// characters nor a leading ".", at most 120 characters.
QString NomFichierPropose(const QString &Texte);
// The viewer's PDF in Folder: the date and time as the short date and the
// long time, ":" and "/" replaced by "_", ".pdf"; a file already there is
// never replaced, the next free " (2)", " (3)"... is taken.
QString CheminPdfVisionneuse(const QString &Folder, const QDateTime &Moment);
// The attachment name of a document of print kind Kind mailed by the print
// engine; kind 1 by the company's invoice wording Nommage (0-15, any other
// "VFacture.pdf"). Empty for a kind that has none.
QString IntituleDocEnvMail(TSorteDoc Kind, int Nommage);
