#include "app/forms/help_window.h"

#include <QPointer>
#include <QTextBrowser>

#include "platform/ui/form.h"

using namespace Qt::Literals::StringLiterals;

namespace aide {

QTextBrowser *AfficherGuide(const QUrl &Page)
{
    static QPointer<QTextBrowser> fenetre;
    if (!fenetre) {
        // Kept with the main window, which it goes with.
        fenetre = new QTextBrowser(ui::Form::MainForm());
        fenetre->setWindowFlag(Qt::Window);
        fenetre->setAttribute(Qt::WA_DeleteOnClose);
        fenetre->setObjectName(u"TextBrowserAide"_s);
        // Web addresses of the guide open in the browser, if there is one.
        fenetre->setOpenExternalLinks(true);
        fenetre->resize(820, 640);
    }
    fenetre->setSource(Page);
    fenetre->setWindowTitle(fenetre->documentTitle().isEmpty() ? u"Aide"_s : fenetre->documentTitle());
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
    return fenetre;
}

} // namespace aide
