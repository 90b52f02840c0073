#pragma once
// A walk round a shown form with Tab, then Shift+Tab, as the user presses
// them: the form opens with a control focused, Tab visits each enabled
// control in sight that takes Tab once, in the order of the form, and comes
// back to the first; Shift+Tab goes the other way.
//
//   const QString fautes = tab_tour::Tour(form); // empty: nothing wrong

#include <QAbstractItemView>
#include <QApplication>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/scripted_host.h"
#include "platform/ui/text_controls.h"

namespace tab_tour {

using namespace Qt::Literals::StringLiterals;

inline QString Nom(const QWidget *w)
{
    if (!w)
        return u"<aucun>"_s;
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Where Tab stops: the control, or for a radio button of an exclusive group
// (the radio buttons of one parent) the group, entered at one of its buttons
// and left at the next control, the arrows moving inside it.
inline const QObject *Arret(const QWidget *w)
{
    const auto *radio = qobject_cast<const QRadioButton *>(w);
    return radio && radio->autoExclusive() ? radio->parent() : w;
}

// The stops of Tab, in the order of the form's focus chain: the order the
// form made its controls in, unless it set another. A control that hands its
// focus to another (a page control to its tabs, a spin box to its edit) is
// the other one.
inline std::vector<const QObject *> ArretsTab(QWidget &Form)
{
    std::vector<const QObject *> arrets;
    for (QWidget *w = Form.nextInFocusChain(); w && w != &Form; w = w->nextInFocusChain()) {
        const bool radio = Arret(w) != w; // its focus policy follows the group's focus
        if (w->window() == &Form && (radio || (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) &&
            w->isEnabled() && w->isVisible() && !w->focusProxy() &&
            std::find(arrets.begin(), arrets.end(), Arret(w)) == arrets.end())
            arrets.push_back(Arret(w));
    }
    return arrets;
}

inline QString Noms(const std::vector<const QObject *> &Arrets)
{
    QStringList noms;
    for (const QObject *o : Arrets)
        noms << (o->isWidgetType() ? Nom(static_cast<const QWidget *>(o)) : QString());
    return noms.join(u' ');
}

// The stops reached by Presses presses of Key, each from the control the
// focus is on. A grid whose cells are edited takes Tab from cell to cell
// (its own tests walk them): the tour steps over it with the key. Any other
// grid is one stop, however it takes Tab.
inline std::vector<const QObject *> Appuis(QWidget &Form, Qt::Key Key, std::size_t Presses)
{
    std::vector<const QObject *> atteints;
    for (std::size_t i = 0; i < Presses; ++i) {
        QWidget *focus = QApplication::focusWidget();
        auto *grille = qobject_cast<QAbstractItemView *>(focus);
        const bool cellules = grille && grille->tabKeyNavigation() &&
                              grille->editTriggers() != QAbstractItemView::NoEditTriggers;
        if (cellules)
            grille->setTabKeyNavigation(false);
        QTest::keyClick(focus ? focus : &Form, Key);
        if (cellules)
            grille->setTabKeyNavigation(true);
        atteints.push_back(Arret(QApplication::focusWidget()));
    }
    return atteints;
}

// The stops of a page control's shown page that do not follow its tabs, as
// the page shows under them.
inline QString HorsDeLeurPage(const std::vector<const QObject *> &Arrets)
{
    QStringList fautes;
    for (std::size_t t = 0; t < Arrets.size(); ++t) {
        const auto *onglets = qobject_cast<const QTabBar *>(Arrets[t]);
        const auto *pages = onglets ? qobject_cast<const QTabWidget *>(onglets->parent()) : nullptr;
        if (!pages)
            continue;
        std::size_t suivant = t + 1;
        for (std::size_t i = 0; i < Arrets.size(); ++i) {
            if (i == t || !pages->isAncestorOf(static_cast<const QWidget *>(Arrets[i])))
                continue;
            if (i != suivant)
                fautes << Noms({Arrets[i]}) + u" loin des onglets de "_s + Nom(pages);
            suivant = i + 1;
        }
    }
    return fautes.join(u", "_s);
}

// The fields a form does not let the user leave empty, and what the tour
// types in them first, as the user must.
struct TChampRequis {
    const char *Champ;
    const char *Texte;
};
inline const TChampRequis kAvantDePartir[] = {
    {"EdtMontantFreFr", "100"}, // the amount of a purchase invoice
    {"EdtPrxUnitTTC", "12"},    // a line's unit price including tax
};

// What goes wrong going round Form with Tab, then with Shift+Tab, from the
// control it opened on; empty when nothing does. A form with no control to
// focus (a gauge) has nothing to go round.
inline QString Tour(ui::Form &Form)
{
    QApplication::setActiveWindow(&Form);
    Form.activateWindow();
    if (!QTest::qWaitForWindowActive(&Form))
        return u"la fenêtre n'est pas devenue active"_s;
    for (const auto &a : kAvantDePartir)
        if (auto *champ = Form.findChild<ui::Edit *>(QString::fromLatin1(a.Champ)); champ && champ->isVisible())
            ui::TypeText(champ, QString::fromLatin1(a.Texte));
    const std::vector<const QObject *> arrets = ArretsTab(Form);
    if (arrets.empty())
        return {};
    if (const QString loin = HorsDeLeurPage(arrets); !loin.isEmpty())
        return loin;
    QWidget *premier = QApplication::focusWidget();
    const auto debut = std::find(arrets.begin(), arrets.end(), Arret(premier));
    if (debut == arrets.end())
        return u"ouverte sur "_s + Nom(premier) + u", qui n'est pas un arrêt de Tab parmi : "_s + Noms(arrets);
    std::vector<const QObject *> attendus(debut + 1, arrets.end());
    attendus.insert(attendus.end(), arrets.begin(), debut + 1);
    QString fautes;
    if (const auto avant = Appuis(Form, Qt::Key_Tab, arrets.size()); avant != attendus)
        fautes += u"Tab depuis "_s + Nom(premier) + u" : "_s + Noms(avant) + u" au lieu de "_s + Noms(attendus);
    // Shift+Tab comes back the same way, to the control the tour began on.
    std::reverse(attendus.begin(), attendus.end());
    std::rotate(attendus.begin(), attendus.begin() + 1, attendus.end());
    if (const auto arriere = Appuis(Form, Qt::Key_Backtab, arrets.size()); arriere != attendus)
        fautes += (fautes.isEmpty() ? u""_s : u" ; "_s) + u"Maj+Tab : "_s + Noms(arriere) + u" au lieu de "_s +
                  Noms(attendus);
    return fautes;
}

} // namespace tab_tour
