#pragma once
// The LIKE pattern of a typed party name or id: what the user typed matches
// as typed ("%" and "_" included), accented letters match either way, and
// the text is a prefix.

#include <QString>

// "'BER%' ESCAPE '\'" for "Ber": a quoted literal and its escape clause.
QString MotifDebutTiers(const QString &Texte, bool Accents);
