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

// A due reminder as the scheduler hands it to the reminder form, which shows
// it on its reading page: the record, its texts and date line, the linked
// path, and its four choices as stored ("Y" checks the pair's "Oui", "N" its
// "Non", anything else leaves the pair as it is).
struct TRappelEchu {
    int Id = 0;
    QString Titre, Texte, DateHeure, CheminSon;
    QString Toaster, Son, Visible, FichierSon;
};

// The reminder form's request fields that the main window's command sets:
// the entry mode ("INSERT") and the page shown first ("TabListe").
namespace rappels {
inline const QString TypSaiDiv = QStringLiteral("TypSaiDiv");
inline const QString ActivePage = QStringLiteral("ActivePage");
} // namespace rappels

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
