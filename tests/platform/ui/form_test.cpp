#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/engine_forms.h"
#include "platform/ui/form.h"
#include "platform/ui/scripted_host.h"
#include "platform/ui/text_controls.h"
#include "support/return_key.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A small form as the program's forms are written: controls built in the
// constructor, handlers as methods, request and result values public.
class TFrmEssai : public ui::Form {
public:
    TFrmEssai()
    {
        SetCaption(u"Essai"_s);
        auto *layout = new QVBoxLayout(this);
        EdtNom = new ui::Edit(this, u"EdtNom"_s);
        BtnValider = new ui::Button(this, u"BtnValider"_s, u"Valider"_s);
        layout->addWidget(EdtNom);
        layout->addWidget(BtnValider);
        BtnValider->OnClick = [this] { BtnValiderClick(); };
    }

    ui::Edit *EdtNom;
    ui::Button *BtnValider;
    QString Resultat;
    bool AccepterFermeture = true;
    QStringList Events;
    std::function<void()> AuShow;

    void BtnValiderClick()
    {
        Resultat = EdtNom->Text();
        SetModalResult(ui::mrOk);
    }

protected:
    void FormCreate() override { Events << u"create"_s; }
    void FormShow() override
    {
        Events << u"show"_s;
        if (AuShow)
            AuShow();
    }
    void FormCloseQuery(bool &CanClose) override
    {
        Events << u"closequery"_s;
        CanClose = AccepterFermeture;
    }
    void FormClose() override { Events << u"close"_s; }
};

TEST(Form, ShownThroughTheModalSeamTypedIntoAndValidated)
{
    ui::ScriptedHost host;
    host.OnForm<TFrmEssai>([](TFrmEssai &f) {
        ui::TypeText(f.EdtNom, u"Crémerie"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    auto form = ui::Form::Create<TFrmEssai>();

    EXPECT_EQ(form->ShowModal(), ui::mrOk);
    EXPECT_EQ(form->Resultat, u"Crémerie"_s);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Events, (QStringList{u"create"_s, u"show"_s, u"closequery"_s, u"close"_s}));
    EXPECT_EQ(host.Forms(), QStringList{u"Essai"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST(Form, CloseQueryKeepsTheFormOpenUntilItAgrees)
{
    ui::ScriptedHost host;
    host.OnForm<TFrmEssai>([](TFrmEssai &f) {
        f.AccepterFermeture = false;
        f.Close();
        EXPECT_TRUE(f.isVisible());
        f.SetModalResult(ui::mrOk); // refused as well: the result falls back to none
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        f.AccepterFermeture = true;
        f.Close();
    });
    auto form = ui::Form::Create<TFrmEssai>();

    EXPECT_EQ(form->ShowModal(), ui::mrCancel); // the close box's result
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(host.Problems().empty());
}

TEST(Form, ScriptedHostReportsWhatGoesAgainstTheScript)
{
    ui::ScriptedHost host;
    auto form = ui::Form::Create<TFrmEssai>();
    form->ShowModal(); // no script
    host.OnForm<TFrmEssai>([](TFrmEssai &) {});
    form->ShowModal(); // left open
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(host.Problems().size(), 2);
    EXPECT_TRUE(host.Problems()[0].contains(u"no script"_s));
    EXPECT_TRUE(host.Problems()[1].contains(u"left open"_s));
}

// Return presses the button that has the focus, as in a dialog; typed in a
// control that leaves it to the form, it presses the default button; nothing
// else takes it from the form.
TEST(Form, ReturnPressesTheFocusedButtonElseTheDefaultOne)
{
    enum class Focus { Edit, Button, SpeedButton };
    struct TCase {
        const char *Name;
        bool Default;
        bool Enabled;
        Focus On;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QString Clicked;
    };
    const TCase cases[] = {
        {"Return", true, true, Focus::Edit, Qt::Key_Return, Qt::NoModifier, u"BtnValider"_s},
        {"keypad Enter", true, true, Focus::Edit, Qt::Key_Enter, Qt::KeypadModifier, u"BtnValider"_s},
        {"no default button", false, true, Focus::Edit, Qt::Key_Return, Qt::NoModifier, QString()},
        {"default button disabled", true, false, Focus::Edit, Qt::Key_Return, Qt::NoModifier, QString()},
        {"Ctrl+Return", true, true, Focus::Edit, Qt::Key_Return, Qt::ControlModifier, QString()},
        {"on another button", true, true, Focus::Button, Qt::Key_Return, Qt::NoModifier, u"BtnAutre"_s},
        {"keypad Enter on another button", true, true, Focus::Button, Qt::Key_Enter, Qt::KeypadModifier,
         u"BtnAutre"_s},
        {"on a speed button", true, true, Focus::SpeedButton, Qt::Key_Return, Qt::NoModifier, u"SbtAutre"_s},
        {"on a button, no default", false, true, Focus::Button, Qt::Key_Return, Qt::NoModifier, u"BtnAutre"_s},
    };
    for (const TCase &c : cases) {
        ui::ScriptedHost host;
        QStringList clicks;
        host.OnForm<TFrmEssai>([&](TFrmEssai &f) {
            auto *autre = new ui::Button(&f, u"BtnAutre"_s, u"Autre"_s);
            auto *rapide = new ui::SpeedButton(&f, u"SbtAutre"_s, u"Rapide"_s);
            for (QWidget *b : std::initializer_list<QWidget *>{autre, rapide}) {
                f.layout()->addWidget(b);
                b->show();
            }
            f.BtnValider->setDefault(c.Default);
            f.BtnValider->setEnabled(c.Enabled);
            for (ui::Button *b : {f.BtnValider, autre})
                b->OnClick = [&clicks, b] { clicks << b->Name(); };
            rapide->OnClick = [&clicks, rapide] { clicks << rapide->Name(); };
            ui::TypeText(f.EdtNom, u"Crémerie"_s);
            QWidget *focus = c.On == Focus::Edit ? static_cast<QWidget *>(f.EdtNom)
                             : c.On == Focus::Button ? static_cast<QWidget *>(autre)
                                                     : rapide;
            focus->setFocus(Qt::TabFocusReason);
            QTest::keyClick(focus, c.Key, c.Modifiers);
            f.SetModalResult(ui::mrCancel);
        });
        auto form = ui::Form::Create<TFrmEssai>();
        form->ShowModal();
        EXPECT_EQ(clicks, c.Clicked.isEmpty() ? QStringList() : QStringList{c.Clicked}) << c.Name;
    }
}

// The engine's dialogs have a default button: Return with the focus on
// another of their buttons presses that one.
TEST(Form, ReturnOnAButtonOfTheEngineDialogsPressesThatButton)
{
    ui::ScriptedHost host;
    host.OnForm<ui::TKLDPassDialog>([](ui::TKLDPassDialog &f) {
        EXPECT_EQ(ReturnOnEachButton(f), (QStringList{u"cbOk > cbOk"_s, u"cbCancel > cbCancel"_s}));
        f.SetModalResult(ui::mrCancel);
    });
    ui::Form::Create<ui::TKLDPassDialog>()->ShowModal();
    auto wait = ui::Form::Create<ui::TfrmWait>();
    wait->show();
    EXPECT_EQ(ReturnOnEachButton(*wait),
              (QStringList{u"btnCancel > btnCancel"_s, u"btnBgMode > btnBgMode"_s}));
    wait->CloseWindow();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST(Form, ControlsAreFoundByNameAndWalkedInCreationOrder)
{
    ui::Form form;
    auto *pages = new ui::PageControl(&form, u"sPageControl1"_s);
    auto *page = new ui::TabSheet(pages, u"sTabSheet1"_s, u"Fiche"_s);
    auto *group = new ui::GroupBox(page, u"GpIdentite"_s, u"Identité"_s);
    auto *nom = new ui::Edit(group, u"XQST_DCF_Nom"_s);
    nom->Tag = 4;
    auto *top = new ui::Edit(&form, u"XQST_DCF_Adr1"_s);
    top->Tag = 5;
    auto *ville = new ui::Edit(group, u"XQST_DCF_Ville"_s);
    ville->Tag = 9;

    QStringList names;
    for (ui::Control *c : form.Controls())
        names << c->Name();
    EXPECT_EQ(names, (QStringList{u"sPageControl1"_s, u"sTabSheet1"_s, u"GpIdentite"_s,
                                  u"XQST_DCF_Nom"_s, u"XQST_DCF_Adr1"_s, u"XQST_DCF_Ville"_s}));
    EXPECT_EQ(form.Find<ui::Edit>(u"xqst_dcf_ville"_s), ville);
    EXPECT_EQ(form.Find<ui::Edit>(u"XQST_DCF_Ville"_s)->Tag, 9);
    EXPECT_EQ(form.Find<ui::Edit>(u"GpIdentite"_s), nullptr); // not an edit
    EXPECT_EQ(nom->Owner(), &form);

    delete top;
    EXPECT_EQ(form.FindComponent(u"XQST_DCF_Adr1"_s), nullptr);
    EXPECT_EQ(form.Controls().size(), 5u);
}

// The window manager keeps a modal form over the one that opened it, so
// that a click on the main window cannot bring it over an open dialog.
TEST(Form, AModalFormStaysOverTheFormThatOpenedIt)
{
    ui::Form main, editeur, dialogue;
    ui::Form::SetMainForm(&main);
    main.show();
    // The form the modal loop shows: over the main window, then the next
    // over it.
    for (ui::Form *f : {&editeur, &dialogue}) {
        f->setWindowModality(Qt::ApplicationModal);
        f->AttachToOpener();
        f->show();
    }
    ASSERT_NE(editeur.windowHandle(), nullptr);
    ASSERT_NE(dialogue.windowHandle(), nullptr);
    EXPECT_EQ(editeur.windowHandle()->transientParent(), main.windowHandle());
    EXPECT_EQ(dialogue.windowHandle()->transientParent(), editeur.windowHandle());
    for (ui::Form *f : {&dialogue, &editeur}) {
        f->hide();
        f->setWindowModality(Qt::NonModal);
    }
    ui::Form::SetMainForm(nullptr);
}

// What a form opens belongs to it, even from its show event, before Qt
// counts it modal or the window system makes it active: a form or a message
// box is a dialog of that form (X tells a window manager whose window a
// dialog is, never a plain window's), and the window manager keeps it over it.
TEST(Form, WhatAFormOpensIsADialogOfThatForm)
{
    ui::Form main;
    ui::Form::SetMainForm(&main);
    main.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &main);
    const auto proprietaire = [](QWidget &w) { return w.windowHandle() ? w.windowHandle()->transientParent() : nullptr; };

    TFrmEssai editeur, dialogue;
    QWindow *deLaBoite = nullptr, *duDialogue = nullptr;
    editeur.AuShow = [&] {
        QTimer::singleShot(0, &editeur, [&] {
            if (auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                deLaBoite = proprietaire(*boite);
                boite->accept();
            }
        });
        ui::ShowMessage(u"Fiche enregistrée."_s);
        QTimer::singleShot(0, &dialogue, [&] {
            duDialogue = proprietaire(dialogue);
            dialogue.Close();
        });
        dialogue.ShowModal();
        QTimer::singleShot(0, &editeur, [&] { editeur.Close(); });
    };
    editeur.ShowModal();
    EXPECT_EQ(proprietaire(editeur), main.windowHandle());
    EXPECT_EQ(editeur.windowHandle()->type(), Qt::Dialog);
    EXPECT_EQ(deLaBoite, editeur.windowHandle());
    EXPECT_EQ(duDialogue, editeur.windowHandle());
    EXPECT_EQ(dialogue.windowHandle()->type(), Qt::Dialog);

    // The tests' host shows the forms the same way.
    ui::ScriptedHost host;
    TFrmEssai fiche, choix;
    QWindow *duChoix = nullptr;
    host.OnForm<TFrmEssai>([&](TFrmEssai &f) {
        host.OnForm<TFrmEssai>([&](TFrmEssai &c) {
            duChoix = proprietaire(c);
            c.Close();
        });
        choix.ShowModal();
        f.Close();
    });
    fiche.ShowModal();
    EXPECT_EQ(duChoix, fiche.windowHandle());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    ui::Form::SetMainForm(nullptr);
}

// A form that opens without the focus asks the window system not to
// activate it, stays over the others and blocks none of them, though its
// loop waits until it closes. (The offscreen platform activates every window
// it shows, so the activation itself is the window manager's to honour.)
TEST(Form, AFormOpenedWithoutFocusBlocksNoOtherWindow)
{
    TFrmEssai saisie, rappel;
    saisie.show();
    rappel.SetOpensWithoutFocus(true);
    EXPECT_TRUE(rappel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(rappel.windowFlags() & Qt::WindowStaysOnTopHint);
    bool vu = false;
    QTimer::singleShot(0, &rappel, [&] {
        vu = true;
        EXPECT_TRUE(rappel.isVisible());
        EXPECT_EQ(rappel.windowModality(), Qt::NonModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        rappel.Close();
    });
    rappel.ExecModal();
    EXPECT_TRUE(vu);

    // Any other form still blocks the rest while it is open.
    TFrmEssai dialogue;
    QTimer::singleShot(0, &dialogue, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dialogue);
        dialogue.Close();
    });
    dialogue.ExecModal();
}

} // namespace
