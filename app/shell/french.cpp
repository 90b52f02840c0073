#include "app/shell/french.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

namespace {

constexpr const char *kFrancais = "fr_FR.UTF-8";

// The few texts of Qt's file dialogs that Qt's French translations of this
// version leave in English: the kind of an entry in the dialog's list.
class TraductionsComplementaires final : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QString> textes{
            {"Folder", QStringLiteral("Dossier")},
            {"File Folder", QStringLiteral("Dossier")},
            {"Drive", QStringLiteral("Lecteur")},
            {"Shortcut", QStringLiteral("Raccourci")},
            {"Alias", QStringLiteral("Alias")},
            {"File", QStringLiteral("Fichier")},
            {"%1 File", QStringLiteral("Fichier %1")},
            {"Unknown", QStringLiteral("Inconnu")},
        };
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileIconProvider") != 0)
            return {};
        return textes.value(QByteArray(sourceText));
    }
};

} // namespace

void ImposerLocaleSystemeFrancaise()
{
    // LC_ALL would win over the categories set below: what it said for the
    // others (characters, sorting) is kept in their own variables.
    const QByteArray tout = qgetenv("LC_ALL");
    if (!tout.isEmpty()) {
        for (const char *categorie : {"LC_CTYPE", "LC_COLLATE"})
            if (qEnvironmentVariableIsEmpty(categorie))
                qputenv(categorie, tout);
        qunsetenv("LC_ALL");
    }
    for (const char *categorie : {"LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MEASUREMENT"})
        qputenv(categorie, kFrancais);
    qputenv("LANGUAGE", "fr");
}

bool InstallerFrancais(QCoreApplication &app)
{
    // The engine formats and reads its numbers with the C library: its
    // decimal separator stays the point whatever the environment says.
    std::setlocale(LC_NUMERIC, "C");
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    // Owned by the application, so they last as long as the texts they translate.
    QCoreApplication::installTranslator(new TraductionsComplementaires(&app));
    auto *translator = new QTranslator(&app);
    if (!translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
