// SPDX-License-Identifier: MIT
// The program's icon is compiled into every program that links the toolkit, and the main window
// wears it: a build that loses the icon leaves the window with none, and no error.
#include "DialogWindow.h"
#include "MainWindowFixture.h"

#include <QIcon>
#include <gtest/gtest.h>

namespace {

class ProgramIcon : public MainWindowFixture {};

TEST_F(ProgramIcon, TheMainWindowWearsTheProgramIcon) {
    WriteList({"0.035 一年定期"});
    const QIcon icon = Open().Window().windowIcon();
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(64, 64)});
}

} // namespace
