#pragma once
// What the conversion's steps share: the failure rule of a step and the
// statement runner.

#include <QString>
#include <functional>

class TPrincipal;

// Runs a step; when it fails, its message is shown and the conversion ends
// (SilentAbort), so that its transaction rolls back. A data service that
// failed has shown its own message already.
void BloqueConversion(const QString &Message, const std::function<void()> &Etape);
// A statement on the main query, closed afterwards on every way out.
void ExecuterConversion(TPrincipal &P, const QString &Sql);
