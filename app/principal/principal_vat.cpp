// VAT series of the open company: which series table is in force, which one is
// scheduled to take over and on which day, the switch made at each opening of
// a company file, and the labels of every VAT code.

#include <stdexcept>

#include "app/core/services/now.h"
#include "app/core/values/field_text.h"
#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A scheduled change becomes final 12,000 hours after its day.
constexpr int kJoursAvantChgtDefinitif = 500;


// A day or month on two digits; any length but one or two gives no text.
QString DeuxChiffres(const QString &Value)
{
    // The date check in ControleNomTbTvaEnVigueurDtEtChgtBasclt counts on this padding: "3"
    // becomes "03", "12" stays as it is, and an empty or three-character value gives nothing,
    // which leaves the joined date too short to pass.
    if (Value.size() == 1)
        return u'0' + Value;
    return Value.size() == 2 ? Value : QString();
}

} // namespace

// The series in force is the row whose TbTva_AncienActuelYN is Y, so at most one row is meant to
// carry that flag. A failed query gives an empty id, the same result callers use for "no series".
QString TPrincipal::IdTbTvaAncienActuel()
{
    try {
        return InterroX(u"SELECT TbTva_IdSerieTva FROM TbGestTva WHERE TbTva_AncienActuelYN = "_s +
                        QuotedStr(u"Y"_s));
    } catch (const std::exception &) {
        return {};
    }
}

// Same reading as IdTbTvaAncienActuel, on the flag of the scheduled series. An empty id means that
// no change is waiting, and a failed query reads the same way.
QString TPrincipal::IdTbTvaFuturChgt()
{
    try {
        return InterroX(u"SELECT TbTva_IdSerieTva FROM TbGestTva WHERE TbTva_FuturChgtTxYN = "_s +
                        QuotedStr(u"Y"_s));
    } catch (const std::exception &) {
        return {};
    }
}

namespace {

// A column of the series Id in TbGestTva, or Fallback on error. Without a
// series there is no row to read.
QString ColonneSerie(TPrincipal &P, const QString &Column, const QString &Id, const QString &Fallback)
{
    // An empty Id returns empty text and not Fallback: the fallback covers only a query that
    // throws.
    if (Id.isEmpty())
        return {};
    try {
        return P.InterroX(u"SELECT "_s + Column + u" FROM TbGestTva WHERE TbTva_IdSerieTva = "_s +
                          QuotedStr(Id));
    } catch (const std::exception &) {
        return Fallback;
    }
}

} // namespace

QString TPrincipal::NomTbAncienActuelDsGestTva()
{
    return ColonneSerie(*this, u"TbTva_NomTable"_s, IdTbTvaAncienActuel(), QString());
}

// Two queries run here, one for the flagged id and one for its table name. Once the flag is
// cleared the name can no longer be found this way, so a caller that changes the flags must fetch
// it first.
QString TPrincipal::NomTbFuturChgtDsGestTva()
{
    return ColonneSerie(*this, u"TbTva_NomTable"_s, IdTbTvaFuturChgt(), QString());
}

QString TPrincipal::EnAttenteChgtTableTvaYN() { return IdTbTvaFuturChgt().isEmpty() ? u"N"_s : u"Y"_s; }

// The day, month and year are stored as separate texts and may lack a leading zero; the caller
// pads and checks them. The "01" appears only when reading the column throws, not when no series
// is scheduled.
QString TPrincipal::DetermineTvaJourChgt()
{
    return ColonneSerie(*this, u"TbTva_JourChgt"_s, IdTbTvaFuturChgt(), u"01"_s);
}

QString TPrincipal::DetermineTvaMoisChgt()
{
    return ColonneSerie(*this, u"TbTva_MoisChgt"_s, IdTbTvaFuturChgt(), u"01"_s);
}

QString TPrincipal::DetermineTvaAnneeChgt()
{
    return ColonneSerie(*this, u"TbTva_AnneeChgt"_s, IdTbTvaFuturChgt(), u"2014"_s);
}

void TPrincipal::ChargtTslCbxSeriesTvaImp(const QString &NmTable)
{
    // The list is emptied before the name is checked, so a refused name leaves it empty and does
    // not keep the entries of an earlier table.
    TslCbx.Clear();
    try {
        // The table name is joined into the SQL as it stands, where quoting a value would not
        // help, so anything but a plain identifier is refused. The throw lands in the catch below,
        // which shows the message.
        if (!EstIdentifiantSql(NmTable))
            throw std::invalid_argument("nom de table");
        qQueryX->Close();
        qQueryX->SetSQLText(TrimSql(u"SELECT TbTva_IdSerieTva FROM "_s + NmTable).toStdString());
        qQueryX->Open();
        for (qQueryX->First(); !qQueryX->Eof(); qQueryX->Next()) {
            const QString id = TexteChamp(qQueryX->Fields(0));
            // Each entry pairs the label with the numeric id: id "2" gives the label "Série 2" and
            // the value 2.
            TslCbx.Add(u"Série "_s + id, EntierStrict(id));
        }
        qQueryX->Close();
    } catch (const std::exception &) {
        // The query object is a shared member, so it is closed on the error path too before the
        // message is shown.
        qQueryX->Close();
        ui::ShowMessage(u"Erreur Chargement Cbx Tva Imp (Lst) - Table: "_s + NmTable);
    }
}

// Returns the name of the VAT table to use today. With no change waiting, or up to and including
// the change day, that is the table in force; after that day it is the scheduled one. For 500 days
// the answer comes from the dates alone and the flags stay as they are; later than that the flags
// are rewritten for good. Every error ends with a message and the table in force.
QString TPrincipal::ControleNomTbTvaEnVigueurDtEtChgtBasclt()
{
    const QDate today = Maintenant().date();
    const QString enVigueur = NomTbAncienActuelDsGestTva();
    try {
        const QString prevue = NomTbFuturChgtDsGestTva();
        if (EnAttenteChgtTableTvaYN() != u"Y"_s)
            return enVigueur;
        const QString text = DetermineTvaAnneeChgt() + DeuxChiffres(DetermineTvaMoisChgt()) +
                             DeuxChiffres(DetermineTvaJourChgt());
        // Year "2024", month "3" and day "5" give "20240305", cut into 2024, 03 and 05. Shorter
        // text is harmless here: the missing pieces convert to 0, which makes an invalid date.
        const QDate jour(text.mid(0, 4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
        if (text.size() != 8 || !jour.isValid()) {
            TskMessageBox(0, QString(), QString(), u"[Date Tva]\rMerci de vérifier la gestion de la Tva."_s,
                          u"Remarque..."_s, 64);
            // Leaves through the catch below, so a bad date shows this message and then the
            // general one before the table in force is returned.
            throw std::runtime_error("date de changement de tva");
        }
        // The comparison is strict. For a change on 1 January 2024, adding 500 days gives 15 May
        // 2025, so the flags are first rewritten on 16 May 2025.
        if (jour.addDays(kJoursAvantChgtDefinitif) < today) {
            const auto idDeTable = [this](const QString &Table) {
                return InterroX(u"SELECT TbTva_IdSerieTva FROM TbGestTva WHERE TbTva_NomTable = "_s +
                                QuotedStr(Table));
            };
            // All four ids are read before the first update. Two of them are found through the
            // very flags that the updates change, so reading them later would give other rows or
            // none.
            const QString idPrevue = idDeTable(prevue);
            const QString idAncienne = idDeTable(enVigueur);
            const QString idFlagEnVigueur = IdTbTvaAncienActuel();
            const QString idFlagPrevue = IdTbTvaFuturChgt();
            const auto maj = [this](const QString &Column, const QString &Value, const QString &Id) {
                MajValeurX(u"Bdd"_s, u"TbGestTva"_s, Column, Value, u"TbTva_IdSerieTva"_s, Id);
            };
            // The old flags are cleared before the new one is set, so that two series are not both
            // marked as in force between two updates.
            maj(u"TbTva_AncienActuelYN"_s, u"N"_s, idFlagEnVigueur);
            maj(u"TbTva_FuturChgtTxYN"_s, u"N"_s, idFlagPrevue);
            maj(u"TbTva_AncienActuelYN"_s, u"Y"_s, idPrevue);
            maj(u"TbTva_FuturChgtTxYN"_s, u"N"_s, idAncienne);
            // The change date is wiped on both series, so no past date is left to be read if one
            // of them is scheduled again.
            for (const QString &column : {u"TbTva_JourChgt"_s, u"TbTva_MoisChgt"_s, u"TbTva_AnneeChgt"_s}) {
                maj(column, QString(), idPrevue);
                maj(column, QString(), idAncienne);
            }
            // The name was read before the flags moved; asking again for the scheduled table would
            // now find nothing.
            return prevue;
        }
        // On the day itself the series in force still applies.
        return jour < today ? prevue : enVigueur;
    } catch (const std::exception &) {
        TskMessageBox(0, QString(), QString(),
                      u"Si cela s'avère nécessaire...\rMerci de revoir les paramétrages de tva.\r[Gestion de la tva]"_s,
                      u"Remarque..."_s, 64);
        return enVigueur;
    }
}

void TPrincipal::RegulListeTauxTva()
{
    // The labels are built only while the table is empty. Any existing row ends the call, so rates
    // added later do not reach the table through this method.
    if (InterroX(u"SELECT COUNT(*) From TbCorrespTvaCdTableCdLng"_s) != u"0"_s)
        return;
    // Series first, then each series' rates: their tables are read before
    // anything is written.
    struct Taux {
        QString Serie, Id, Libelle;
    };
    std::vector<Taux> taux;
    const auto lire = [](TKLDQuery &Query, const QString &Sql) {
        Query.Close();
        Query.SetSQLText(Sql.toStdString());
        Query.Open();
    };
    // The outer loop stays open on qQuery3 while qQuery4 reads the rates of each series. The two
    // must remain separate objects, because lire closes the query it is given.
    lire(*qQuery3, u"Select * From TbGestTva"_s);
    for (qQuery3->First(); !qQuery3->Eof(); qQuery3->Next()) {
        const QString serie = TexteChamp(qQuery3->FieldByName("TbTva_IdSerieTva")).trimmed();
        // A series table's name comes from the data: it must stay a name.
        const QString table = TexteChamp(qQuery3->FieldByName("TbTva_NomTable"));
        // Nothing is caught in this method, so a bad name stops the whole run and reaches the
        // caller. No row has been inserted at that point.
        if (!EstIdentifiantSql(table))
            throw std::invalid_argument("nom de table de série de tva");
        lire(*qQuery4, u"SELECT * From "_s + table);
        for (qQuery4->First(); !qQuery4->Eof(); qQuery4->Next())
            taux.push_back({serie, TexteChamp(qQuery4->FieldByName("TbTva_Id")),
                            TexteChamp(qQuery4->FieldByName("TbTva_NomCrt")).trimmed()});
        qQuery4->Close();
    }
    qQuery3->Close();
    for (const Taux &t : taux) {
        qQuery5->Close();
        // The first column joins series and rate: series "2" with rate id "5" is stored as "25",
        // beside the separate "2" and "5". Labels pass through QuotedStr since they are free text.
        qQuery5->SetSQLText(
            (u"INSERT INTO TbCorrespTvaCdTableCdLng ( TbCorresp_CodeTableCodeLigne , "
             u"TbCorresp_IntituleLigne , TbCorresp_CodeTable ,  TbCorresp_CodeLigne  ) VALUES ( "_s +
             QuotedStr(t.Serie + t.Id) + u',' + QuotedStr(t.Libelle) + u',' + QuotedStr(t.Serie) +
             u',' + QuotedStr(t.Id) + u')')
                .toStdString());
        qQuery5->ExecSQL();
        qQuery5->Close();
    }
}
