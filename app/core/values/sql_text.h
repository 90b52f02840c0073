#pragma once
// Pieces of SQL text built from values: quoted literals, trimmed statements,
// names and ids checked before they are put into a statement unquoted.

#include <QString>

// Whether c is a lower-case accented letter of French (à â ä ç é è ê ë î ï ô ö
// ù û ü ÿ œ æ): a name search lets it stand for any characters, since names
// are stored with their accents or without them, in either case.
bool EstAccentRecherche(QChar c);
// The search text with each of those letters replaced by the LIKE wildcard "%".
QString AccentsEnJokers(QString Texte);

// Value between single quotes, each apostrophe inside doubled.
QString QuotedStr(const QString &Value);
// Without the spaces and control characters at either end.
QString TrimSql(const QString &Text);
// A plain name (a letter or "_", then letters, digits or "_"), which cannot
// end a statement or start another.
bool EstIdentifiantSql(const QString &Name);
// Text as an integer; std::invalid_argument for anything else, an empty text
// included.
int EntierStrict(const QString &Text);
// The statement as it may be shown: password literals hidden.
QString SqlAffichable(const QString &Sql);
