#pragma once
// The document editor as a purchase invoice shows it: the 24 split rows
// instead of product lines, only the row number, label and amount before
// VAT visible, the quick split and the amount left to split instead of the
// line commands; and the editor's modification command on a split row,
// which opens the allocation dialog.

class TListFact;

// Applied with the editor's presentation for kind 9: the grid columns, the
// panels hidden and shown, and the 24 fresh rows (the editor's lists of
// labels and accounts are filled first when empty).
void PresentationAchat(TListFact &Editeur);
// Puts one grid row per split row; a failure shows its message and leaves
// the rows added so far.
void ChargerLignesAchat(TListFact &Editeur);
// The modification command on the selected split row: rows 23 and 24 are
// refused with a message (the quick split fills them); any other opens
// the allocation dialog on it.
void ModifLigneAchat(TListFact &Editeur);
