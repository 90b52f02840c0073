// Tab goes round every form the program opens, as in any desktop dialog: the
// form opens with a control focused, Tab visits each enabled control in sight
// that takes Tab once, in the order of the form, and comes back to the first;
// Shift+Tab goes the other way. Each form is opened through the opener table,
// with no request and with the request of each main window command that
// opens it, and the start-up forms as the start-up makes them.

#include <QAbstractItemView>
#include <QApplication>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <typeinfo>

#include "app/principal/commands.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/ui/text_controls.h"
#include "program/forms.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Nom(const QWidget *w)
{
    if (!w)
        return u"<aucun>"_s;
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Where Tab stops: the control, or for a radio button of an exclusive group
// (the radio buttons of one parent) the group, entered at one of its buttons
// and left at the next control, the arrows moving inside it.
const QObject *Arret(const QWidget *w)
{
    const auto *radio = qobject_cast<const QRadioButton *>(w);
    return radio && radio->autoExclusive() ? radio->parent() : w;
}

// The stops of Tab, in the order of the form's focus chain: the order the
// form made its controls in, unless it set another. A control that hands its
// focus to another (a page control to its tabs, a spin box to its edit) is
// the other one.
std::vector<const QObject *> ArretsTab(QWidget &Form)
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

QString Noms(const std::vector<const QObject *> &Arrets)
{
    QStringList noms;
    for (const QObject *o : Arrets)
        noms << (o->isWidgetType() ? Nom(static_cast<const QWidget *>(o)) : QString());
    return noms.join(u' ');
}

// The stops reached by Presses presses of Key, each from the control the
// focus is on. A grid whose cells are edited takes Tab from cell to cell
// (its own tests walk them): the tour steps over it with the key.
std::vector<const QObject *> Appuis(QWidget &Form, Qt::Key Key, std::size_t Presses)
{
    std::vector<const QObject *> atteints;
    for (std::size_t i = 0; i < Presses; ++i) {
        QWidget *focus = QApplication::focusWidget();
        auto *grille = qobject_cast<QAbstractItemView *>(focus);
        const bool cellules = grille && grille->tabKeyNavigation();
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
QString HorsDeLeurPage(const std::vector<const QObject *> &Arrets)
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
const struct {
    const char *Champ;
    const char *Texte;
} kAvantDePartir[] = {
    {"EdtMontantFreFr", "100"}, // the amount of a purchase invoice
};

// What goes wrong going round Form with Tab, then with Shift+Tab, from the
// control it opened on; empty when nothing does. A form with no control to
// focus (a gauge) has nothing to go round.
QString Tour(ui::Form &Form)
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

class FormsKeyboard : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        FDejaLa = TFormOpeners::Instance().Forms();
        FDemarrage = RegisterForms();
    }
    void TearDown() override
    {
        for (const QString &f : TFormOpeners::Instance().Forms())
            if (!FDejaLa.contains(f))
                TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }

    // Opens Form through the table with Request and goes round the first form
    // shown; the forms shown and their faults are noted. A script that no
    // form took waits for the next opening.
    void Ouvrir(const QString &Ouverture, const QString &Form)
    {
        FOuverture = Ouverture;
        FForme = Form;
        if (!FScriptEnAttente) {
            FScriptEnAttente = true;
            host.OnForm<ui::Form>([this](ui::Form &f) {
                FScriptEnAttente = false;
                Montrees.insert(FForme);
                ++Tours;
                if (const QString fautes = Tour(f); !fautes.isEmpty())
                    Fautes << FOuverture + u" (« "_s + f.Caption() + u" ») : "_s + fautes;
                f.hide();
            });
        }
    }
    void Ouvrir(const QString &Ouverture, const QString &Form, const TFormRequest &Request)
    {
        Ouvrir(Ouverture, Form);
        ui::RunHandler([&] { TFormOpeners::Instance().Open(principal, Form, Request); });
    }

    QStringList FDejaLa;
    std::vector<TStartupForm> FDemarrage;
    QString FOuverture;
    QString FForme;
    bool FScriptEnAttente = false;
    QSet<QString> Montrees;
    int Tours = 0;
    QStringList Fautes;
};

TEST_F(FormsKeyboard, TabGoesRoundEveryFormTheProgramOpens)
{
    // A form is opened as each command of the main window opens it; a form
    // that none showed, as other forms open it.
    for (const TCommande &c : Commandes())
        if (TFormOpeners::Instance().Has(c.Forme))
            Ouvrir(c.Nom + u" -> "_s + c.Forme, c.Forme, c.Requete);
    // What the forms that other forms open need to be shown.
    const std::pair<QString, TFormRequest> demandes[] = {
        {formes::PresentationDoc, TFormRequest::Remise(TOuverturePresentation{})},
        {formes::Conversion, TFormRequest::Remise(TDocumentAConvertir{})},
    };
    for (const QString &f : TFormOpeners::Instance().Forms())
        if (!Montrees.contains(f)) {
            const auto d = std::find_if(std::begin(demandes), std::end(demandes), [&](const auto &d) { return d.first == f; });
            Ouvrir(f, f, d == std::end(demandes) ? TFormRequest() : d->second);
        }
    for (const TStartupForm &d : FDemarrage) {
        if (!d.Create)
            continue;
        const std::unique_ptr<ui::Form> f = d.Create();
        Montrees.insert(d.Name);
        ++Tours;
        f->show();
        if (const QString fautes = Tour(*f); !fautes.isEmpty())
            Fautes << d.Name + u" (démarrage) : "_s + fautes;
        f->hide();
    }
    EXPECT_TRUE(Fautes.isEmpty()) << Fautes.size() << " of " << Tours << " forms shown:\n" << Fautes.join(u"\n\n"_s).toStdString();
    QStringList jamais;
    for (const QString &f : TFormOpeners::Instance().Forms())
        if (!Montrees.contains(f))
            jamais << f;
    // The print engine shows only the pages of a print job, which needs a
    // document laid out.
    EXPECT_EQ(jamais.join(u' ').toStdString(), formes::MoteurImpression.toStdString());
}

} // namespace
