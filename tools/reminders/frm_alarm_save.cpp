// The reminder form: the checks of the date and time and the save.

#include <QDateTime>

#include "app/core/services/now.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "tools/reminders/frm_alarm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of checks for a numeric field of the form: the field as a pointer to member, so that the
// static table needs no form instance, then its messages and its bounds.
struct Limites {
    ui::Edit *TFrmAlarm::*Edit;
    // Narrow UTF-8 texts; ControleEdit converts them with fromUtf8 just before showing them.
    const char *Incorrect, *Maximum, *Minimum;
    // Both bounds are accepted values.
    int Min, Max;
};

// ControleEdit finds its row by comparing field pointers, so a field missing from this table would
// pass unchecked.
const Limites kLimites[] = {
    {&TFrmAlarm::EdtJour, "Date incorrecte - La valeur indiquée est incorrecte. [Date]",
     "Date incorrecte - La valeur maximale autorisée est 31.\r", "Date incorrecte - La valeur ne peut être inférieure à 1.\r",
     1, 31},
    {&TFrmAlarm::EdtHeure, "Heure incorrecte - La valeur indiquée est incorrecte. [Heure]",
     "Heure incorrecte - La valeur maximale autorisée est 23.\r",
     "Heure incorrecte - La valeur ne peut être inférieure à 0.\r", 0, 23},
    {&TFrmAlarm::EdtMinute, "Minute incorrecte - La valeur indiquée est incorrecte. [Minutes]",
     "Minute incorrecte - La valeur maximale autorisée est 59.\r",
     "Minute incorrecte - La valeur ne peut être inférieure à 0.\r", 0, 59},
};

// Pads a single character, so "7" becomes "07"; an empty or longer text comes back as it is.
QString DeuxChiffres(const QString &Text) { return Text.size() == 1 ? u'0' + Text : Text; }

// The engine's date: days since 30 December 1899, the time as their fraction.
double DateMoteur(const QDateTime &Moment)
{
    // Noon on 1 January 1900 gives 2 days plus 43200000 / 86400000, that is 2.5.
    return QDate(1899, 12, 30).daysTo(Moment.date()) + Moment.time().msecsSinceStartOfDay() / 86400000.0;
}

// Looks at the yes button alone, so "N" also stands for a pair where neither button is checked.
QString YN(const ui::RadioButton *Oui) { return Oui->isChecked() ? u"Y"_s : u"N"_s; }

} // namespace

// Returns false only for text that is not an integer, which stops the save. An empty field passes
// here because BtnTerminerClick tests for it with its own message. A number out of range gets its
// message and still returns true; the save then relies on the date and time check to refuse it,
// for example hour 25.
bool TFrmAlarm::ControleEdit(ui::Edit *Edt)
{
    for (const Limites &l : kLimites) {
        if (this->*l.Edit != Edt)
            continue;
        const QString texte = Edt->Text().trimmed();
        if (texte.isEmpty())
            return true;
        bool ok = false;
        const int valeur = texte.toInt(&ok);
        if (!ok) {
            P.TskMessageDlgEr(0, QString(), QString(), QString::fromUtf8(l.Incorrect), ui::MsgDlgType::Error, ui::mbOK,
                              0);
            Edt->SetColor(Qt::red);
            Edt->setFocus();
            return false;
        }
        if (valeur > l.Max)
            P.TskMessageBox(0, QString(), QString(), QString::fromUtf8(l.Maximum), u"Remarque..."_s, 64);
        else if (valeur < l.Min)
            P.TskMessageBox(0, QString(), QString(), QString::fromUtf8(l.Minimum), u"Remarque..."_s, 64);
        // Puts the trimmed, padded text back in the field, since BtnTerminerClick reads the fields
        // again to build the key.
        Edt->SetText(DeuxChiffres(texte));
    }
    return true;
}

// Runs the checks from the cheapest to the one needing the database, and each failure returns with
// the form still open. The statement is built only once they have all passed.
void TFrmAlarm::BtnTerminerClick()
{
    // Stops at the first field that is not a number, so the focus stays on that one.
    for (ui::Edit *e : {EdtJour, EdtHeure, EdtMinute})
        if (!ControleEdit(e))
            return;
    const auto remarque = [this](const QString &Texte) {
        P.TskMessageBox(0, QString(), QString(), Texte, u"Remarque..."_s, 64);
    };
    if (EdtJour->Text().isEmpty() || EdtHeure->Text().isEmpty() || EdtMinute->Text().isEmpty()) {
        remarque(u"Indiquez une date et une heure de lancement. Merci.\r"_s);
        return;
    }
    const QString titre = EdtTitreRappel->Text();
    if (titre.trimmed().isEmpty()) {
        remarque(u"Indiquez un titre ou un nom pour le rappel. Merci.\r"_s);
        return;
    }
    // The list position gives the month, so the entries must run from January to December.
    // Position 0 gives "01"; no selection, -1, gives "00", which the date check refuses.
    const QString annee = CbxAnnee->currentText(), mois = QString::number(CbxMois->currentIndex() + 1).rightJustified(2, u'0'),
                  jour = DeuxChiffres(EdtJour->Text()), heure = DeuxChiffres(EdtHeure->Text()),
                  minute = DeuxChiffres(EdtMinute->Text());
    // Year, month, day, hour, minute, then fixed seconds and milliseconds: 7 March 2031 at 9:05
    // gives "20310307090500000".
    const QString cle = annee + mois + jour + heure + minute + u"00"_s + u"000"_s;
    // The date and time are cut back out of the key, so the values checked are the ones stored.
    // The length test is needed as well: a day typed "007" is within 1 to 31 but makes an
    // 18-character key and shifts the parts after it.
    const QDate date(cle.left(4).toInt(), cle.mid(4, 2).toInt(), cle.mid(6, 2).toInt());
    const QTime temps(cle.mid(8, 2).toInt(), cle.mid(10, 2).toInt(), cle.mid(12, 2).toInt(), cle.mid(14, 3).toInt());
    // Checked apart: a moment built on a time that does not exist falls back to midnight.
    if (cle.size() != 17 || !date.isValid() || !temps.isValid()) {
        remarque(u"[Date du document]\rMerci de renseigner une date et une heure valide pour ce document."_s);
        EdtJour->SetColor(QColor(255, 0, 255));
        EdtJour->setFocus();
        EdtJour->selectAll();
        return;
    }
    const QDateTime moment(date, temps);
    const QString iso = moment.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    // The seconds are 00, so the minute in progress already counts as past once it has begun.
    if (moment < Maintenant()) {
        remarque(u"La date et l'heure d'un rappel ne peuvent être antérieurs à l'heure actuelle...\r"_s);
        return;
    }
    // Any value other than "UPDATE" leads to an insertion.
    const bool creation = TypSaiDiv != u"UPDATE"_s;
    // Two reminders clash when their 17-character keys are equal, so the stored column and this
    // key must keep the same format. The test is for creation only: on an update, the row being
    // edited would match its own unchanged key.
    if (creation &&
        P.InterroXInt(u"SELECT COUNT (*) from TbAlarmeClock where ADate_DateTime_Event_Str = "_s + QuotedStr(cle)) > 0) {
        remarque(u"Un rappel avec la même date et heure existe déjà, merci de modifier la date ou l'heure.\r"
                 u"Deux rappels ne peuvent se lancer au même moment..."_s);
        return;
    }
    const QString son = YN(RbtnSonOui), toaster = YN(RbtnToasterOui), visible = YN(RbtnVisibleOui),
                  fichier = YN(RbtnFichSonOui), chemin = EdtFicCheminSon->Text().trimmed();
    const QString commentaire = creation ? MemoRappel->Text().trimmed() : MemoRappel->Text();
    // Every column but the key, in the order of the statement, with its value.
    const std::vector<std::pair<const char *, QString>> colonnes = {
        {"NomAlrm", titre}, {"TitreAlrm", titre}, {"TextLong", commentaire}, {"TextCourt", {}},
        {"Visible_YN", visible}, {"ADateDay", jour}, {"ADateMonth", mois}, {"ADateYear", annee},
        {"ADateHour", heure}, {"ADateMin", minute}, {"ADateSec", u"00"_s}, {"ADateSemaine", {}},
        {"ADate_Date", {}}, {"ADate_DateIsoFmt", iso}, {"ADate_Date_Event_Str", cle.left(8)},
        {"ADate_DateTime_Event_Str", cle}, {"EventRepeatYN", {}}, {"EventRepeatMonthYN", {}},
        {"EventRepeatMonthDay", {}}, {"EventRepeatWeekYN", {}}, {"EventRepeatWeekDay", {}}, {"Icone_YN", {}},
        {"Icone2_YN", {}}, {"IdIcone_YN", {}}, {"IdIcone2_YN", {}}, {"EventDepasse_YN", {}},
        {"EventSuppress_YN", {}}, {"EventStrdAffich_YN", {}}, {"EventBarreNotif_YN", {}},
        {"EventEcranAffich_YN", {}}, {"EventMsgAffich_YN", {}}, {"EventSonAffich_YN", son}, {"UserId", {}},
        {"RemarqueUtilsLk_YN", {}}, {"RemarqueUtilsLk", {}}, {"RemarqueUtilsFichLk", {}}, {"Rappel_YN", {}},
        {"Rappel_HrsPlus", {}}, {"Rappel_MinPlus", {}}, {"Rappel_DayPlus", {}}, {"CdeAff_YN", {}},
        {"CdNiveau", {}}, {"CdCouleurT1", {}}, {"EmbouteillageYN", {}}, {"CdDivers", {}}, {"CdCouleurT2", {}},
        {"EventSonLnkFichier_YN", fichier}, {"EventSonLnkFichier", chemin}, {"EventToasterNotif_YN", toaster},
        {"EventToasterMsgStr", {}}, {"EventRepeatYearPlsYN", {}},
    };
    // ADate_Date is the one column bound as a parameter, so its empty value in the list is not
    // used. The comparison is on the whole name and leaves ADate_DateIsoFmt quoted like the
    // others.
    const auto valeur = [](const char *Colonne, const QString &Valeur) {
        return qstrcmp(Colonne, "ADate_Date") == 0 ? u":ADate_Date"_s : QuotedStr(Valeur);
    };
    QString sql;
    if (creation) {
        // The key column is missing from the shared list and is added here, which also means that
        // an update does not rewrite it.
        QStringList noms{u"IdAlrm"_s}, valeurs{QuotedStr({})};
        for (const auto &[nom, v] : colonnes) {
            noms << QString::fromLatin1(nom);
            valeurs << valeur(nom, v);
        }
        sql = u"INSERT INTO TbAlarmeClock ("_s + noms.join(u", "_s) + u") VALUES ("_s + valeurs.join(u", "_s) + u')';
    } else {
        bool entier = false;
        // The identifier goes into the WHERE clause without quotes, so it must be a whole number;
        // otherwise the save ends before the query is touched.
        const int id = IdElementModif.trimmed().toInt(&entier);
        if (!entier) {
            remarque(u"L'élement à modifier ne peut pas être identifié.\r"_s);
            return;
        }
        QStringList affectations;
        for (const auto &[nom, v] : colonnes)
            affectations << QString::fromLatin1(nom) + u" ="_s + valeur(nom, v);
        sql = u"UPDATE TbAlarmeClock SET "_s + affectations.join(u", "_s) + u" WHERE IdAlrm = "_s + QString::number(id);
    }
    // This query is shared through the principal, so whatever it held is closed first. The text
    // must be set before the parameter, which exists only through the :ADate_Date written in it.
    TKLDQuery &q = *P.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.ParamByName("ADate_Date").SetAsDateTime(DateMoteur(moment));
    q.ExecSQL();
    q.Close();
    // Placed after the execution: an exception from the statement would skip this and the closing,
    // leaving the form open with its entries.
    P.ArmerChargementRappels();
    IdTypeOuverture.clear();
    Close();
}
