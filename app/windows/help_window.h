#pragma once
// The user's guide in a window of the program's own, which every desktop can
// show, with a button that offers the desktop's browser instead. One window
// for the run: asking again brings it to the front on the page asked.

#include <QUrl>

class QPushButton;
class QTextBrowser;

namespace aide {

// Shows Page (a local or resource file) in the guide's window; the page's
// browser, whose window() is the guide's window.
QTextBrowser *AfficherGuide(const QUrl &Page);
// The window's button that opens the page shown in the desktop's browser.
QPushButton *BoutonNavigateur(QTextBrowser &Guide);

} // namespace aide
