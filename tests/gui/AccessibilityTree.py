"""Checks what the accessibility bus shows of the program whose process id is the argument: its
top-level windows' roles and names, and the progress bar's description. Prints each finding;
exits 1 when one is wrong."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

EXPECTED_WINDOWS = {
    "Sorrelin V1.4 by Zendrik": "frame",
    "Sorrelin Options": "dialog",
    "Sorrelin Help": "frame",
}


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for _ in range(50):
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    return None


def descendants(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from descendants(node.get_child_at_index(i), depth + 1)


def main():
    app = find_application(int(sys.argv[1]))
    if app is None:
        print("FAIL: the program is not on the accessibility bus")
        return 1
    windows = {}
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        windows[window.get_name()] = window.get_role_name()
        print(f"window {window.get_name()!r}: {window.get_role_name()}")
    failed = False
    for name, role in EXPECTED_WINDOWS.items():
        if windows.get(name) != role:
            print(f"FAIL: {name!r} is {windows.get(name)!r}, not a {role}")
            failed = True
    bars = [n for n in descendants(app) if n.get_role_name() == "progress bar"]
    if len(bars) != 1:
        print(f"FAIL: {len(bars)} progress bars")
        return 1
    description = bars[0].get_description()
    print(f"progress bar {bars[0].get_name()!r}: {description!r}")
    if description != "How far the conversion has read the images":
        print("FAIL: the progress bar does not say what it shows")
        failed = True
    return 1 if failed else 0


sys.exit(main())
