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

enum class KindsId {
    kEdit = 10,
    kText,
    kButton,
    kDefaultButton,
    kList,
    kDropDown,
    kLabel,
    kGroup,
    kCheck,
    kRadio,
};
using enum KindsId;

using KindsDialog = CDialogOf<KindsId>;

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
        {IdNumber(kEdit), ControlKind::Edit, "", 5, 5, 80, 14},
        {IdNumber(kText), ControlKind::MultiLineEdit, "", 5, 25, 80, 40},
        {IdNumber(kButton), ControlKind::PushButton, "B", 5, 70, 40, 14},
        {IdNumber(kDefaultButton), ControlKind::DefaultPushButton, "D", 50, 70, 40, 14},
        {IdNumber(kList), ControlKind::ListBox, "", 100, 5, 80, 40},
        {IdNumber(kDropDown), ControlKind::DropDownList, "", 100, 50, 80, 60},
        {IdNumber(kLabel), ControlKind::Label, "L", 5, 90, 40, 8},
        {IdNumber(kGroup), ControlKind::GroupBox, "G", 100, 120, 80, 40},
        {IdNumber(kCheck), ControlKind::CheckBox, "C", 5, 170, 40, 12},
        {IdNumber(kRadio), ControlKind::RadioButton, "R", 50, 170, 40, 12},
    },
};

TEST(ControlKind, AnOperationRaisesOnEveryKindButItsOwn) {
    const std::set<KindsId> all = {kEdit,     kText,  kButton, kDefaultButton, kList,
                                   kDropDown, kLabel, kGroup,  kCheck,         kRadio};
    const std::set<KindsId> edits = {kEdit, kText};
    struct Case {
        const char* operation;
        std::function<void(KindsDialog&, KindsId)> run;
        std::set<KindsId> takenBy;
    };
    const Case cases[] = {
        {"GetDlgItemText",
         [](KindsDialog& d, KindsId id) { d.GetDlgItemText(id); },
         {kEdit, kText, kButton, kDefaultButton, kDropDown, kLabel, kGroup, kCheck, kRadio}},
        {"SetDlgItemText",
         [](KindsDialog& d, KindsId id) { d.SetDlgItemText(id, "x"_gbk); },
         {kEdit, kText, kButton, kDefaultButton, kLabel, kGroup, kCheck, kRadio}},
        {"IsChecked",
         [](KindsDialog& d, KindsId id) { d.Window().IsChecked(IdNumber(id)); },
         {kCheck, kRadio}},
        {"SetChecked",
         [](KindsDialog& d, KindsId id) { d.Window().SetChecked(IdNumber(id), true); },
         {kCheck, kRadio}},
        {"Editor", [](KindsDialog& d, KindsId id) { d.Window().Editor(IdNumber(id)); }, {kText}},
        {"SelectAllText", [](KindsDialog& d, KindsId id) { d.SelectAllText(id); }, edits},
        {"GetSelectedText", [](KindsDialog& d, KindsId id) { d.GetSelectedText(id); }, edits},
        {"ShowDlgItem", [](KindsDialog& d, KindsId id) { d.ShowDlgItem(id, false); }, all},
        {"ListModel",
         [](KindsDialog& d, KindsId id) { d.Window().ListModel(IdNumber(id)); },
         {kList}},
        {"SelectedRow",
         [](KindsDialog& d, KindsId id) { d.Window().SelectedRow(IdNumber(id)); },
         {kList}},
        {"SelectRow",
         [](KindsDialog& d, KindsId id) { d.Window().SelectRow(IdNumber(id), 0); },
         {kList}},
        {"AddComboItem",
         [](KindsDialog& d, KindsId id) {
             d.Window().AddComboItem(IdNumber(id), QStringLiteral("x"));
         },
         {kDropDown}},
        {"ComboItems",
         [](KindsDialog& d, KindsId id) { d.Window().ComboItems(IdNumber(id)); },
         {kDropDown}},
        {"SetComboIndex",
         [](KindsDialog& d, KindsId id) { d.Window().SetComboIndex(IdNumber(id), -1); },
         {kDropDown}},
    };
    KindsDialog dialog(kKindsDialog, nullptr);
    dialog.Create();
    for (const Case& c : cases)
        for (const KindsId id : all) {
            SCOPED_TRACE(std::string(c.operation) + " on control " + std::to_string(IdNumber(id)));
            if (c.takenBy.contains(id))
                EXPECT_NO_THROW(c.run(dialog, id));
            else
                EXPECT_THROW(c.run(dialog, id), std::logic_error);
        }
}

} // namespace
