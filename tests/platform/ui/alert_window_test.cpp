#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/ui/alert_window.h"
#include "platform/ui/form.h"

using namespace Qt::Literals::StringLiterals;

TEST(AlertWindow, PopsUpWithItsTextInTheMainWindowsCornerUntilClosed)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ui::Form::SetMainForm(&main);
    ui::AlertWindow alerte(&main, u"NxAlertWindow1"_s);
    alerte.SetCaption(u"Message - dossier"_s);
    alerte.SetText(u"\rNouveau Rappel\rDate: 01/02/2026.\r"_s);
    alerte.Popup();
    ui::Form::SetMainForm(nullptr);

    EXPECT_TRUE(alerte.Showing());
    EXPECT_EQ(alerte.PopupCount(), 1);
    EXPECT_EQ(alerte.size(), QSize(333, 178));
    EXPECT_EQ(alerte.findChild<QLabel *>(u"NxAlertWindow1Text"_s)->text(), u"Nouveau Rappel\nDate: 01/02/2026."_s);
    EXPECT_EQ(alerte.Caption(), u"Message - dossier"_s);
    EXPECT_TRUE(main.frameGeometry().contains(alerte.geometry()));
    EXPECT_GT(alerte.x(), main.frameGeometry().center().x());
    EXPECT_GT(alerte.y(), main.frameGeometry().center().y());

    QTest::mouseClick(alerte.findChild<QToolButton *>(u"NxAlertWindow1Close"_s), Qt::LeftButton);
    EXPECT_FALSE(alerte.Showing());
}
