// Each control takes the operations of its kind; any other operation on it raises rather than
// quietly doing nothing.
#include "Dialog.h"
#include "DialogTemplate.h"
#include "DialogWindow.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>

namespace {

enum : int { kEdit = 10, kText, kButton, kDefaultButton, kList, kDropDown, kLabel, kGroup };

const DialogTemplate kKindsDialog = {
    1,
    "Kinds",
    "宋体",
    11,
    200,
    200,
    nullptr,
    false,
    {
        {kEdit, ControlKind::Edit, "", 5, 5, 80, 14},
        {kText, ControlKind::Edit, "", 5, 25, 80, 40, kMultiLine},
        {kButton, ControlKind::PushButton, "B", 5, 70, 40, 14},
        {kDefaultButton, ControlKind::DefaultPushButton, "D", 50, 70, 40, 14},
        {kList, ControlKind::ListBox, "", 100, 5, 80, 40},
        {kDropDown, ControlKind::DropDownList, "", 100, 50, 80, 60},
        {kLabel, ControlKind::Label, "L", 5, 90, 40, 8},
        {kGroup, ControlKind::GroupBox, "G", 100, 120, 80, 40},
    },
};

TEST(ControlKind, AnOperationRaisesOnEveryKindButItsOwn) {
    const std::set<int> all = {kEdit, kText,     kButton, kDefaultButton,
                               kList, kDropDown, kLabel,  kGroup};
    const std::set<int> edits = {kEdit, kText};
    struct Case {
        const char* operation;
        std::function<void(CDialog&, int)> run;
        std::set<int> takenBy;
    };
    const Case cases[] = {
        {"GetDlgItemText",
         [](CDialog& d, int id) { d.GetDlgItemText(id); },
         {kEdit, kText, kButton, kDefaultButton, kDropDown, kLabel, kGroup}},
        {"SetDlgItemText",
         [](CDialog& d, int id) { d.SetDlgItemText(id, "x"_gbk); },
         {kEdit, kText, kButton, kDefaultButton, kLabel, kGroup}},
        {"Editor", [](CDialog& d, int id) { d.Window().Editor(id); }, {kText}},
        {"SelectAllText", [](CDialog& d, int id) { d.SelectAllText(id); }, edits},
        {"GetSelectedText", [](CDialog& d, int id) { d.GetSelectedText(id); }, edits},
        {"ShowDlgItem", [](CDialog& d, int id) { d.ShowDlgItem(id, false); }, all},
        {"ListModel", [](CDialog& d, int id) { d.Window().ListModel(id); }, {kList}},
        {"SelectedRow", [](CDialog& d, int id) { d.Window().SelectedRow(id); }, {kList}},
        {"SelectRow", [](CDialog& d, int id) { d.Window().SelectRow(id, 0); }, {kList}},
        {"AddComboItem",
         [](CDialog& d, int id) { d.Window().AddComboItem(id, QStringLiteral("x")); },
         {kDropDown}},
        {"ComboItems", [](CDialog& d, int id) { d.Window().ComboItems(id); }, {kDropDown}},
        {"SetComboIndex",
         [](CDialog& d, int id) { d.Window().SetComboIndex(id, -1); },
         {kDropDown}},
    };
    CDialog dialog(kKindsDialog, nullptr);
    dialog.Create();
    for (const Case& c : cases)
        for (const int id : all) {
            SCOPED_TRACE(std::string(c.operation) + " on control " + std::to_string(id));
            if (c.takenBy.contains(id))
                EXPECT_NO_THROW(c.run(dialog, id));
            else
                EXPECT_THROW(c.run(dialog, id), std::logic_error);
        }
}

} // namespace
