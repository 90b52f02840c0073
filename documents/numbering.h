#pragma once
// The numbers of a document entered by hand: the internal number (the one
// rule of app/core/services/document_number.h), the visible number (prefix, five digits at least, suffix) and the
// entry sequence shared by the documents of one opening of the header step.
// Nothing is reserved: the document takes its number when it is saved.

#include <QString>

class TPrincipal;
struct TDocumentKind;

QString CalculNumeroSuivant(TPrincipal &P, const TDocumentKind &Kind);
// Kinds 1 to 7; a failing prefix or suffix read gives an empty part.
QString NumeroVisible(TPrincipal &P, const TDocumentKind &Kind, const QString &Numero);
QString SequenceSuivante(TPrincipal &P);
// The row of a sequence: its number and NULL in every other column.
void SortiSequenceInsert(TPrincipal &P, const QString &Sequence);
