/*
 * Holds one replaceable clock, not owned here; whoever installs a source reinstalls the returned
 * one when done.
 */
#include "app/core/services/now.h"

namespace {

TSourceMaintenant *installed = nullptr;

} // namespace

QDateTime Maintenant() { return installed ? installed->Maintenant() : QDateTime::currentDateTime(); }

TSourceMaintenant *InstallerSourceMaintenant(TSourceMaintenant *Source)
{
    TSourceMaintenant *previous = installed;
    installed = Source;
    return previous;
}
