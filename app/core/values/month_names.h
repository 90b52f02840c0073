#pragma once
// The month names of the date and period pickers, January first, spelled as
// the program has always shown them ("Aout").

#include <QStringList>

const QStringList &NomsMois();
