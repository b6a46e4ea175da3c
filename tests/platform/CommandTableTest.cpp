// SPDX-License-Identifier: MIT
// A command table answers each notification of each control once: a second entry for the same
// one would never run, so the table refuses it when it is built, at the program's start.
#include "CommandTable.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct TableId : WindowIds<TableId> {
    static constexpr PushButton kSave{1};
    static constexpr ListBox kList{2};
    static constexpr Command kQuit{3};
};

struct TableWindow {
    using Id = TableId;
    void OnSave() { ++saves; }
    void OnOpen() { ++opens; }
    int saves = 0;
    int opens = 0;
};

using Table = CCommandTable<TableWindow>;

TEST(CommandTable, RefusesTheSameControlOrCommandTwice) {
    EXPECT_THROW((Table{{TableId::kSave, &TableWindow::OnSave},
                        {TableId::kList, &TableWindow::OnOpen},
                        {TableId::kSave, &TableWindow::OnOpen}}),
                 std::logic_error);
    EXPECT_THROW(
        (Table{{TableId::kQuit, &TableWindow::OnSave}, {TableId::kQuit, &TableWindow::OnSave}}),
        std::logic_error);
}

TEST(CommandTable, OneHandlerMayAnswerSeveralControls) {
    const Table table{{TableId::kSave, &TableWindow::OnSave},
                      {TableId::kQuit, &TableWindow::OnSave},
                      {TableId::kList, &TableWindow::OnOpen}};
    TableWindow window;
    EXPECT_TRUE(table.Dispatch(window, Notify::Command, TableId::kQuit));
    EXPECT_TRUE(table.Dispatch(window, Notify::DoubleClick, TableId::kList));
    EXPECT_FALSE(table.Dispatch(window, Notify::Command, TableId::kList));
    EXPECT_EQ(window.saves, 1);
    EXPECT_EQ(window.opens, 1);
}

} // namespace
