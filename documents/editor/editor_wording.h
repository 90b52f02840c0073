#pragma once
// The editor's texts that follow the company's invoice wording, and the
// line styles its "Style" menu toggles.

#include <QString>
#include <optional>

#include "app/core/values/number_text.h" // StringRe, shared with the payment code

struct TLibellesEditeur {
    QString Fenetre, Date, Numero, Total, BandeCreation, BandeModification;
};
// Wordings 0 to 15; nullopt outside.
std::optional<TLibellesEditeur> LibellesEditeurFacture(int IdNommageAffNomDoc);

// The style code after toggling one attribute (1 bold, 2 underline,
// 3 italic) of a code 1 to 8; 0 for any other code or attribute.
int RecupNvellePresMn(int PresOrigine, int PosMn);
