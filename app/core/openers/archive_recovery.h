#pragma once
// What the opening of a company runs once its components are on its files
// and before anything reads it: the settling of a year split that a kill
// interrupted. The archive tools install it when they register; without
// one, an opening settles nothing.

#include <functional>

class TPrincipal;

using TRepriseArchive = std::function<void(TPrincipal &)>;
void InstallerRepriseArchive(TRepriseArchive Reprise);
void ReprendreArchive(TPrincipal &P);
