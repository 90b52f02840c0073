/*
 * Maps model names to file names and sorts out, by prefix, the names that play a special part. Two
 * of the functions read the folder afresh at each call and the others only work on the text given,
 * so no state is kept between calls.
 */
#include "tools/letters/letter_models.h"

#include <QDir>
#include <QDirIterator>

using namespace Qt::Literals::StringLiterals;

namespace courrier {

QStringList ListeModeles(const QString &Folder)
{
    QStringList names;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString file = it.fileName();
        if (!file.endsWith(u".rvf"_s, Qt::CaseSensitive) || it.fileInfo().isDir())
            continue;
        const QString name = file.chopped(4);
        if (!name.startsWith(u"ws"_s, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QString NomFichierModele(const QString &Name)
{
    QString file = Name;
    // One character gives one "-", so the length never changes, but two names can meet: "A/B" and
    // "A:B" both become "A-B.rvf".
    for (QChar &c : file)
        if (QStringView(u"/\\:*?\"<>[]|").contains(c) || c.unicode() < 0x20)
            c = u'-';
    return file + u".rvf"_s;
}

QString FichierExistant(const QString &Folder, const QString &File)
{
    // The entry is returned as the folder spells it: asked for "devis.rvf", it gives "Devis.rvf"
    // if that is the file present.
    for (const QString &entry : QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(File, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

bool EstModeleProtege(const QString &Name)
{
    const QString n = Name.trimmed();
    return n.compare(u"w Nouveau"_s, Qt::CaseInsensitive) == 0 || n.compare(u"w Aide"_s, Qt::CaseInsensitive) == 0;
}

bool EstCopieProtegee(const QString &Name)
{
    const QString n = Name.trimmed();
    return n.compare(u"ws Nouveau"_s, Qt::CaseInsensitive) == 0 ||
           n.compare(u"ws Aide"_s, Qt::CaseInsensitive) == 0;
}

bool EstModeleParDefaut(const QString &Name) { return Name.startsWith(u'w', Qt::CaseInsensitive); }

// The first two characters are dropped, so "w Aide" gives "ws Aide.rvf"; Name must begin with "w"
// and one separator.
QString NomCopieCachee(const QString &Name) { return NomFichierModele(u"ws "_s + Name.mid(2)); }

} // namespace courrier
