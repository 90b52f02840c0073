#include "platform/ui/modal_host.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>
#include <string_view>

#include "platform/ui/form.h"

namespace ui {

namespace {

QMessageBox::StandardButton StandardButtonOf(int id)
{
    switch (id) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrAbort: return QMessageBox::Abort;
    case mrRetry: return QMessageBox::Retry;
    case mrIgnore: return QMessageBox::Ignore;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconOf(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Messages separate their lines with carriage returns; Qt breaks on "\n".
QString Lines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Room for the title bar's buttons and the box's icon, in pixels.
constexpr int kTitleBarButtons = 120;

// Text broken at its spaces into lines no wider than Width; a word wider
// than that keeps a line of its own. Only the spaces where a line breaks
// become line breaks.
QString Wrapped(const QString &Text, const QFontMetrics &Metrics, int Width)
{
    QStringList lines;
    for (const QString &line : Text.split(QLatin1Char('\n'))) {
        if (Metrics.horizontalAdvance(line) <= Width) {
            lines << line;
            continue;
        }
        QString current;
        bool first = true;
        for (const QString &word : line.split(QLatin1Char(' '))) {
            const QString longer = first ? word : current + QLatin1Char(' ') + word;
            if (!first && !current.isEmpty() && Metrics.horizontalAdvance(longer) > Width) {
                lines << current;
                current = word;
            } else {
                current = longer;
            }
            first = false;
        }
        lines << current;
    }
    return lines.join(QLatin1Char('\n'));
}

// Qt wraps a message at half the screen or at the width of its heading,
// whichever is less: a box without heading came out a few words wide. Each
// text is given the width of its longest line, up to two thirds of the main
// window (of the screen while there is none), and broken into lines beyond
// it. Qt wraps a label itself only where the box would pass its own limit
// (half the screen, at most 500 pixels): on a wide screen, under a narrow
// main window, a long line was cut at the box's edge.
void Widen(QMessageBox &box)
{
    const QWidget *main = Form::MainForm();
    int limit = 0;
    if (main && main->isVisible())
        limit = main->width() * 2 / 3;
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        limit = screen->availableGeometry().width() * 2 / 3;
    // A short text still leaves room for the whole title beside the title
    // bar's buttons: "Terminé !" under "Remarque..." came out as "R...".
    const int title = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto *label = box.findChild<QLabel *>(QLatin1String(name));
        if (!label)
            continue;
        if (!Qt::mightBeRichText(label->text()))
            label->setText(Wrapped(label->text(), label->fontMetrics(), limit - 2));
        int longest = name == std::string_view("qt_msgbox_label") ? title : 0;
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            longest = std::max(longest, label->fontMetrics().horizontalAdvance(line));
        label->setMinimumWidth(std::min(longest + 2, limit));
    }
}

int Run(const DialogSpec &d, bool task)
{
    QMessageBox box(Form::Opener());
    const std::vector<std::pair<QAbstractButton *, int>> buttons = PrepareBox(box, d, task);
    box.exec();
    for (auto &[button, id] : buttons)
        if (box.clickedButton() == button)
            return id;
    return mrCancel;
}

class QtModalHost final : public ModalHost {
public:
    int ShowModal(Form &form) override { return form.ExecModal(); }
    int TaskDialog(const DialogSpec &d) override { return Run(d, true); }
    int MessageBox(const DialogSpec &d) override { return Run(d, false); }
};

QtModalHost qtHost;
ModalHost *installed = nullptr;

} // namespace

std::vector<std::pair<QAbstractButton *, int>> PrepareBox(QMessageBox &box, const DialogSpec &d,
                                                          bool task)
{
    box.setWindowTitle(d.Title.isEmpty() ? QApplication::applicationDisplayName() : d.Title);
    box.setIcon(IconOf(d.Icon));
    // A task dialog without heading is a plain message.
    if (task && !d.Heading.isEmpty()) {
        box.setText(Lines(d.Heading));
        box.setInformativeText(Lines(d.Text));
    } else {
        box.setText(Lines(d.Text));
    }
    Widen(box);
    std::vector<std::pair<QAbstractButton *, int>> buttons;
    for (int id : d.Buttons)
        buttons.emplace_back(box.addButton(StandardButtonOf(id)), id);
    int def = d.DefaultButton == mrNone && !d.Buttons.empty() ? d.Buttons.front() : d.DefaultButton;
    for (auto &[button, id] : buttons)
        if (id == def)
            box.setDefaultButton(static_cast<QPushButton *>(button));
    return buttons;
}

ModalHost &Host() { return installed ? *installed : qtHost; }

ModalHost *InstallHost(ModalHost *host)
{
    ModalHost *previous = installed;
    installed = host;
    return previous;
}

void ShowMessage(const QString &text, DialogIcon icon)
{
    DialogSpec d;
    d.Text = text;
    d.Icon = icon;
    Host().MessageBox(d);
}

} // namespace ui
