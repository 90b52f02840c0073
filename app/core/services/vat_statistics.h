#pragma once
// The VAT statistics of a written document, shared by the document editor's
// save and the quick entry's writer: the document's rows of its kind's
// statistics table (one per VAT rate, replaced whole at each save) and a
// label row per VAT code of its series in TbCorrespTvaCdTableCdLng. Both
// run on the main query inside the caller's transaction; a failing step
// shows its message and ends the save (SilentAbort), so that it rolls back.
//
// A VAT series table name reaches a statement only once SerieTvaSure has
// accepted it.

#include <QString>
#include <vector>

#include "app/core/values/document_kind.h"

class TKLDQuery;

// What the statistics take of the open company: the save's query, which
// writes within its transaction; the one-value reader of the company
// database; the separator flag amounts reach SQL with (StringRe's); and the
// company's row in the global register.
struct TBaseTva {
    TKLDQuery &Ecriture;
    TKLDQuery &Lecture;
    QString OkDecimalMilliers;
    QString IdDossier;
};

// One row of a VAT breakdown, as shown: the VAT code, the rate ("20,00"),
// the total before VAT and the VAT of the rate.
struct TLigneTva {
    QString Code, Taux, TotalHt, TotalTva;
};

// What the statistics rows take of the document.
struct TStatistiquesTva {
    TSorteDoc Sorte = sortes::Aucune;
    QString IdNumDoc, LblIdCltFr;
    QString LgDateDocStd, LgDateDocIso, LgDateAnneeDoc, LgDateMoisDoc, LgDateStringDoc, LgDateIdSemaine;
    QString LgDateEchStd, LgDateEchIso, LgDateStringEch;
    QString IdNomTableTva, IdSelectTva;
    std::vector<TLigneTva> Tva;
};

// "yyyy-MM-dd" as an engine date (days since 1899-12-30, no time of day);
// std::invalid_argument for a text that is no such date.
double ISO8601ToDateTime(const QString &Value);

// The VAT statistics table of a kind; empty for kinds without one.
QString DefNomTableStatTva(TSorteDoc Sorte);

// Name when it is "TbTva" and three digits and the register lists it;
// std::invalid_argument otherwise.
QString SerieTvaSure(TKLDQuery &Lecture, const QString &Name);

// The three steps in order: the document's earlier rows deleted, its rows
// written, the missing code labels added. Nothing for a kind without a
// statistics table.
void MajGlobTableTvaStat(const TBaseTva &B, const TStatistiquesTva &S);
void SuppLngMajTableTvaStat(const TBaseTva &B, const TStatistiquesTva &S);
void MajTableTvaStat(const TBaseTva &B, const TStatistiquesTva &S);
// A failure shows Message and ends the caller (SilentAbort).
void MajTableCorrespTableLigneTva(const TBaseTva &B, const TStatistiquesTva &S,
                                  const QString &Message = QStringLiteral("Bloque TbCorrespTvaCd - 693"));
