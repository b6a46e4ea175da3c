# SPDX-License-Identifier: MIT
"""Reads the program's windows back the way a screen reader does, over the AT-SPI bus.

Run by tools/check-accessibility, which starts the bus, a display and the program. Each window
is opened from the keyboard (menu mnemonics, Esc) or through the bus, then every control in it
must have a name and the expected controls must be there with their names and roles. Names
that change with what a window shows are read after the change: the save-record dialog after a
calculation, the add button in modify mode, and the record manager's text and caption after the
user typed into it.

At every moment a user can reach (each box of each command, each chooser, the save-record
dialog, the record manager and its find box) every object of every window of the program,
shown or hidden, is asked what a screen reader such as Orca or Accerciser asks of it: its
state, name, description, role, text and actions. The program must live through each of these
walks: a window left alive hidden behind a box has crashed Qt under them.
Prints each window's tree and exits non-zero on the first window that fails.
"""
import os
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
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$", "windowfocus",
                    "--sync"],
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


def alive(pid):
    """Whether the program still runs (a process that died stays a zombie until it is waited)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except OSError:
        return False


def ask(node):
    """Asks one object what a screen reader asks of it; yields its children."""
    node.getState().getStates()
    node.name, node.description, node.getRoleName(), node.getAttributes()
    try:
        text = node.queryText()
        text.getText(0, -1), text.caretOffset
    except NotImplementedError:
        pass
    try:
        action = node.queryAction()
        for i in range(action.nActions):
            action.getName(i), action.getDescription(i)
    except NotImplementedError:
        pass
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def survey(app, moment):
    """Walks every window of the program, shown or hidden, asking every object in it; fails
    when the program does not live through it."""
    pid = app.get_process_id()
    count = 0
    try:
        nodes = [app]
        while nodes:
            node = nodes.pop()
            nodes.extend(ask(node))
            count += 1
    except Exception as failure:  # the bus says so in its own way when the program is gone
        if alive(pid):
            raise
        sys.exit(f"{moment}: the program died while its objects were read ({failure})")
    time.sleep(0.2)
    if not alive(pid):
        sys.exit(f"{moment}: the program died after its objects were read")
    print(f"-- {moment}: {count} objects read")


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


def moment(app, caption, expected=None, absent=()):
    """A moment the user reached: the window `caption` shows (checked against `expected` when
    given), and every object of the program is read."""
    if expected:
        check(app, expected, absent)
    else:
        window(app, caption)
    survey(app, caption)


def answer(caption, *keys):
    """Answers the box or window `caption` from the keyboard (Enter: its default button), and
    waits until it has gone."""
    focus(caption)
    key(*(keys or ("Return",)))
    gone(caption)


def gone(caption, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$"],
                                capture_output=True)
        if result.returncode != 0:
            return
        time.sleep(0.25)
    sys.exit(f"the window {caption!r} did not close")


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
    time.sleep(0.3)


def main_window_command(app, name, box):
    """Presses the main window's button `name` through the bus; the box `box` it shows is read
    and answered."""
    focus(MAIN[0])
    press(window(app, MAIN[0]), "push button", name)
    moment(app, box)
    answer(box)


def choose(app, menu_keys, title, typed=None, over=MAIN[0]):
    """Opens a chooser from a menu, reads it, then types `typed` into its name box and presses
    Enter, or cancels it with Esc."""
    focus(over)
    key(*menu_keys)
    moment(app, title)
    focus(title)
    if typed is None:
        key("Escape")
    else:
        type_text(typed)
        key("Return")


def pick_unit(app):
    """Chooses the first unit, 年, in the save-record dialog's drop-down list: opened through
    the bus, then answered from the keyboard."""
    dialog = window(app, SAVE_RECORD[0])
    combo = pyatspi.findDescendant(
        dialog, lambda n: role_of(n) == "combo box" and n.description == "时间单位")
    combo.queryAction().doAction(0)
    time.sleep(0.5)
    key("Down", "Return")


def pick_in_chooser(app, title, name):
    """Selects the file `name` in the chooser's list through the bus, as a screen reader user
    does where the name box is read-only, then presses the chooser's accept button."""
    chooser = window(app, title)
    cells = [n for n in iter_showing(chooser) if role_of(n) == "table cell" and n.name == name]
    if not cells:
        sys.exit(f"{title}: no cell {name!r} to pick")
    cell = cells[0]
    table = cell.parent.queryTable()
    table.addRowSelection(table.getRowAtIndex(cell.getIndexInParent()))
    time.sleep(0.5)


def iter_showing(node):
    """The node and every node under it that is showing."""
    if node.getState().contains(pyatspi.STATE_SHOWING):
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from iter_showing(child)


def check_one_focused(app):
    """Tab from the preset list moves the keyboard on: one object of the main window is then
    announced as focused, never the list's item as well."""
    main_window = window(app, MAIN[0])
    rates = pyatspi.findDescendant(
        main_window, lambda n: role_of(n) == "list" and n.name == "预设利率列表")
    # A list takes the keyboard from a click (a screen reader's "grab focus" reaches only
    # widgets): on its first item, which it selects.
    first = next(n for n in iter_showing(rates) if role_of(n) == "list item")
    box = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1"], check=True)
    time.sleep(0.3)
    key("Tab")
    focused = [f"{role_of(n)} {n.name!r}" for n in iter_showing(window(app, MAIN[0]))
               if n.getState().contains(pyatspi.STATE_FOCUSED)]
    print(f"== focused after Tab from the list: {focused}")
    if len(focused) != 1:
        sys.exit(f"{MAIN[0]}: {len(focused)} objects announced as focused: {focused}")


def main():
    record = sys.argv[1]
    folder = os.path.dirname(record)
    app = application()
    moment(app, MAIN[0], MAIN)
    # The boxes of the main window's own buttons and keys.
    main_window_command(app, "全部置零", "提示")
    main_window_command(app, "技术支持", "技术支持信息")
    main_window_command(app, "删除条目", "警告")
    main_window_command(app, "修改内容", "警告")
    main_window_command(app, "添加到列表", "警告")
    focus(MAIN[0])
    key("F1")
    moment(app, "corvel")
    answer("corvel")
    focus(MAIN[0])
    check_one_focused(app)
    # The rate-table choosers, cancelled.
    choose(app, ("alt+f", "l"), "打开利率表")
    choose(app, ("alt+f", "b"), "利率表另存为")
    # The principal has the keyboard; Tab moves on and selects what the next edit holds.
    focus(MAIN[0])
    principal = pyatspi.findDescendant(
        window(app, MAIN[0]), lambda n: role_of(n) == "text" and n.name == "本金")
    principal.queryComponent().grabFocus()
    time.sleep(0.3)
    key("ctrl+a")
    for text in ("10000", "0.035", "1"):
        if text != "10000":
            key("Tab")
        type_text(text)
    key("Return")
    moment(app, COMPUTE_RESULT[0], COMPUTE_RESULT)
    answer(COMPUTE_RESULT[0])
    # The save-record dialog, its box for a missing unit, its two choosers and their boxes.
    focus(MAIN[0])
    key("alt+f", "s")
    moment(app, SAVE_RECORD[0], SAVE_RECORD)
    press(window(app, SAVE_RECORD[0]), "push button", "保存到新文件")
    moment(app, "提示")
    answer("提示")
    focus(SAVE_RECORD[0])
    pick_unit(app)
    # The dialog steps aside while its chooser runs, and comes back whole when it is cancelled.
    press(window(app, SAVE_RECORD[0]), "push button", "保存到新文件")
    moment(app, "保存利息信息")
    answer("保存利息信息", "Escape")
    moment(app, SAVE_RECORD[0], SAVE_RECORD)
    press(window(app, SAVE_RECORD[0]), "push button", "保存到新文件")
    moment(app, "保存利息信息")
    focus("保存利息信息")
    type_text(os.path.join(folder, "saved.tavo"))
    key("Return")
    # Where Qt 6.8 crashed: the save chooser was still alive, hidden, behind this box.
    moment(app, "存储完成")
    answer("存储完成")
    focus(MAIN[0])
    key("alt+f", "s")
    moment(app, SAVE_RECORD[0], SAVE_RECORD)
    focus(SAVE_RECORD[0])
    pick_unit(app)
    press(window(app, SAVE_RECORD[0]), "push button", "追加到现有文件")
    moment(app, "追加利息信息")
    pick_in_chooser(app, "追加利息信息", "saved.tavo")
    press(window(app, "追加利息信息"), "push button", "追加(A)")
    moment(app, "追加完成")
    answer("追加完成")
    # A record file that is not there: the stop box.
    choose(app, ("alt+f", "o"), "打开利息记录", os.path.join(folder, "不在.tavo"))
    moment(app, "corvel")
    answer("corvel")
    # The record manager, its chooser, its find box and its boxes.
    choose(app, ("alt+f", "o"), "打开利息记录", record)
    moment(app, RECORD_MANAGER[0], RECORD_MANAGER)
    check_record_text(app)
    key("ctrl+f")
    moment(app, FIND[0], FIND)
    type_text("不在其中")
    key("Return")
    moment(app, "提示")
    answer("提示")
    answer(FIND[0], "Escape")
    choose(app, ("alt+f", "o"), "打开利息记录", over=r"records\.tavo\* - 利息记录管理器")
    # Typed into and taken back by hand, the text is unlike the text last saved: "*" stays.
    focus(r"records\.tavo\* - 利息记录管理器")
    # Esc in the text is the manager's Cancel; the text is as the file holds it: no question.
    key("Escape")
    # Changed, the manager asks on closing; 否 closes it without saving.
    choose(app, ("alt+f", "o"), "打开利息记录", record)
    focus(RECORD_MANAGER[0])
    type_text("X")
    key("Escape")
    moment(app, "提示")
    press(window(app, "提示"), "push button", "否(N)")
    time.sleep(0.5)
    focus(MAIN[0])
    # The About box has no mnemonic; a screen reader presses its button through the bus.
    press(window(app, MAIN[0]), "push button", "关于程序")
    moment(app, ABOUT[0], ABOUT)
    answer(ABOUT[0], "Escape")
    focus(MAIN[0])
    main_window = window(app, MAIN[0])
    rates = pyatspi.findDescendant(
        main_window, lambda n: role_of(n) == "list" and n.name == "预设利率列表")
    rates.queryTable().addRowSelection(1)
    press(main_window, "push button", "修改内容")
    time.sleep(0.3)
    moment(app, MODIFYING[0], MODIFYING, absent=[("push button", "添加到列表")])
    focus(MAIN[0])
    key("Escape")
    print("every control has its name, and the program lived through every walk")


main()
