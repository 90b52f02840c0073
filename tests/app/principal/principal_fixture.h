#pragma once
// A main window and a scripted modal host for each test.

#include <gtest/gtest.h>

#include "app/principal/principal.h"
#include "platform/ui/scripted_host.h"

class PrincipalTest : public ::testing::Test {
protected:
    ui::ScriptedHost host;
    TPrincipal principal;

    const ui::ScriptedHost::ShownDialog &OnlyDialog() const
    {
        EXPECT_EQ(host.Dialogs().size(), 1u);
        return host.Dialogs().back();
    }
};
