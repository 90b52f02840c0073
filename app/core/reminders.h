#pragma once
// The reminders of the open company as the scheduler holds them, and what the
// scheduler needs to decide and show one: when it falls due, the texts that
// announce it, and the sound it may play.

#include <QDateTime>
#include <QString>
#include <memory>

// One active reminder, as loaded from TbAlarmeClock.
struct TRappel {
    int ARappelId = 0;
    QString ARappelTitre;
    QString ARappelTexte;
    QString ADateTimeIso;
    int AYear = 0, AMonth = 0, ADay = 0, AHour = 0, AMins = 0, ASecs = 0;
    QString ADateTimeStr17;
    // "Y": due at the next check (its moment had passed at loading, or it fell
    // due while another reminder was on screen).
    QString ASimultaneYN;
    QString ALctToaster, ALctSon, ALctVisible, ASonFichierYN, ASonChemin;
};

// The reminder's moment, seconds 0; invalid when its parts make no date.
QDateTime MomentRappel(int Year, int Month, int Day, int Hour, int Mins);
// A reminder is due during its whole minute.
bool MemeMinute(const QDateTime &A, const QDateTime &B);
// The alert window's text and the reading page's date line.
QString TexteAlerteRappel(int Year, int Month, int Day, int Hour, int Mins);
QString DateHeureRappel(int Year, int Month, int Day, int Hour, int Mins);

// True for an existing local file whose content is audio. Only such a file is
// ever played; any other stored path is only shown.
bool EstFichierSon(const QString &Chemin);

// Plays an audio file for as long as it lives.
class TSonRappel {
public:
    explicit TSonRappel(const QString &Chemin);
    ~TSonRappel();
    TSonRappel(const TSonRappel &) = delete;
    TSonRappel &operator=(const TSonRappel &) = delete;

private:
    struct Lecteur;
    std::unique_ptr<Lecteur> FLecteur;
};
