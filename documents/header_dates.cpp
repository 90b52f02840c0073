/*
 * Derives the document date window by day offsets and pads the week number to two digits.
 */
#include "documents/header_dates.h"

#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

TFenetreDate FenetreDate(const QDate &Reference) { return {Reference.addDays(-480), Reference.addDays(60)}; }

QString SemaineIso(const QDate &Date) { return TPrincipal::AddLeadingZeros(QString::number(Date.weekNumber()), 2); }
