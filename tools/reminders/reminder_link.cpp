/*
 * Classifies a link's text by trying it as a web address first, then as an existing local file,
 * and builds the address through one function for both classifying and opening.
 */
#include "tools/reminders/reminder_link.h"

#include <QFileInfo>
#include <QMimeDatabase>

using namespace Qt::Literals::StringLiterals;

QUrl AdresseLien(const QString &Lien)
{
    const QString t = Lien.trimmed();
    return QUrl(t.startsWith(u"www."_s, Qt::CaseInsensitive) ? u"https://"_s + t : t, QUrl::StrictMode);
}

TLienRappel ClasserLien(const QString &Lien)
{
    const QString t = Lien.trimmed();
    if (t.isEmpty())
        return TLienRappel::Aucun;
    const QUrl url = AdresseLien(t);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s))
        return TLienRappel::Web;
    // A relative path is refused, since its target would depend on the working directory; a folder
    // fails isFile.
    const QFileInfo info(scheme == u"file"_s ? url.toLocalFile() : t);
    if (!info.isAbsolute() || !info.isFile())
        return TLienRappel::Aucun;
    static const QStringList programmes{u"application/x-executable"_s, u"application/x-sharedlib"_s,
                                        u"application/x-shellscript"_s, u"application/x-desktop"_s,
                                        u"application/x-ms-dos-executable"_s, u"application/x-msdownload"_s,
                                        u"application/x-perl"_s, u"text/x-python"_s, u"application/x-java-archive"_s};
    const QString type = QMimeDatabase().mimeTypeForFile(info).name();
    // Either sign is enough: a Python script without execute permission is still caught by its
    // type.
    if (info.isExecutable() || programmes.contains(type))
        return TLienRappel::Programme;
    return TLienRappel::Fichier;
}
