"""Reads the program's accessible tree over the AT-SPI bus; run by atspi-check inside a D-Bus
session of its own. Arguments: the bus launcher, the program, the catalogue generator."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

NAMED_ROLES = {"table", "list", "push button", "toggle button", "check box", "image",
               "combo box", "text", "password text", "menu button"}
TABLES = {"Список моделей", "Таблица сравнения", "Фотографии"}


def start_display():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    if not number:
        sys.exit("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number
    return xvfb


def program_folder(program, generator, folder):
    shutil.copy(program, folder)
    splash = os.path.join(os.path.dirname(program), "splash.jpg")
    if os.path.exists(splash):
        shutil.copy(splash, folder)
    subprocess.run([generator, "demo", folder], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(folder, os.path.basename(program))


def find_application(pyatspi, name, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
                if any(frame is not None and frame.childCount > 0 for frame in frames):
                    return app
        time.sleep(0.2)
    return None


def walk(node, found, path=""):
    role = node.getRoleName()
    here = f"{path}/{role} '{node.name}'"
    found.append((node, role, here))
    if role == "table":
        return  # its cells are named by their texts
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found, here)


def header_faults(table):
    """A table with a fixed row and column answers for both headers from them."""
    faults = []
    cells = table.queryTable()
    if cells.nRows < 3 or cells.nColumns < 2:
        return [f"table '{table.name}': {cells.nRows} rows, {cells.nColumns} columns"]
    column = cells.getColumnHeader(1)
    first = cells.getAccessibleAt(0, 1)
    if column is None or column.name != first.name or not column.name:
        faults.append(f"table '{table.name}': no header for column 1 (row 0 holds '{first.name}')")
    row = cells.getRowHeader(2)
    start = cells.getAccessibleAt(2, 0)
    if row is None or row.name != start.name or not row.name:
        faults.append(f"table '{table.name}': no header for row 2 (column 0 holds '{start.name}')")
    return faults


def check(pyatspi, app):
    found = []
    walk(app, found)
    faults = [f"unnamed: {path}" for node, role, path in found
              if role in NAMED_ROLES and not node.name.strip()]
    tables = {node.name: node for node, role, _ in found if role == "table"}
    faults += [f"no table named '{name}'" for name in sorted(TABLES - tables.keys())]
    if "Таблица сравнения" in tables:
        faults += header_faults(tables["Таблица сравнения"])
    return found, faults


def main():
    launcher, program, generator = sys.argv[1:4]
    xvfb = start_display()
    processes = [xvfb]
    try:
        processes.append(subprocess.Popen([launcher, "--launch-immediately"],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        with tempfile.TemporaryDirectory() as folder:
            executable = program_folder(program, generator, folder)
            environment = dict(os.environ, QT_QPA_PLATFORM="xcb",
                               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            processes.append(subprocess.Popen([executable], cwd=folder, env=environment,
                                              stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL))
            import pyatspi  # connects to the bus, which runs by now
            app = find_application(pyatspi, os.path.basename(executable))
            if app is None:
                print("the program did not appear on the accessibility bus")
                return 1
            found, faults = check(pyatspi, app)
            print(f"read {len(found)} accessible objects")
            for fault in faults:
                print(fault)
            return 1 if faults else 0
    finally:
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()


if __name__ == "__main__":
    sys.exit(main())
