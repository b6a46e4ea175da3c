// SPDX-License-Identifier: MIT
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

// Puts one control of each of ten kinds into a dialog and tries every operation of a table on
// each: it must go through on the kinds listed for it and raise std::logic_error on the others.
// The ids go into the template, the template into the dialog, and the table pairs each operation
// with the ids that take it. A single dialog serves the whole run, so what one operation changes
// is still there for the next.
struct KindsId : WindowIds<KindsId> {
    static constexpr Edit kEdit{10};
    static constexpr MultiLineEdit kText{11};
    static constexpr PushButton kButton{12};
    static constexpr DefaultPushButton kDefaultButton{13};
    static constexpr ListBox kList{14};
    static constexpr DropDownList kDropDown{15};
    static constexpr Label kLabel{16};
    static constexpr GroupBox kGroup{17};
    static constexpr CheckBox kCheck{18};
    static constexpr RadioButton kRadio{19};
};
// With auto each constant keeps the type its id was declared with, such as Edit or Label; declared
// as KindsId, it would lose its kind.
constexpr auto kEdit = KindsId::kEdit;
constexpr auto kText = KindsId::kText;
constexpr auto kButton = KindsId::kButton;
constexpr auto kDefaultButton = KindsId::kDefaultButton;
constexpr auto kList = KindsId::kList;
constexpr auto kDropDown = KindsId::kDropDown;
constexpr auto kLabel = KindsId::kLabel;
constexpr auto kGroup = KindsId::kGroup;
constexpr auto kCheck = KindsId::kCheck;
constexpr auto kRadio = KindsId::kRadio;

using KindsDialog = CDialogOf<KindsId>;

// No row names a kind apart from its id, so the type of the id is what tells them apart.
const DialogTemplateOf<KindsId> kKindsDialog = {
    1,
    "Kinds",
    "宋体",
    11,
    200,
    200,
    nullptr,
    false,
    {
        {kEdit, "", 5, 5, 80, 14},
        {kText, "", 5, 25, 80, 40},
        {kButton, "B", 5, 70, 40, 14},
        {kDefaultButton, "D", 50, 70, 40, 14},
        {kList, "", 100, 5, 80, 40},
        {kDropDown, "", 100, 50, 80, 60},
        {kLabel, "L", 5, 90, 40, 8},
        {kGroup, "G", 100, 120, 80, 40},
        {kCheck, "C", 5, 170, 40, 12},
        {kRadio, "R", 50, 170, 40, 12},
    },
};

TEST(ControlKind, AnOperationRaisesOnEveryKindButItsOwn) {
    // Here the ids become plain KindsId values, so one loop can go over them. A kind left out of
    // this set is never tried, even if the template has it.
    const std::set<KindsId> all = {kEdit,     kText,  kButton, kDefaultButton, kList,
                                   kDropDown, kLabel, kGroup,  kCheck,         kRadio};
    const std::set<KindsId> edits = {kEdit, kText};
    struct Case {
        const char* operation;
        std::function<void(KindsDialog&, KindsId)> run;
        // An id missing here must raise: GetDlgItemText leaves out only kList, SetDlgItemText both
        // kList and kDropDown.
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
    // Each operation goes over all the controls before the next begins, so ShowDlgItem has been
    // given false for every one of them by the time the list and drop-down operations run.
    for (const Case& c : cases)
        for (const KindsId id : all) {
            // All pairs share the two expectations below, so the trace tells which one failed:
            // "SelectRow on control 16" is the label.
            SCOPED_TRACE(std::string(c.operation) + " on control " + std::to_string(IdNumber(id)));
            if (c.takenBy.contains(id))
                EXPECT_NO_THROW(c.run(dialog, id));
            else
                EXPECT_THROW(c.run(dialog, id), std::logic_error);
        }
}

} // namespace
