// The reminder scheduler: two timers of the main window load the open
// company's active reminders once it is open, then check them every few
// seconds and show the one that falls due in the reminder form.

#include <optional>

#include "app/core/openers/form_openers.h"
#include "app/core/values/field_text.h"
#include "app/core/services/now.h"
#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/query/query.h"
#include "platform/shell/shell.h"
#include "platform/ui/modal_host.h"
#include "platform/ui/timer.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void Arreter(ui::Timer &Timer) { Timer.SetEnabled(false); }

void Armer(ui::Timer &Timer, int Ms)
{
    Timer.SetInterval(Ms);
    Timer.SetEnabled(true);
}

// The busy flag is down again however the showing ends.
class Occupe {
public:
    explicit Occupe(bool &Flag) : FFlag(Flag) { FFlag = true; }
    ~Occupe() { FFlag = false; }
    Occupe(const Occupe &) = delete;
    Occupe &operator=(const Occupe &) = delete;

private:
    bool &FFlag;
};

} // namespace

void TPrincipal::ArmerChargementRappels()
{
    ++GenerationRappels;
    Rappels.clear();
    RappelsIllisiblesSignales.clear();
    Arreter(*AlarmEvent);
    AutoriserLctAlrm = true;
    Armer(*OuvertureEventTmr, 16800);
}

void TPrincipal::OuvertureEventTmrTimer(QObject *)
{
    if (!AutoriserLctAlrm)
        return;
    try {
        if (InterroX(u"SELECT COUNT(*) From TbAlarmeClock"_s) == u"0"_s) {
            Arreter(*OuvertureEventTmr);
            Arreter(*AlarmEvent);
            return;
        }
        Arreter(*OuvertureEventTmr);
        AlrmDdeActual = false;
        ChargementAlrmRemind(this);
        // Armed before the first check, so that reminders falling due while
        // that check shows one are postponed.
        Armer(*AlarmEvent, 4000);
        LectureListeAlrmRemind(this);
    } catch (const std::exception &) {
        Arreter(*OuvertureEventTmr);
        Arreter(*AlarmEvent);
        ui::ShowMessage(u"Erreur ouverture Alertes - lg 2242"_s);
    }
}

void TPrincipal::AlarmEventTimer(QObject *) { LectureListeAlrmRemind(this); }

void TPrincipal::ChargementAlrmRemind(QObject *)
{
    Rappels.clear();
    try {
        qQueryX->Close();
        qQueryX->SetSQLText(
            TrimSql(u"SELECT IdAlrm, TitreAlrm, TextLong, ADate_Date, ADateDay, ADateMonth, ADateYear, "
                    u"ADateHour, ADateMin,  ADateSec, ADate_DateTime_Event_Str, EmbouteillageYN, "
                    u"Visible_YN, EventToasterNotif_YN, EventSonAffich_YN, EventSonLnkFichier_YN, "
                    u"EventSonLnkFichier FROM "_s +
                    u"TbAlarmeClock"_s + u" WHERE Visible_YN = 'Y' ORDER BY ADate_DateTime_Event_Str ASC"_s)
                .toStdString());
        qQueryX->Open();
        const QDateTime now = Maintenant();
        QStringList illisibles;
        for (qQueryX->First(); !qQueryX->Eof(); qQueryX->Next()) {
            const auto champ = [this](const char *Name) { return TexteChamp(qQueryX->FieldByName(Name)); };
            TRappel r;
            r.ARappelTitre = champ("TitreAlrm");
            // A row whose moment cannot be read is left out on its own: the
            // reminders after it still ring.
            bool lisible = true;
            try {
                r.ARappelId = EntierStrict(champ("IdAlrm"));
                r.AYear = EntierStrict(champ("ADateYear"));
                r.AMonth = EntierStrict(champ("ADateMonth"));
                r.ADay = EntierStrict(champ("ADateDay"));
                r.AHour = EntierStrict(champ("ADateHour"));
                r.AMins = EntierStrict(champ("ADateMin"));
            } catch (const std::invalid_argument &) {
                lisible = false;
            }
            const QDateTime moment = lisible ? MomentRappel(r.AYear, r.AMonth, r.ADay, r.AHour, r.AMins) : QDateTime();
            if (!moment.isValid()) {
                const QString id = champ("IdAlrm");
                if (!RappelsIllisiblesSignales.contains(id)) {
                    RappelsIllisiblesSignales << id;
                    illisibles << u"« "_s + r.ARappelTitre + u" » ("_s + champ("ADate_DateTime_Event_Str") + u')';
                }
                continue;
            }
            r.ARappelTexte = champ("TextLong");
            r.ADateTimeStr17 = champ("ADate_DateTime_Event_Str");
            r.ALctToaster = champ("EventToasterNotif_YN");
            r.ALctSon = champ("EventSonAffich_YN");
            r.ALctVisible = champ("Visible_YN");
            r.ASonFichierYN = champ("EventSonLnkFichier_YN");
            r.ASonChemin = champ("EventSonLnkFichier");
            r.ASimultaneYN = moment < now ? u"Y"_s : champ("EmbouteillageYN");
            Rappels.push_back(std::move(r));
        }
        qQueryX->Close();
        // Said once the query is closed: a check may run while the box is shown.
        if (!illisibles.isEmpty())
            ui::ShowMessage(u"Rappels non chargés, leur date ou leur heure n'est pas valide :\r"_s +
                                illisibles.join(u'\r') + u"\rCorrigez-les dans « Alarmes - rappels »."_s,
                            ui::DialogIcon::Warning);
    } catch (const std::exception &) {
        qQueryX->Close();
        Arreter(*AlarmEvent);
    }
}

void TPrincipal::LectureListeAlrmRemind(QObject *)
{
    try {
        if (AlrmDdeActual)
            ChargementAlrmRemind(this);
        // Index is shared with the checks nested in a shown reminder: one of
        // them walks the list to its end, and this loop then ends too. An
        // opening of another company ends it at once.
        const int generation = GenerationRappels;
        for (Index = 0; Index < static_cast<int>(Rappels.size()); ++Index) {
            const TRappel &r = Rappels[Index];
            LctARappelId = r.ARappelId;
            LctARappelTitre = r.ARappelTitre;
            LctARappelTexte = r.ARappelTexte;
            LctADateTimeIso = r.ADateTimeIso;
            LctAYear = r.AYear;
            LctAMonth = r.AMonth;
            LctADay = r.ADay;
            LctAHour = r.AHour;
            LctAMins = r.AMins;
            LctASecs = r.ASecs;
            LctADateTimeStr17 = r.ADateTimeStr17;
            LctASimultaneYN = r.ASimultaneYN;
            LctToaster = r.ALctToaster;
            LctSon = r.ALctSon;
            LctVisible = r.ALctVisible;
            LctSonFichierYN = r.ASonFichierYN;
            LctSonChemin = r.ASonChemin;
            InfExBusySimultYN = LctASimultaneYN;
            ControleLctPdtPassageTimer(this);
            if (generation != GenerationRappels)
                break;
        }
    } catch (const std::exception &) {
        Arreter(*AlarmEvent);
    }
}

void TPrincipal::ControleLctPdtPassageTimer(QObject *)
{
    try {
        myAlrmDateTime = MomentRappel(LctAYear, LctAMonth, LctADay, LctAHour, LctAMins);
        if (!MemeMinute(Maintenant(), myAlrmDateTime) && InfExBusySimultYN != u"Y"_s)
            return;
        if (BusyAlarm) {
            // Shown after the reminder on screen.
            AlrmDdeActual = true;
            ExeSqlX(u"TbAlarmeClock"_s, u"UPDATE TbAlarmeClock SET EmbouteillageYN = "_s + QuotedStr(u"Y"_s) +
                                            u" WHERE IdAlrm = "_s + QuotedStr(QString::number(LctARappelId)));
            return;
        }
        {
            const Occupe occupe(BusyAlarm);
            // Without the form nothing is shown; the reminder stays due.
            if (TFormOpeners::Instance().Has(formes::Rappels)) {
                TFormRequest request;
                request.Remettre(TRappelEchu{LctARappelId, LctARappelTitre, LctARappelTexte,
                                             DateHeureRappel(LctAYear, LctAMonth, LctADay, LctAHour, LctAMins),
                                             LctSonChemin, LctToaster, LctSon, LctVisible, LctSonFichierYN});
                if (LctToaster == u"Y"_s)
                    AfficherAlerte(TexteAlerteRappel(LctAYear, LctAMonth, LctADay, LctAHour, LctAMins));
                if (LctSon == u"Y"_s && Bip)
                    Bip();
                // Only an audio file is played; any other path is left for
                // the form to show, and opens on the user's click.
                std::optional<TSonRappel> son;
                if (LctSonFichierYN == u"Y"_s && EstFichierSon(LctSonChemin))
                    son.emplace(LctSonChemin);
                TFormOpeners::Instance().Open(*this, formes::Rappels, request);
            }
            AlrmDdeActual = true;
        }
    } catch (const std::exception &) {
        Arreter(*AlarmEvent);
        ui::ShowMessage(u"Erreur lecture Alertes - Ctrl Tps - lg 2107"_s);
    }
}

void TPrincipal::LancementCreationRappels(QObject *)
{
    TFormOpeners::Instance().Open(*this, formes::Rappels,
                                  {{rappels::TypSaiDiv, u"INSERT"_s}, {rappels::ActivePage, u"TabListe"_s}});
}
