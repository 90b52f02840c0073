#include "printing/pdf_names.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

QString NomFichierPropose(const QString &Texte)
{
    QString nom;
    for (const QChar c : Texte)
        if (c != u'/' && c != u'\\' && c.category() != QChar::Other_Control)
            nom += c;
    nom = nom.trimmed();
    while (nom.startsWith(u'.'))
        nom.remove(0, 1);
    return nom.left(120);
}

QString CheminPdfVisionneuse(const QString &Folder, const QDateTime &Moment)
{
    QString base = Moment.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    base.replace(u':', u'_').replace(u'/', u'_');
    const QDir dir(Folder);
    QString chemin = dir.filePath(base + u".pdf"_s);
    for (int n = 2; QFileInfo::exists(chemin); ++n)
        chemin = dir.filePath(base + u" ("_s + QString::number(n) + u").pdf"_s);
    return chemin;
}
