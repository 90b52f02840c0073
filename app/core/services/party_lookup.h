#pragma once
// The party typed into a document's party field, as the header step and
// quick entry look it up: by its number or the beginning of its name, one
// match taken at once, none offering a new party's card, several opening
// the list on the search. The two forms keep what they do with the party's
// row; the lookup and the row's query are the same for both.

#include <QString>
#include <QStringList>
#include <functional>

#include "app/core/openers/hand_overs.h"

class TPickTarget;
class TPrincipal;

// "T" when IdTiers names a party's card, "D" when the party is typed only
// (no number, or 0).
QString EtatTiers(const QString &IdTiers);

// The party field's keys: Tab does nothing; Enter looks the typed party up
// (Rechercher), or opens the list when the field is empty (Lister).
void ToucheChampTiers(QChar &Key, const QString &Texte, const std::function<void()> &Rechercher,
                      const std::function<void()> &Lister);

// The customer or supplier list opened for a document: on the list with
// the typed search, or on a new party's card with the typed name.
TOuvertureListeTiers OuvertureTiersDocument(TTypeTiers IdTypeTiers, bool Fiche, const QString &Recherche,
                                            const QString &Nom);
// Opens that list (the form Forme) for Cible, which the pick goes back to;
// false when the form is not registered.
bool OuvrirListeTiersDocument(TPrincipal &P, const QString &Forme, TPickTarget *Cible, TTypeTiers IdTypeTiers,
                              bool Fiche, const QString &Recherche, const QString &Nom);

// How the form opens the customer or supplier list: on the card of a new
// party named Nom, or on the list searched by Recherche.
using TOuvrirListeTiers = std::function<void(bool Fiche, const QString &Recherche, const QString &Nom)>;

// The Enter of the party field on Texte, which Correspondances parties
// match: one is taken (Prendre); none, the card of a new party of that name
// opens once Creer agrees; several, the list opens on the search.
void SuiteTiersSaisi(const QString &Texte, int Correspondances, const std::function<void()> &Prendre,
                     const std::function<bool()> &Creer, const TOuvrirListeTiers &Ouvrir);

// The columns of the party row a document takes, in the order the forms
// read them: number, name, post code, town, payment mode, due days, due
// kind, alert and its text, civility, address (3), country, the delivery
// address (name, 3 lines, post code, town, country), whether it always
// applies, the sales representative.
const QStringList &ColonnesTiersDocument();

// The SELECT of that row in Table: by number when Qua is one, else by name;
// OperA "LIKE" compares with Qua + OperB ("%" for a beginning), any other
// "=". Qua is quoted, never part of the text.
QString SqlTiersDocument(const QString &Table, const QString &Qua, const QString &OperA, const QString &OperB);
