#pragma once
// The example company of the program's first run: its company file, and the
// identity lines its documents start with (a phone and fax, a registration
// number, where the user writes the company's own). They are the example's
// alone: a company of the user's never starts with them, and one that an
// earlier version gave them never prints them as its own.

#include <QString>

inline const QString kStartCompanyFile = QStringLiteral("Rezuvora.kld");

// Line as the documents of the company in CompanyFile print it among the
// issuer's identity lines: empty for an example line outside the example.
QString LigneIdentiteImprimee(const QString &Line, const QString &CompanyFile);
