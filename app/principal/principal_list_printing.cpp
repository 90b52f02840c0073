// List printing: the customer, supplier and product lists copy their whole
// table into the work table TbImpressProv in a fixed column layout, and the
// print engine prints that table under the heading fields of the main window.

#include <array>
#include <stdexcept>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Source column positions (creation order) for Cols1 to Cols10, ValeurB,
// ValeurC, ValStr and ValIntg.
using Disposition = std::array<int, 14>;
constexpr Disposition kTiers = {4, 5, 6, 7, 8, 9, 11, 12, 12, 12, 0, 0, 12, 0};
constexpr Disposition kProduits = {3, 4, 5, 19, 8, 9, 11, 12, 12, 12, 0, 0, 12, 0};

const Disposition *DispositionDe(const QString &Table)
{
    if (Table == u"TbCLT"_s || Table == u"TbFR"_s)
        return &kTiers;
    if (Table == u"TbPrdt"_s)
        return &kProduits;
    return nullptr;
}

void Executer(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(TrimSql(Sql).toStdString());
    Query.ExecSQL();
    Query.Close();
}

void Nommer(TKLDTable &Table, const QString &Name)
{
    Table.Close();
    Table.SetTableName(Name.toStdString());
}

} // namespace

void TPrincipal::EnvoiImpression(TSorteDoc TypeImpr, const QString &TableImpr, const QString &)
{
    try {
        Nommer(*tCurTable, u"TbImpressProv"_s);
        Executer(*qQuery, u"TRUNCATE TABLE TbImpressProv"_s);
        // Only the three list tables are read: the name never reaches the
        // statement unless it is one of them.
        if (const Disposition *disposition = DispositionDe(TableImpr)) {
            Nommer(*tCurTable, TableImpr);
            qQuery3->Close();
            qQuery3->SetSQLText((u"SELECT * FROM "_s + TableImpr).toStdString());
            qQuery3->Open();
            while (!qQuery3->Eof()) {
                QStringList valeurs;
                for (int position : *disposition) {
                    const TField &field = qQuery3->Fields(position);
                    valeurs << QuotedStr(
                        field.IsNull() ? QString() : QString::fromStdString(field.AsString()).trimmed());
                }
                Executer(*qQuery4, u"INSERT INTO TbImpressProv ( Cols1 , Cols2 , Cols3 ,  Cols4 , Cols5 ,  "
                                   "Cols6 , Cols7 ,  Cols8 , Cols9 ,  Cols10 , ValeurB ,  ValeurC , ValStr ,  "
                                   "ValIntg  ) VALUES ( "_s +
                                       valeurs.join(u',') + u")"_s);
                qQuery3->Next();
            }
            qQuery3->Close();
        }
    } catch (const std::exception &) {
        qQuery3->Close();
        ui::ShowMessage(u"Erreur Chargement Tb Impress"_s);
    }

    // The print engine prints TbImpressProv, when it and the list's layout
    // are there.
    const QString &engine = formes::MoteurImpression;
    if (!TFormOpeners::Instance().Has(engine) || !ImpressionDisponible(TypeImpr))
        return;
    TFormOpeners::Instance().Open(*this, engine,
                                  RequeteImpression({1}, TypeImpr, TypeImpr, DOSS_SCDECR_IMPR));
}
