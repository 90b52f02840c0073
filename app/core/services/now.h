#pragma once
// The present moment as the program's rules see it (the VAT series in force,
// reminders falling due). Tests install a source of their own so that nothing
// depends on the machine's date.

#include <QDateTime>

class TSourceMaintenant {
public:
    virtual ~TSourceMaintenant() = default;
    virtual QDateTime Maintenant() const = 0;
};

// The local date and time from the installed source, or from the system.
QDateTime Maintenant();

// Installs Source (nullptr: the system's clock) and returns the one it replaces.
TSourceMaintenant *InstallerSourceMaintenant(TSourceMaintenant *Source);
