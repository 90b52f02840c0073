#pragma once
// A field of a query result as the forms show it: its text, empty for a
// null. Text stored in a binary column (comments, links, descriptions) is
// the engine's 8-bit text, as SQL writes it there, and reads back as such.

#include <QString>

class TField;

QString TexteChamp(const TField &Field);
