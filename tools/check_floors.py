#!/usr/bin/env python3
"""Checks that every include follows the floor order of docs/ARCHITECTURE.md.

The order is the fenced block of that file whose opening line is "```floors": one floor a line,
bottom first, its name and then the folders it holds. A file belongs to the floor of the longest
folder that holds it; it may include files of its own floor and of lower floors only. Every source
below a top folder named in the table must belong to a floor. Quoted includes are resolved as the
compiler does (the including file's folder first, then the source root); angle includes are
libraries and not checked.

Usage: check_floors.py [SOURCE_ROOT]. Exit status 0 when every include follows the order, 1 with
one line per offence otherwise (also for a top-level folder whose floors are not consecutive), 2 when the table cannot be read.
"""

import os
import re
import sys

SOURCES = (".h", ".hpp", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_floors(root):
    path = os.path.join(root, "docs", "ARCHITECTURE.md")
    floors = []
    inside = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            text = line.strip()
            if not inside:
                inside = text == "```floors"
                continue
            if text.startswith("```"):
                break
            words = text.split()
            if len(words) < 2:
                continue
            folders = [w.rstrip("/") + "/" for w in words[1:]]
            floors.append((words[0], folders))
    return floors


def floor_of(rel, folders):
    best = None
    for prefix, level in folders:
        if rel.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, level)
    return None if best is None else best[1]


def folder_runs(floors):
    """Each top-level folder must hold one run of consecutive floors, so that the folders show the
    order: an include between two top-level folders then never runs back up."""
    levels = {}
    for level, (_, prefixes) in enumerate(floors):
        for prefix in prefixes:
            levels.setdefault(prefix.split("/")[0], set()).add(level)
    offences = []
    for top, held in sorted(levels.items()):
        if max(held) - min(held) + 1 != len(held):
            names = ", ".join(floors[level][0] for level in sorted(held))
            offences.append(f"{top}/: holds floors that are not consecutive ({names})")
    return offences


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    floors = read_floors(root)
    if not floors:
        print("check_floors: no ```floors table in docs/ARCHITECTURE.md")
        return 2
    folders = [(prefix, level) for level, (_, prefixes) in enumerate(floors) for prefix in prefixes]
    names = [name for name, _ in floors]
    tops = sorted({prefix.split("/")[0] for prefix, _ in folders})

    offences = []
    for top in tops:
        for base, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(base, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                level = floor_of(rel, folders)
                if level is None:
                    offences.append(f"{rel}: lies in no floor of the table")
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        beside = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
                        if os.path.isfile(os.path.join(root, beside)):
                            target = beside
                        elif not os.path.isfile(os.path.join(root, target)):
                            continue
                        other = floor_of(target, folders)
                        if other is not None and other > level:
                            offences.append(f"{rel}:{number}: floor {names[level]} includes {target} "
                                            f"of the higher floor {names[other]}")
    offences += folder_runs(floors)
    for line in offences:
        print(line)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
