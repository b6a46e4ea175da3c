"""Right-clicks the main window's principal edit and reads the context menu's entries over the
accessibility bus; the first must be Qt's Chinese word for undo. Run by qt-words-in-chinese."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def find(node, wanted):
    if wanted(node):
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        found = child is not None and find(child, wanted)
        if found:
            return found
    return None


def until(what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = what()
        if found:
            return found
        time.sleep(0.25)
    return None


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    apps = (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
    return next((app for app in apps if app is not None and app.name == "corvel"), None)


app = until(program) or sys.exit("the program did not appear on the accessibility bus")
edit = until(lambda: find(app, lambda n: n.getRoleName() == "text" and n.name == "本金"))
if edit is None:
    sys.exit("no edit 本金 in the main window")
box = edit.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

# The menu is a window of its own, which the bus announces as it shows; its entries are read
# from that announcement.
menus = []


def shown(event):
    node = event.source
    if node is not None and node.getRoleName() in ("popup menu", "menu", "window") and \
            node.childCount > 0:
        menus.append([node.getChildAtIndex(i).name for i in range(node.childCount)])
        pyatspi.Registry.stop()


def right_click():
    subprocess.run(["xdotool", "mousemove", "--sync", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "3"], check=True)
    return False


pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing", "window:create",
                                       "window:activate", "object:state-changed:visible")
GLib.timeout_add(500, right_click)
GLib.timeout_add_seconds(10, pyatspi.Registry.stop)
pyatspi.Registry.start()
if not menus:
    sys.exit("no context menu showed on the right click")
items = menus[0]
print("context menu:", items)
# Qt's Chinese for "&Undo" is 撤消(&U) (撤销 in some releases); the English is "&Undo".
if not items or items[0].split("(")[0] not in ("撤消", "撤销"):
    sys.exit(f"the context menu's first entry reads {items[:1]!r}, not Qt's Chinese word for undo")
print("Qt's own words are Chinese")
