"""Reads the program's windows back the way a screen reader does, over the AT-SPI bus.

Run by tools/check-accessibility, which starts the bus, a display and the program. Each window
is opened from the keyboard (menu mnemonics, Esc), then every control in it must have a name and
the expected controls must be there with their names and roles; the record manager's find box
is opened with Ctrl+F and the manager closed with Esc. Names that change with what a
window shows are read after the change: the save-record dialog after a calculation, the add
button in modify mode, and the record manager's text and caption after the user typed into it.
Prints each window's tree and exits non-zero on the first window that
fails.
"""
import subprocess
import sys
import time

import pyatspi

# Roles a user can reach with Tab or a menu; each needs a name of its own.
CONTROL_ROLES = {
    "push button", "text", "list", "combo box", "menu item", "check box", "radio button",
}

# For each window: its name (a prefix for the record manager, whose caption names the file),
# and the controls that must be found, as (role, name).
MAIN = ("Corvel V1.0", [
    ("menu item", "文件(F)"), ("menu item", "打开利息记录(O)"), ("menu item", "利息信息另存为(S)"),
    ("menu item", "打开利率表(L)"), ("menu item", "利率表另存为(B)"), ("menu item", "退出(X)"),
    ("text", "本金"), ("text", "利率"), ("text", "时间"), ("text", "输入预设利率"),
    ("list", "预设利率列表"),
    ("push button", "计算利息"), ("push button", "全部置零"), ("push button", "使用帮助"),
    ("push button", "添加到列表"), ("push button", "修改内容"), ("push button", "删除条目"),
    ("push button", "技术支持"), ("push button", "关于程序"),
])
# Opened after computing 10000 × 0.035 × 1: the digit labels are read as they show.
SAVE_RECORD = ("另存为利息信息", [
    ("text", "本金"), ("text", "利率"), ("text", "时间"), ("text", "利息"),
    ("combo box", "时间单位"), ("label", "共 5 位数"), ("label", "共 3 位数"),
    ("push button", "保存到新文件"), ("push button", "追加到现有文件"), ("push button", "取消"),
])
# The main window after "修改内容": the add button is read by its new caption.
MODIFYING = ("Corvel V1.0", [("push button", "确认修改"), ("text", "输入预设利率")])
COMPUTE_RESULT = ("计算利息", [("label", "利息：350.00，共 3 位数")])
RECORD_MANAGER = ("records.tavo - 利息记录管理器", [
    ("menu item", "文件(F)"), ("menu item", "打开(O)"), ("menu item", "保存(S)"),
    ("menu item", "关闭(C)"), ("text", "利息记录"),
])
# The record manager's find box, opened with Ctrl+F.
FIND = ("查找", [
    ("text", "查找内容"), ("check box", "区分大小写(C)"), ("radio button", "向上(U)"),
    ("radio button", "向下(D)"), ("push button", "查找下一个(F)"), ("push button", "取消"),
])
ABOUT = ("关于 Corvel", [("push button", "确定")])


# at-spi 2.56 calls a push button "button"; the older name stands for both.
ROLE_ALIASES = {"button": "push button"}


def role_of(node):
    """The node's role by the name this check uses, whichever at-spi names it."""
    role = node.getRoleName()
    return ROLE_ALIASES.get(role, role)


def focus(caption):
    """Gives a window the keyboard, as clicking it would; the display has no window manager
    to do it when a dialog closes."""
    subprocess.run(["xdotool", "search", "--name", f"^{caption}$", "windowfocus", "--sync"],
                   check=True)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "100", *keys], check=True)
    time.sleep(0.3)


def walk(node, depth=0, in_combo=False):
    """Yields (depth, role, name, in_combo) for the node and everything under it; in_combo
    marks the parts of a drop-down list, which speaks for them."""
    role = role_of(node)
    # Qt names a drop-down list on this desktop by its current value, as screen readers take
    # a combo box's label from elsewhere; what the list is for is in its description.
    name = node.description if role == "combo box" and node.description else node.name
    yield depth, role, name, in_combo
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1, in_combo or role == "combo box")


def application(timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "corvel":
                return app
        time.sleep(0.25)
    sys.exit("the program did not appear on the accessibility bus")


def window(app, caption, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.name.startswith(caption) and \
                    child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        time.sleep(0.25)
    sys.exit(f"no window {caption!r} on the accessibility bus")


def check(app, expected, absent=()):
    """The window's controls have names, those expected are there and those absent are not."""
    caption, controls = expected
    win = window(app, caption)
    tree = list(walk(win))
    print(f"== {win.name}")
    for depth, role, name, _ in tree:
        print("  " * depth + f"{role}: {name!r}")
    failures = [f"{role} without a name" for _, role, name, in_combo in tree
                if role in CONTROL_ROLES and not in_combo and not name.strip()]
    found = {(role, name) for _, role, name, _ in tree}
    failures += [f"missing {role} {name!r}" for role, name in controls
                 if (role, name) not in found]
    failures += [f"still {role} {name!r}" for role, name in absent if (role, name) in found]
    if failures:
        sys.exit(f"{win.name}: " + "; ".join(failures))


def press(win, role, name):
    """Presses a control through the bus, as a screen reader does."""
    control = pyatspi.findDescendant(win, lambda n: role_of(n) == role and n.name == name)
    if control is None:
        sys.exit(f"{win.name}: no {role} {name!r} to press")
    control.queryAction().doAction(0)


def check_record_text(app):
    """The record manager's text is an editable text of many lines, read back whole after an
    edit, with the caption that tells of the change; the edit taken back again, the manager
    closes without a question."""
    caption = RECORD_MANAGER[0]
    control = pyatspi.findDescendant(
        window(app, caption), lambda n: role_of(n) == "text" and n.name == "利息记录")
    states = control.getState()
    for state, what in ((pyatspi.STATE_EDITABLE, "editable"),
                        (pyatspi.STATE_MULTI_LINE, "multi-line")):
        if not states.contains(state):
            sys.exit(f"{caption}: the text is not announced as {what}")
    loaded = control.queryText().getText(0, -1)
    key("ctrl+Home")
    subprocess.run(["xdotool", "type", "--delay", "20", "X"], check=True)
    time.sleep(0.3)
    edited = window(app, "records.tavo* - 利息记录管理器")
    control = pyatspi.findDescendant(
        edited, lambda n: role_of(n) == "text" and n.name == "利息记录")
    text = control.queryText().getText(0, -1)
    print(f"== {edited.name}\n  text: {text!r}")
    if text != "X" + loaded:
        sys.exit(f"{edited.name}: the text reads {text!r} after typing X before {loaded!r}")
    key("BackSpace")


def main():
    record = sys.argv[1]
    app = application()
    check(app, MAIN)
    # The principal has the keyboard; Tab moves on and selects what the next edit holds.
    key("ctrl+a")
    for text in ("10000", "0.035", "1"):
        if text != "10000":
            key("Tab")
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
    key("Return")
    check(app, COMPUTE_RESULT)
    key("Return")
    focus(MAIN[0])
    key("alt+f", "s")
    check(app, SAVE_RECORD)
    key("Escape")
    focus(MAIN[0])
    key("alt+f", "o")
    time.sleep(0.5)
    subprocess.run(["xdotool", "type", "--delay", "20", record], check=True)
    key("Return")
    check(app, RECORD_MANAGER)
    check_record_text(app)
    key("ctrl+f")
    check(app, FIND)
    key("Escape")
    # Typed into and taken back by hand, the text is unlike the text last saved: "*" stays.
    focus(r"records\.tavo\* - 利息记录管理器")
    # Esc in the text is the manager's Cancel; the text is as the file holds it: no question.
    key("Escape")
    focus(MAIN[0])
    # The About box has no mnemonic; a screen reader presses its button through the bus.
    main_window = window(app, MAIN[0])
    about = pyatspi.findDescendant(
        main_window, lambda n: role_of(n) == "push button" and n.name == "关于程序")
    about.queryAction().doAction(0)
    check(app, ABOUT)
    key("Escape")
    focus(MAIN[0])
    main_window = window(app, MAIN[0])
    rates = pyatspi.findDescendant(
        main_window, lambda n: role_of(n) == "list" and n.name == "预设利率列表")
    rates.queryTable().addRowSelection(1)
    press(main_window, "push button", "修改内容")
    time.sleep(0.3)
    check(app, MODIFYING, absent=[("push button", "添加到列表")])
    key("Escape")
    print("every control has its name")


main()
