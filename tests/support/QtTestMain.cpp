// SPDX-License-Identifier: MIT
// Window tests run without a display, on Qt's offscreen platform.
#include "TextEditorPlugin.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    SetTextEditorFolder(CORVEL_EDITOR_FOLDER);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
