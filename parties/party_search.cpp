/*
 * Builds the SQL text of the party list without running it. RequeteListeTiers turns the typed text
 * into a LIKE pattern with Motif, upper-cases it with MajusculesAZ, then searches the number or
 * the name according to the mode and the text. RequeteNoteTiers sets one mark on one party. Table
 * goes into both statements as given, so it must be a table name, not typed text.
 */
#include "parties/party_search.h"

#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"

using namespace Qt::Literals::StringLiterals;

namespace tiers {

namespace {

// a to z only, as the stored names were upper-cased.
QString MajusculesAZ(QString t)
{
    for (QChar &c : t)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return t;
}

// The user's own wildcards and escape character are made literal; the
// accented letters then become the search's wildcards.
QString Motif(const QString &Texte, bool &Echappe)
{
    // "Café 5%" becomes "Caf% 5\%" and sets Echappe, which tells the caller to add the ESCAPE
    // clause.
    QString t;
    Echappe = false;
    for (QChar c : Texte) {
        if (c == u'%' || c == u'_' || c == u'\\') {
            t += u'\\';
            Echappe = true;
        }
        if (EstAccentRecherche(c))
            t += u'%';
        else
            t += c;
    }
    return t;
}

} // namespace

QString RequeteListeTiers(const QString &Table, const QString &Texte, ModeRecherche Mode)
{
    bool echappe = false;
    const QString T = Motif(Texte, echappe);
    const QString U = MajusculesAZ(T);
    const QString escape = echappe ? u" ESCAPE '\\'"_s : QString();
    QString sql = u"SELECT TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Civilite, TbDCF_Adr1, TbDCF_Adr2, "
                  "TbDCF_Adr3, TbDCF_CP, TbDCF_Ville, TbDCF_Pays, TbDCF_Tva_Int, TbDCF_EvalFlags, "
                  "TbDCF_EvalPicto, TbDCF_Tel, TbDCF_Fax, TbDCF_Portable, TbDCF_Contact FROM "_s +
                  Table;
    const QString visible = u" WHERE TbDCF_Visible = 'Y'"_s;
    const QString ordre = u" ORDER BY TbDCF_Nom"_s;
    const bool contient = Mode == ModeRecherche::Contient;
    // T is empty or all digits here, so it holds no escape and needs no ESCAPE clause. "12" finds
    // the numbers 12, 120 and 1205; an empty text lists the visible rows.
    if ((T.isEmpty() || QueDesChiffres(T)) && !contient) {
        sql += visible;
        if (!T.isEmpty())
            sql += u" AND UPPER(TbDCF_NmIdCltFr) LIKE "_s + QuotedStr(U + u"%"_s);
    } else {
        // Digits also come here in Contient mode: "12" then looks for '%12%' in the name.
        sql += visible + u" AND UPPER(TbDCF_Nom) LIKE "_s +
               QuotedStr((contient ? u"%"_s : QString()) + U + u"%"_s) + escape;
    }
    return TrimSql(sql + ordre);
}

QString RequeteNoteTiers(const QString &Table, NoteTiers Note, int Valeur, const QString &IdLigne)
{
    // The id is written back from the parsed integer, so the grid's own text never enters the
    // statement.
    const int id = EntierStrict(IdLigne);
    const QString colonne = Note == NoteTiers::Evaluation ? u"TbDCF_EvalFlags"_s : u"TbDCF_EvalPicto"_s;
    return u"UPDATE "_s + Table + u" SET "_s + colonne + u" = "_s + QuotedStr(QString::number(Valeur)) +
           u" WHERE TbDCF_NmIdCltFr = "_s + QuotedStr(QString::number(id));
}

} // namespace tiers
