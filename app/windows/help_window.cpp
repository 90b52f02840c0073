/*
 * Keeps one guide window and reuses it for the pages asked. AfficherGuide builds it when there is
 * none, loads the page and brings it to the front. BoutonNavigateur finds its button again from
 * the browser alone.
 */
#include "app/windows/help_window.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/shell/shell.h"
#include "platform/ui/form.h"
#include "platform/ui/handler.h"

using namespace Qt::Literals::StringLiterals;

namespace aide {

QTextBrowser *AfficherGuide(const QUrl &Page)
{
    // Closing deletes the window and the browser in it, which clears this pointer, so the next
    // call builds a new window.
    static QPointer<QTextBrowser> guide;
    if (!guide) {
        // Kept with the main window, which it goes with.
        auto *fenetre = new QWidget(ui::Form::MainForm(), Qt::Window);
        fenetre->setAttribute(Qt::WA_DeleteOnClose);
        fenetre->setObjectName(u"FenetreAide"_s);
        fenetre->resize(820, 640);
        auto *layout = new QVBoxLayout(fenetre);
        auto *haut = new QHBoxLayout;
        auto *navigateur = new QPushButton(u"Ouvrir dans le navigateur"_s, fenetre);
        navigateur->setObjectName(u"BtnNavigateurAide"_s);
        haut->addStretch();
        haut->addWidget(navigateur);
        layout->addLayout(haut);
        guide = new QTextBrowser(fenetre);
        guide->setObjectName(u"TextBrowserAide"_s);
        // Web addresses of the guide open in the browser, if there is one.
        guide->setOpenExternalLinks(true);
        layout->addWidget(guide, 1);
        QTextBrowser *page = guide;
        ui::Connect(navigateur, &QPushButton::clicked, fenetre, [page] {
            // The source is read at the click, so after a link has been followed the page now
            // shown is the one opened.
            if (!platform::OpenUrl(page->source()))
                ui::ShowMessage(u"Aucun navigateur n'a pu ouvrir le guide : il reste affiché ici."_s);
        });
    }
    guide->setSource(Page);
    QWidget *fenetre = guide->window();
    // The document's title is known only once setSource has loaded the page.
    fenetre->setWindowTitle(guide->documentTitle().isEmpty() ? u"Aide"_s : guide->documentTitle());
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
    return guide;
}

QPushButton *BoutonNavigateur(QTextBrowser &Guide)
{
    // The button is found by its object name, which must stay the one given in AfficherGuide;
    // otherwise the result is null.
    return Guide.window()->findChild<QPushButton *>(u"BtnNavigateurAide"_s);
}

} // namespace aide
