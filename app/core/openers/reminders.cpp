/*
 * Works out when a reminder falls due, words its two announcements and plays its sound. The
 * functions are independent and keep no shared state; playback lives in TSonRappel, which starts
 * it on construction and stops it on destruction. TSonRappel does not test its path, so
 * EstFichierSon has to be asked first.
 */
#include "app/core/openers/reminders.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Deux(int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); }

} // namespace

QDateTime MomentRappel(int Year, int Month, int Day, int Hour, int Mins)
{
    const QDate date(Year, Month, Day);
    const QTime time(Hour, Mins, 0);
    // Day 31 of month 2, or hour 24, gives an invalid QDateTime.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

bool MemeMinute(const QDateTime &A, const QDateTime &B)
{
    // Leaving out the seconds makes 14:05:00 equal 14:05:59.
    const QString format = u"dd/MM/yy hh:mm"_s;
    return A.toString(format) == B.toString(format);
}

QString TexteAlerteRappel(int Year, int Month, int Day, int Hour, int Mins)
{
    return u"\rNouveau Rappel\rDate: "_s + Deux(Day) + u'/' + Deux(Month) + u'/' + QString::number(Year) +
           u".\rHeure: "_s + Deux(Hour) + u':' + Deux(Mins) + u".\r"_s;
}

QString DateHeureRappel(int Year, int Month, int Day, int Hour, int Mins)
{
    return u"Date: "_s + Deux(Day) + u'/' + Deux(Month) + u'/' + QString::number(Year) +
           u"   -   "_s + u"Heure: "_s + Deux(Hour) + u':' + Deux(Mins);
}

bool EstFichierSon(const QString &Chemin)
{
    const QFileInfo info(Chemin);
    if (Chemin.isEmpty() || !info.isFile() || !info.isReadable())
        return false;
    // By content: a name ending in ".wav" proves nothing.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    return type.name().startsWith(u"audio/"_s);
}

// Sortie is declared first so that it outlives Joueur, which uses it.
struct TSonRappel::Lecteur {
    QAudioOutput Sortie;
    QMediaPlayer Joueur;
};

TSonRappel::TSonRappel(const QString &Chemin) : FLecteur(std::make_unique<Lecteur>())
{
    FLecteur->Joueur.setAudioOutput(&FLecteur->Sortie);
    FLecteur->Joueur.setSource(QUrl::fromLocalFile(QFileInfo(Chemin).absoluteFilePath()));
    FLecteur->Joueur.play();
}

// Defined here because unique_ptr needs the complete Lecteur to delete it.
TSonRappel::~TSonRappel() { FLecteur->Joueur.stop(); }
