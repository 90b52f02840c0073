/*
 * Keeps one process-wide callback in a function-local static, built on first use; a later install
 * replaces it.
 */
#include "app/core/openers/archive_recovery.h"

#include <utility>

namespace {
TRepriseArchive &Reprise()
{
    static TRepriseArchive reprise;
    return reprise;
}
} // namespace

void InstallerRepriseArchive(TRepriseArchive R) { Reprise() = std::move(R); }

void ReprendreArchive(TPrincipal &P)
{
    if (Reprise())
        Reprise()(P);
}
