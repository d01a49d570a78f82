#!/usr/bin/python3
"""Fails on an include in src/ that runs up the layers of cmake/Layers.cmake.

A file may include its own layer and the layers below it (those named BELOW, and theirs); inside
src/platform, a part may include itself and the parts it stands on (ON, and theirs). Every folder
of src/ must belong to a layer, and every subfolder of src/platform to a part, so a new folder
cannot slip past the check.

    scripts/check-layers.py [--root CHECKOUT]

Prints one line per offending include (file:line) and exits 1 when there is any, 0 otherwise.
"""
import argparse
import re
import sys
from pathlib import Path

CALL = re.compile(r"^\s*(heist_layer|heist_platform_part)\(([^)]*)\)", re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(text):
    """The layers (name -> (folders, below)) and platform parts (name -> on), bottom first."""
    layers, parts = {}, {}
    for kind, args in CALL.findall(text):
        words = args.split()
        if not words:
            continue
        name, lists, key = words[0], {}, None
        for w in words[1:]:
            if w in ("DIRS", "BELOW", "ON"):
                key = w
                lists[key] = []
            elif key:
                lists[key].append(w)
        if kind == "heist_layer":
            layers[name] = (lists.get("DIRS", []), lists.get("BELOW", []))
        else:
            parts[name] = lists.get("ON", [])
    return layers, parts


def closure(graph, start):
    """Everything reachable from start through graph (name -> names), start included."""
    seen, todo = set(), [start]
    while todo:
        n = todo.pop()
        if n not in seen:
            seen.add(n)
            todo.extend(graph.get(n, []))
    return seen


def check(root):
    layers, parts = read_layers((root / "cmake" / "Layers.cmake").read_text())
    if not layers or not parts:
        return [f"{root / 'cmake' / 'Layers.cmake'}: no layers or platform parts found"]
    layer_of = {d: name for name, (dirs, _) in layers.items() for d in dirs}
    below = {name: b for name, (_, b) in layers.items()}
    problems = []

    def place(rel):
        """(layer, platform part or None) of a path under src/, or a reason it has none."""
        top = rel.parts[0]
        if top not in layer_of:
            return None, f"folder src/{top} is in no layer of cmake/Layers.cmake"
        if layer_of[top] == "platform":
            if len(rel.parts) < 3 or rel.parts[1] not in parts:
                return None, f"src/{rel.parent} is in no platform part of cmake/Layers.cmake"
            return (layer_of[top], rel.parts[1]), None
        return (layer_of[top], None), None

    src = root / "src"
    for path in sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp")):
        rel = path.relative_to(src)
        here, why = place(rel)
        if why:
            problems.append(f"{path}: {why}")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = Path(m.group(1))
            if len(target.parts) == 1:
                continue  # beside the file
            if target.parts[0] in (".", ".."):
                target = (path.parent / target).resolve().relative_to(src.resolve())
            there, why = place(target)
            where = f"{path}:{number}: includes {m.group(1)}"
            if why:
                problems.append(f"{where}: {why}")
            elif there[0] not in closure(below, here[0]):
                problems.append(f"{where}: layer {there[0]} is not below {here[0]}")
            elif here[1] and there[1] and there[1] not in closure(parts, here[1]):
                problems.append(f"{where}: platform/{there[1]} is not under platform/{here[1]}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    problems = check(args.root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers of cmake/Layers.cmake", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
