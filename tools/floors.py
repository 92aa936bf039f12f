#!/usr/bin/env python3
"""The engine core's floors and the includes that run upward between them.

engine/core is built in floors, one folder each, listed below from the bottom
up. A file may include what lies on its own floor or below. An include of a
higher floor is printed with the reason the file gives for it, a comment at
the end of the include's line. Including anything of the
game (bridge, toolkit, scenes, app, host, tools) or of a platform library
from the core is an error.

    tools/floors.py                   # the tree and every upward include
    tools/floors.py --check           # exit 1 if an upward include gives no reason
    tools/floors.py --rewrite FILE... # engine/core/X.h and core/X.cpp written before
                                      # the floors -> the floor's folder (for merges)

Run from the repository's root.
"""
import pathlib
import re
import sys

FLOORS = ["base", "services", "render", "actions", "input", "director", "graph"]
CORE = pathlib.Path("engine/core")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]\s*(//\s*(.*))?$')
# What the core may include besides itself: the C++ library and the system's
# thread headers (no SDL, JNI, Jansson, nor anything of the game).
FOREIGN = re.compile(r"^(SDL|jni|jansson|bridge/|toolkit/|scenes/|app/|host/|tools/)")


def floor_of(path):
    parts = pathlib.Path(path).relative_to(CORE).parts
    return parts[0] if len(parts) > 1 else None


def rewrite(files):
    """Rewrites the flat paths of a file on a floor to its floor's folder."""
    where = {}
    for path in CORE.rglob("*"):
        if path.suffix in (".h", ".cpp") and floor_of(path) in FLOORS:
            where.setdefault(path.name, []).append(path.relative_to(CORE).as_posix())
    flat = re.compile(r'(?<=["/ ])(engine/core/|core/)([A-Za-z0-9_]+\.(?:h|cpp))(?=["\s]|$)')

    def moved(m):
        found = where.get(m.group(2), [])
        return m.group(1) + found[0] if len(found) == 1 else m.group(0)

    for name in files:
        path = pathlib.Path(name)
        text = path.read_text()
        lines = text.split("\n")
        for i, line in enumerate(lines):
            # Only include lines and the engine's source list: nothing else is a path of ours.
            if INCLUDE.match(line) or (path.name == "CMakeLists.txt" and line.strip().startswith("core/")):
                lines[i] = flat.sub(moved, " " + line)[1:]
        new = "\n".join(lines)
        if new != text:
            path.write_text(new)
            print(f"rewritten: {name}")
    return 0


def main(argv):
    if argv[:1] == ["--rewrite"]:
        return rewrite(argv[1:])
    check = "--check" in argv
    tree, upward, errors = {}, [], []
    for path in sorted(CORE.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        floor = floor_of(path)
        if floor not in FLOORS:
            errors.append(f"{path}: not on a floor ({', '.join(FLOORS)})")
            continue
        tree.setdefault(floor, []).append(path.name)
        lines = path.read_text().splitlines()
        for index, line in enumerate(lines):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(2)
            if FOREIGN.match(target):
                errors.append(f"{path}:{index + 1}: the core includes {target}")
                continue
            if not target.startswith("engine/core/"):
                continue
            to = floor_of(target)
            if to not in FLOORS:
                errors.append(f"{path}:{index + 1}: {target} is on no floor")
            elif FLOORS.index(to) > FLOORS.index(floor):
                why = (m.group(4) or "").strip()
                upward.append((path, index + 1, target, why))

    for floor in FLOORS:
        names = sorted({pathlib.Path(n).stem for n in tree.get(floor, [])})
        print(f"{FLOORS.index(floor) + 1} {floor:9} {' '.join(names)}")
    print(f"upward includes: {len(upward)}")
    for path, line, target, why in upward:
        print(f"  {path}:{line} -> {target}" + (f"  ({why})" if why else "  (no reason given)"))
    for e in errors:
        print("error:", e)
    unexplained = [u for u in upward if not u[3]]
    if errors or (check and unexplained):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
