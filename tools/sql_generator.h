#pragma once
// The developer's SQL text generator without its widgets: the template file
// of a statement type and a count of names, and the filling of its
// place-holders ("Chp" + NN for a column, "Arg" + NN for a value, "TbXXX" or
// "TBLXX" for the table, in any case) from control names or field names.
// Nothing here runs a statement: the result is source text to copy.

#include <QString>
#include <QStringList>

enum class TypeRequete { Aucun, Insert, Update };

// What the names placed are and what their value place-holder becomes.
enum class SourceNoms {
    Controles,     // "Conversion": control names by the naming convention
    ChampsSemi,    // "I <> U SEMI": QuotedStr(Trim(<field>))
    ChampsVide,    // "I<>U VIDE": QuotedStr(Trim(''))
    ChampsComplet, // "I <> U CPLT": QuotedStr(Trim(XQST_<field less "Tb">.Text))
};

// The template of Type for Nombre names, relative to the data folder:
// "ListRq/Insert/03.txt". Made from the count only, so that no other file
// can be named.
QString CheminModele(TypeRequete Type, int Nombre);

// A template larger than this is not one.
inline constexpr qint64 kTailleMaxModele = 1024 * 1024;

struct TModele {
    QString Texte;
    // Empty when the template was read; else the French message to show.
    QString Erreur;
};
// Reads the template of Type for Nombre names under DossierDonnees.
TModele LireModele(const QString &DossierDonnees, TypeRequete Type, int Nombre);

struct TRequeteEcrite {
    // The text after the last replacement; empty when no name was placed.
    QString Texte;
    // A float or integer edit was met: its value must be checked by hand.
    bool FloatOuEntier = false;
};
// Fills Modele for Noms, in list order from 01, each name's column, then its
// value, then the table place-holder. A control name that follows none of
// the four kinds (QS or FV, then T or C) leaves its place-holders as they are.
TRequeteEcrite EcrireRequete(const QString &Modele, TypeRequete Type, SourceNoms Source, const QStringList &Noms,
                             const QString &Table);

// The edits to give a new form, one line per field: fifteen blanks, "XQST_"
// and the field name without its "Tb".
QString NomsEditsDesChamps(const QStringList &Champs);
