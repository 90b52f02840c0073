#pragma once
// The card's rules that need no widget: the numeric text for SQL, the web address of a typed site, and the statements
// that write a party and its contacts.

#include <QString>
#include <functional>
#include <vector>

#include "app/core/values/number_text.h"
#include "app/core/values/request_kind.h"

namespace tiers {

// Numeric text for SQL: the program's one reading of a typed amount.
using ::StringRe;
// Zeros added in front up to Len characters; a longer text stays whole.
QString AddLeadingZeros(const QString &Source, int Len);
// Whether the text converts with the program's number format (decimal comma)
// once StringRe has removed its blanks.
bool ConvertitDecimal(const QString &Texte);

// The address the site button opens, empty when there is none: "www..."
// gets "http://", "htt..." is taken as typed, anything else gets
// "http://www."; only an http or https address with a host is kept.
QString AdresseSite(const QString &Saisie);

// The columns the card writes, in table order (the key aside). AvecContact:
// the main form's card, which edits the main contact's name.
std::vector<int> ColonnesFiche(bool AvecContact);
// The whole row of a new party: every column of the table in order, the
// key Id, the card's columns from Valeur, the others empty.
QString SqlInsertTiers(const QString &Table, const QString &Id, bool AvecContact,
                       const std::function<QString(int Position)> &Valeur);
// The card's columns of party Id; the others keep their values.
QString SqlUpdateTiers(const QString &Table, int Id, bool AvecContact,
                       const std::function<QString(int Position)> &Valeur);

// One contact as the card's contact edits hold it.
struct Contact {
    QString Nom, Prenom, Fonction, Tel, Fax, Portable, Mail;
};
QString SqlInsertContact(const QString &IdLgn, TTypeTiers IdTypeTiers, const QString &IdTiers, const QString &Civilite,
                         const Contact &C);
QString SqlUpdateContact(TTypeTiers IdTypeTiers, const QString &IdTiers, const Contact &C, int IdLgn);

} // namespace tiers
