#pragma once
// The workstation settings of every form: string values under the program key
// (the main window's DossRegistreLocRacine) or under the open company's key
// (the program key with the company id appended, a sibling key). Reads and
// existence tests create the key when it is missing. No error leaves these
// routines: a failure shows its message box, a write then counts as made and a
// read gives the empty text.

#include <QString>

void EcritRegistreDoss(const QString &Name, const QString &Value);
QString LectRegistreDoss(const QString &Name);
// True when the value is there and its text is not empty.
bool ExisteRegistreDoss(const QString &Name);

void EcritRegistreGlob(const QString &Name, const QString &Value);
QString LectRegistreGlob(const QString &Name);
bool ExisteRegistreGlob(const QString &Name);
