/*
 * Looks a name up among the files built into the program, first by its exact path and then by a
 * scan ignoring case, and returns the whole content.
 */
#include "resources/resources.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace resources {

namespace {

const QString kFolder = QStringLiteral(":/rcdata");

QString Path(const QString &Name)
{
    const QString exact = kFolder + QLatin1Char('/') + Name;
    if (QFile::exists(exact))
        return exact;
    // Qt resource paths distinguish case, hence this scan; the first match is taken.
    const QStringList names = QDir(kFolder).entryList(QDir::Files);
    for (const QString &name : names)
        if (name.compare(Name, Qt::CaseInsensitive) == 0)
            return kFolder + QLatin1Char('/') + name;
    throw std::runtime_error("Ressource introuvable : " + Name.toStdString());
}

} // namespace

QByteArray Bytes(const QString &Name)
{
    QFile file(Path(Name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Ressource illisible : " + Name.toStdString());
    return file.readAll();
}

} // namespace resources
