#pragma once
// A typed amount or quantity as it goes into SQL: trimmed, without spaces,
// and with a point for the decimal comma where the regional settings need it.

#include <QString>

QString StringRe(const QString &Text);
