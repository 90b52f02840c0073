#pragma once
// The user's guide in a window of the program's own, for a desktop that has
// no browser to open it. One window for the run: asking again brings it to
// the front on the page asked.

#include <QUrl>

class QTextBrowser;

namespace aide {

// Shows Page (a local or resource file) in the guide's window; the window.
QTextBrowser *AfficherGuide(const QUrl &Page);

} // namespace aide
