#pragma once
// The product card's rules without widgets: the VAT series the card offers,
// and the two statements of its save. The card gives each column the text
// of the control or carrier that holds it; the 36 columns that no control of
// the card holds are written empty by a creation and left alone by a change.

#include <QDate>
#include <QHash>
#include <QString>

// The registry values that say which VAT series is in force and which one
// takes over from a switch date.
struct TSeriesTvaProduit {
    QString Actuelle;  // Doss_NmTableTxAncienChgtTva
    QString Attente;   // Doss_NmTableTxAttenteChgtTva
    QString GererYN;   // Doss_GererChgtTxTvaYN
    QString Jour, Mois, An; // Reg_GererChgtTxTvaJour, ...Mois, ...An
};

// The series whose rates the card offers today: the scheduled one from the
// day after its switch date (and always once 500 days have passed), else
// the one in force. A switch date that cannot be read: std::invalid_argument.
QString ChoixSerieTvaProduit(const TSeriesTvaProduit &Series, const QDate &Aujourdhui);

// "TbTva" and three digits: the only shape of a series table name that may
// go into a statement.
bool FormeNomSerieTva(const QString &Nom);

// The columns of TbPrdt that no control of the card holds.
bool ColonneHorsFichePrdt(const QString &Colonne);

// The card's values by column name (the creation date as its text). The
// INSERT names the first 98 columns, an absent value being the empty text;
// the UPDATE assigns the 61 columns the card holds, after the key.
QString RequeteInsertionPrdt(const QHash<QString, QString> &Valeurs);
QString RequeteModificationPrdt(const QHash<QString, QString> &Valeurs, int IdPrdt);
