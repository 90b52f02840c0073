#pragma once
// The rows a conversion copies: read whole from a source table (each column
// with its engine value), then written into the destination as one INSERT
// per row naming every column. A column the conversion sets goes in as a
// quoted literal or a date parameter; a column copied from the source goes
// in as a parameter bound to the source's own value, so that an amount, a
// date or a text comes across exactly, whatever its characters or the
// regional formats.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "db/access/field.h" // Variant, a field's value

class TKLDQuery;

// One source row: its values by column name; a NULL column has no value.
class TLigneSource {
public:
    std::optional<Variant> Valeur(const QString &Colonne) const;
    // The value as text, trimmed; empty for NULL.
    QString Texte(const QString &Colonne) const;
    void Poser(const QString &Colonne, std::optional<Variant> Valeur, const QString &Texte);

private:
    struct Cellule {
        std::optional<Variant> Valeur;
        QString Texte;
    };
    QHash<QString, Cellule> FValeurs;
};

// Every row of Sql, read on Query, which is closed afterwards on every way
// out.
std::vector<TLigneSource> LireLignes(TKLDQuery &Query, const QString &Sql);

// The values of one INSERT, column by column.
class TInsertion {
public:
    void Texte(const QString &Colonne, const QString &Valeur);
    void Date(const QString &Colonne, const QDate &Valeur);
    void Copie(const QString &Colonne, const std::optional<Variant> &Valeur);
    // INSERT INTO Table (Colonnes) VALUES (...): a column given no value
    // takes the source row's.
    void Executer(TKLDQuery &Query, const QString &Table, const QStringList &Colonnes, const TLigneSource &Source);

private:
    QHash<QString, QString> FJetons;
    std::vector<std::function<void(TKLDQuery &)>> FLiens;
};
