/*
 * Works out the next document number by keeping the highest of several candidates: the lines, the
 * headers and the TbNumArc record each offer their highest number plus one. NoterNumerosArchives
 * reads its maxima from the live tables, so it must run after CreerTableNumerosArchives and while
 * the years to archive are still there. A number is computed, not reserved: two calls with no
 * insert between them return the same one.
 */
#include "app/core/services/document_number.h"

#include <algorithm>

#include "app/core/values/sql_text.h"
#include "app/core/services/company_base.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTable = u"TbNumArc"_s;

// A numbering value as an integer whatever its column type; 0 for none.
long long Valeur(const QString &Texte)
{
    // Going through double accepts a number written "12.0" as well as "12"; the empty text of a
    // MAX over no rows gives 0.
    bool ok = false;
    const double v = Texte.trimmed().toDouble(&ok);
    return ok ? static_cast<long long>(v) : 0;
}

bool TableNumerosPresente(TBaseDossier &P) { return P.TableExiste(kTable); }

// The numbered lines tables, each with its header table.
struct TableNumerotee {
    QString Lignes, Entetes;
};
// A lines table not listed here gets no header check, and no record when years are archived.
const TableNumerotee kTablesNumerotees[] = {
    {u"TbLgFr"_s, u"TbFre"_s},   {u"TbLgDev"_s, u"TbDev"_s},     {u"TbLgBdl"_s, u"TbBdl"_s},
    {u"TbLgBdC"_s, u"TbBdc"_s},  {u"TbLgAchat"_s, u"TbAchat"_s}, {u"TbLgReappro"_s, u"TbReappro"_s},
};

} // namespace

int NumeroNouveauDocument(TBaseDossier &P, const QString &LinesTable, const QString &StartColumn)
{
    long long numero = 1;
    if (P.InterroX(u"Select Count(*) From "_s + LinesTable).trimmed() != u"0"_s) {
        numero = Valeur(P.InterroX(u"Select Max(TbLg_NmIdDoc) As \"NmFr\" From "_s + LinesTable)) + 1;
    } else if (!StartColumn.isEmpty() && StartColumn != u"-1"_s) {
        bool entier = false;
        const int depart =
            P.InterroX(u"SELECT "_s + StartColumn + u" FROM TbDoss WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s))
                .trimmed()
                .toInt(&entier);
        // A start value that is missing, not an integer or not positive leaves the number at 1.
        if (entier && depart > 0)
            numero = depart;
    }
    // Nor a number a header holds without lines, nor one the archived years
    // keep: no number is handed out twice.
    for (const auto &[lignes, entetes] : kTablesNumerotees)
        if (lignes == LinesTable)
            numero = std::max(numero, Valeur(P.InterroX(u"SELECT MAX(TbDoc_NmIdDoc) FROM "_s + entetes)) + 1);
    // With 41 as the highest line, 45 as the highest header and 60 in the record, the number goes
    // from 42 to 46 to 61. Without a record the candidate is 1, which changes nothing.
    if (TableNumerosPresente(P))
        numero = std::max(numero, Valeur(P.InterroX(u"SELECT MAX(TbNumArc_NumMax) FROM TbNumArc WHERE "
                                                    u"TbNumArc_TableLg = "_s +
                                                    QuotedStr(LinesTable))) +
                                      1);
    return static_cast<int>(numero);
}

void CreerTableNumerosArchives(TBaseDossier &P)
{
    if (!TableNumerosPresente(P))
        P.ExeSqlX(kTable, u"CREATE TABLE TbNumArc (TbNumArc_Fichier varchar(50), TbNumArc_TableLg varchar(20), "
                          u"TbNumArc_NumMax INTEGER)"_s);
}

void NoterNumerosArchives(TBaseDossier &P, const QString &Fichier)
{
    // Deleting first lets the call be repeated for a file without doubling its rows.
    P.ExeSqlX(kTable, u"DELETE FROM TbNumArc WHERE TbNumArc_Fichier = "_s + QuotedStr(Fichier));
    for (const auto &[lignes, entetes] : kTablesNumerotees) {
        const long long plus = std::max(Valeur(P.InterroX(u"SELECT MAX(TbLg_NmIdDoc) FROM "_s + lignes)),
                                        Valeur(P.InterroX(u"SELECT MAX(TbDoc_NmIdDoc) FROM "_s + entetes)));
        P.ExeSqlX(kTable, u"INSERT INTO TbNumArc (TbNumArc_Fichier, TbNumArc_TableLg, TbNumArc_NumMax) VALUES ("_s +
                              QuotedStr(Fichier) + u", "_s + QuotedStr(lignes) + u", "_s + QString::number(plus) +
                              u")"_s);
    }
}

bool NumerosArchivesNotes(TBaseDossier &P, const QString &Fichier)
{
    // The table is checked first because the COUNT would fail on a database without it.
    return TableNumerosPresente(P) &&
           P.InterroX(u"SELECT COUNT(*) FROM TbNumArc WHERE TbNumArc_Fichier = "_s + QuotedStr(Fichier)).trimmed() !=
               u"0"_s;
}
