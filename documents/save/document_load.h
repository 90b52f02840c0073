#pragma once
// Opening a stored document in the editor: its line rows go from the kind's
// lines table into the work table TbLW, and the ids of the rows loaded are
// kept so that the save of the modification deletes exactly those; for a
// copy the rows then take fresh ids and the copy's header values.

#include <QString>
#include <QStringList>
#include <vector>

class TPrincipal;

// Empties TbLW and copies into it the rows of document IdNumDoc of
// TableLignes, from the Depart-th on. FresModif, when given, receives the
// id of each row once it is in TbLW. A failure shows its message and keeps
// what was loaded; false then.
bool OuvModif_Vers_TBProv(TPrincipal &P, const QString &TableLignes, const QString &IdNumDoc, int Depart,
                          QStringList *FresModif);

// The header values every row of a document carries.
struct TValeursEnteteLignes {
    QString IdNumDoc, LblIdCltFr, LblIdEch, LblIdPmt;
    QString LgDateAnneeDoc, IdNomTableTva, LgDateDocIso, LgDateIdSemaine, LgDateMoisDoc;
};

// The header values into every row (the number and the ids stay).
void ValeursEnteteDansLignes(const TValeursEnteteLignes &Entete, std::vector<QStringList> &Lignes);
// New line ids following the highest of TableLignes, and the header values,
// on every row. A failure shows its message; false then.
bool ReindexNG(TPrincipal &P, const QString &TableLignes, const TValeursEnteteLignes &Entete,
               std::vector<QStringList> &Lignes);
// The product ids of the product rows, each once and in order.
QStringList ProduitsDesLignes(const std::vector<QStringList> &Lignes);
