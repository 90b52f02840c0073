/*
 * Works out a document's internal number, visible number and entry sequence from what the database
 * and the company settings hold. SequenceSuivante only reads; a sequence counts as taken once
 * SortiSequenceInsert has written its row, so two reads with no insert between them can return the
 * same value.
 */
#include "documents/numbering.h"

#include <cmath>
#include <exception>

#include "app/core/services/document_number.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "documents/document_kinds.h"
#include "documents/company_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The highest value of a numbering column plus one; the value reads as a
// number whatever its column type.
QString PlusUn(const QString &Valeur)
{
    bool ok = false;
    // A text that is no number counts as 0 and so gives "1"; "12.00" gives "13".
    const double v = Valeur.trimmed().toDouble(&ok);
    return QString::number(static_cast<long long>(std::llround(ok ? v : 0.0)) + 1);
}

} // namespace

QString CalculNumeroSuivant(TPrincipal &P, const TDocumentKind &Kind)
{
    return QString::number(NumeroNouveauDocument(P, Kind.LinesTable, Kind.StartColumn));
}

QString NumeroVisible(TPrincipal &P, const TDocumentKind &Kind, const QString &Numero)
{
    if (Kind.Kind >= sortes::Reappro)
        return {};
    const QString avant = ParamDossier(P, Kind.PrefixRegistry, Kind.PrefixColumn);
    const QString apres = ParamDossier(P, Kind.SuffixRegistry, Kind.SuffixColumn);
    return avant + TPrincipal::AddLeadingZeros(Numero, 5) + apres;
}

QString SequenceSuivante(TPrincipal &P)
{
    // Max over an empty table is NULL, so the count is asked first and the first sequence is 1.
    if (P.InterroX(u"Select Count(*) From TbSeq"_s).trimmed() == u"0"_s)
        return u"1"_s;
    return PlusUn(P.InterroX(u"Select Max(IdSeq) As \"NmSeq\" From Tbseq"_s));
}

void SortiSequenceInsert(TPrincipal &P, const QString &Sequence)
{
    QString sql = u"INSERT INTO TbSeq ( IdSeq , TypeSai , TypeSaiInt ,  TotalSeq , TotalLng ,  EnCours , "
                  u"Bloque_YN ,  DateSeq , ValInt   ) VALUES ( "_s +
                  QuotedStr(Sequence.trimmed());
    // One value for each of the eight columns after IdSeq; the bound must change with the column
    // list above.
    for (int i = 0; i < 8; ++i)
        sql += u", ''"_s;
    P.ExeSqlX(u"TbSeq"_s, sql + u")"_s);
}
