// The contact directory writer: one contact of the main window's contact
// fields into TbAgenda, the directory that every company file shares in the
// global database. Every value reaches the statement as a quoted literal.

#include <QStringList>
#include <vector>

#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each entry ties a column of TbAgenda to the main window field that holds its value. The insert
// and both updates walk this one table, build their SQL text from it and hand that to Executer,
// which runs it on the shared qQueryGlob3.
struct Colonne {
    const char *Nom;
    // A pointer to member, not a value: the field is read through this when a statement is built,
    // so the static table never goes stale.
    const QString TPrincipal::*Champ;
};

// The twenty columns written, in statement order.
const std::vector<Colonne> &Colonnes()
{
    // The order matters to ADG_Insert, which spells out its column names itself and takes only the
    // values from here. Moving or adding an entry without changing that text would put values
    // under the wrong columns or make the counts differ.
    static const std::vector<Colonne> colonnes = {
        {"TbAgd_NmIdCltFr", &TPrincipal::Agd_NmIdCltFr},
        {"TbAgd_NmIdDoss", &TPrincipal::Agd_NmIdDoss},
        {"TbAgd_RefExt", &TPrincipal::Agd_RefExt},
        {"TbAgd_Civilite", &TPrincipal::Agd_Civilite},
        {"TbAgd_Nom", &TPrincipal::Agd_Nom},
        {"TbAgd_Adr1", &TPrincipal::Agd_Adr1},
        {"TbAgd_Adr2", &TPrincipal::Agd_Adr2},
        {"TbAgd_Adr3", &TPrincipal::Agd_Adr3},
        {"TbAgd_CP", &TPrincipal::Agd_CP},
        {"TbAgd_Ville", &TPrincipal::Agd_Ville},
        {"TbAgd_Pays", &TPrincipal::Agd_Pays},
        {"TbAgd_Tel", &TPrincipal::Agd_Tel},
        {"TbAgd_Fax", &TPrincipal::Agd_Fax},
        {"TbAgd_Portable", &TPrincipal::Agd_Portable},
        {"TbAgd_Mail", &TPrincipal::Agd_Mail},
        {"TbAgd_Site_web", &TPrincipal::Agd_Site_web},
        {"TbAgd_GpeTiers1C2F", &TPrincipal::Agd_GpeTiers1C2F},
        {"TbAgd_TableTiers", &TPrincipal::Agd_TableTiers},
        {"TbAgd_IdTableTiers", &TPrincipal::Agd_IdTableTiers},
        {"TbAgd_EstUnTiers1Y2N", &TPrincipal::Agd_EstUnTiers1Y2N},
    };
    return colonnes;
}

void Executer(TKLDQuery &Query, const QString &Sql)
{
    // The query is shared with other code, so a result set left open there is closed before the
    // text changes.
    Query.Close();
    Query.SetSQLText(TrimSql(Sql).toStdString());
    // An exception from here goes on to the caller and skips the last Close.
    Query.ExecSQL();
    Query.Close();
}

} // namespace

void TPrincipal::ADG_Insert(QObject *)
{
    QStringList valeurs;
    for (const Colonne &c : Colonnes())
        valeurs << QuotedStr((this->*c.Champ).trimmed());
    Executer(*qQueryGlob3,
             u"INSERT INTO TbAgenda ( TbAgd_NmIdCltFr , TbAgd_NmIdDoss , TbAgd_RefExt ,  TbAgd_Civilite , "
             "TbAgd_Nom ,  TbAgd_Adr1 , TbAgd_Adr2 , TbAgd_Adr3 , TbAgd_CP ,  TbAgd_Ville , TbAgd_Pays ,  "
             "TbAgd_Tel , TbAgd_Fax , TbAgd_Portable , TbAgd_Mail ,  TbAgd_Site_web , TbAgd_GpeTiers1C2F ,  "
             "TbAgd_TableTiers , TbAgd_IdTableTiers , TbAgd_EstUnTiers1Y2N  ) VALUES ( "_s +
                 valeurs.join(u',') + u")"_s);
}

void TPrincipal::ADG_Update(QObject *)
{
    QString sql = u"UPDATE TbAgenda SET"_s;
    bool premiere = true;
    for (const Colonne &c : Colonnes()) {
        if (!premiere)
            sql += u","_s;
        // TbAgd_NmIdCltFr is among the columns set, so Agd_NmIdCltFr must hold the id the row is
        // to have afterwards, while IdElementModifAgd finds the row.
        sql += u' ' + QString::fromLatin1(c.Nom) + u" ="_s + QuotedStr((this->*c.Champ).trimmed());
        premiere = false;
    }
    // The id is written unquoted, so it must be an integer: EntierStrict
    // refuses anything else, the empty text included.
    sql += u" WHERE TbAgd_NmIdCltFr = "_s + QString::number(EntierStrict(IdElementModifAgd.trimmed()));
    Executer(*qQueryGlob3, sql);
}

// Copies a third party's name, address and contact details into the directory rows marked 'Y' that
// match its table, id and folder. When no row matches, nothing changes.
void TPrincipal::ADG_SuivreTiers()
{
    // Names must match those in Colonnes exactly; one that does not is skipped silently. Columns
    // left out, such as TbAgd_Adr3, keep their directory value.
    static const char *const kSuivies[] = {"TbAgd_Nom", "TbAgd_Adr1", "TbAgd_Adr2", "TbAgd_CP", "TbAgd_Ville",
                                           "TbAgd_Pays", "TbAgd_Tel", "TbAgd_Fax", "TbAgd_Portable", "TbAgd_Mail"};
    QStringList affectations;
    for (const Colonne &c : Colonnes())
        for (const char *suivie : kSuivies)
            if (qstrcmp(c.Nom, suivie) == 0)
                affectations << QString::fromLatin1(c.Nom) + u" = "_s + QuotedStr((this->*c.Champ).trimmed());
    Executer(*qQueryGlob3, u"UPDATE TbAgenda SET "_s + affectations.join(u", "_s) +
                               u" WHERE TbAgd_EstUnTiers1Y2N = 'Y' AND TbAgd_TableTiers = "_s +
                               QuotedStr(Agd_TableTiers.trimmed()) + u" AND TbAgd_IdTableTiers = "_s +
                               QuotedStr(Agd_IdTableTiers.trimmed()) + u" AND TbAgd_NmIdDoss = "_s +
                               QuotedStr(Agd_NmIdDoss.trimmed()));
}
