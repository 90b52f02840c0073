#pragma once
// Brings a company file made by an earlier version to the current schema
// when it opens. Each step checks first, so that a file already current is
// not restructured.

class TKLDDatabase;

// The protected mailbox password needs 200 characters where earlier files
// gave its column 20. Throws the engine's error when the table cannot be
// restructured.
void MettreANiveauDossier(TKLDDatabase &Database);
