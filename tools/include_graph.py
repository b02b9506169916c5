#!/usr/bin/env python3
"""The #include edges between the folders of the game and the engine, the
cycles among them, and the includes that run against the engine's layers.

A file under src/ belongs to its top folder (src/shell/main_menu.cpp to
"shell"). The engine's layers are include roots of their own, engine/core/,
engine/runtime/ and engine/backend/, and an engine file belongs to the folder
its include path names (engine/runtime/runtime/render/ui.cpp to
"runtime/render", engine/core/core/log.h to "core"). A quoted include
"bowl/x.h" or "runtime/render/ui.h" from a file in another folder is an edge.

The layers, lowest first: core, runtime (with runtime/testing, the test
doubles), backend; above them the game's folders and the app (src/app). An
include runs against them when
  - the engine includes the game or the app,
  - core includes the runtime or the backend,
  - anything but the app (and the backend itself) includes the backend,
  - the engine or the game includes a test double (runtime/testing), other
    than the test doubles themselves and the app.
The recipe monkey (src/monkey), a player for the tests and a tool, may do
both.

  tools/include_graph.py            every edge, with the files that make it
  tools/include_graph.py --check    fails (exit 1) on an include against the
                                    layers or a cycle between folders, naming
                                    each edge and a file that makes it
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
LAYERS = ("core", "runtime", "backend")
TESTING = "runtime/testing"
APP = "app"
# Folders under src/ that are tools for the tests, not the game: they may
# include the backend and the test doubles.
TEST_TOOLS = {"monkey"}
SUFFIXES = (".h", ".cpp", ".in")


def layer_of(folder: str) -> str:
    """core, runtime, testing, backend, app or game."""
    top = folder.split("/", 1)[0]
    if folder == TESTING or folder.startswith(TESTING + "/"):
        return "testing"
    if top in LAYERS:
        return top
    return APP if folder == APP else "game"


def sources(src: pathlib.Path, engine: pathlib.Path):
    """(file, its folder) for every source file of the game and the engine."""
    if src.is_dir():
        for path in sorted(src.rglob("*")):
            if path.suffix in SUFFIXES and path.is_file() and len(path.relative_to(src).parts) > 1:
                yield path, path.relative_to(src).parts[0]
    for layer in LAYERS:
        root = engine / layer
        if not root.is_dir():
            continue
        for path in sorted(root.rglob("*")):
            if path.suffix in SUFFIXES and path.is_file():
                yield path, "/".join(path.relative_to(root).parts[:-1]) or layer


def target_of(header: str, game_folders: set):
    """The folder an include path names, or None for one of neither tree."""
    parts = header.split("/")
    if len(parts) < 2:
        return None
    if parts[0] in LAYERS:
        return "/".join(parts[:-1])
    return parts[0] if parts[0] in game_folders else None


def edges(src: pathlib.Path, engine: pathlib.Path) -> dict:
    """(from, to) -> sorted list of "file: included header"."""
    game_folders = {p.name for p in src.iterdir() if p.is_dir()} if src.is_dir() else set()
    base = src.parent
    found: dict = {}
    for path, here in sources(src, engine):
        try:
            text = path.read_text(encoding="utf-8")
        except (OSError, UnicodeDecodeError) as err:
            sys.exit(f"include_graph: cannot read {path}: {err}")
        try:
            shown = path.relative_to(base)
        except ValueError:
            shown = path
        for header in INCLUDE.findall(text):
            there = target_of(header, game_folders)
            if there is None or there == here:
                continue
            found.setdefault((here, there), set()).add(f"{shown}: {header}")
    return {k: sorted(v) for k, v in found.items()}


def against_layers(here: str, there: str):
    """Why an edge runs against the layers, or None when it does not."""
    a, b = layer_of(here), layer_of(there)
    engine = ("core", "runtime", "testing", "backend")
    if a in engine and b in ("game", APP):
        return "the engine includes the game"
    if a == "core" and b != "core":
        return "core includes a higher layer"
    if b == "backend" and a not in (APP, "backend") and here not in TEST_TOOLS:
        return "only the app includes the backend"
    if b == "testing" and a not in ("testing", APP) and here not in TEST_TOOLS:
        return "a test double is included outside the tests"
    return None


def cycles(graph: dict) -> list:
    """The strongly connected parts of more than one folder (Tarjan), each sorted."""
    nodes = sorted({n for edge in graph for n in edge})
    succ = {n: sorted(t for (f, t) in graph if f == n) for n in nodes}
    index, low, stack, on, parts = {}, {}, [], set(), []

    def visit(n):
        index[n] = low[n] = len(index)
        stack.append(n)
        on.add(n)
        for m in succ[n]:
            if m not in index:
                visit(m)
                low[n] = min(low[n], low[m])
            elif m in on:
                low[n] = min(low[n], index[m])
        if low[n] == index[n]:
            part = []
            while True:
                m = stack.pop()
                on.discard(m)
                part.append(m)
                if m == n:
                    break
            if len(part) > 1:
                parts.append(sorted(part))

    for n in nodes:
        if n not in index:
            visit(n)
    return sorted(parts)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="fail on an include against the layers or a cycle")
    checkout = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--src", default=str(checkout / "src"), help="the game's folders")
    parser.add_argument("--engine", help="the engine's layer roots (default: engine/ beside --src)")
    args = parser.parse_args()
    src = pathlib.Path(args.src)
    engine = pathlib.Path(args.engine) if args.engine else src.parent / "engine"
    if not src.is_dir() and not engine.is_dir():
        print(f"include_graph: no source folder at {src} nor {engine}", file=sys.stderr)
        return 2
    graph = edges(src, engine)
    if not args.check:
        for (f, t), why in sorted(graph.items()):
            print(f"{f} -> {t}  ({len(why)})")
            for w in why:
                print(f"    {w}")
    wrong = sorted((edge, why) for edge in graph if (why := against_layers(*edge)))
    for (f, t), why in wrong:
        print(f"include_graph: {f} -> {t} runs against the layers ({why}), e.g. {graph[(f, t)][0]}", file=sys.stderr)
    bad = cycles(graph)
    for part in bad:
        inside = sorted((f, t) for (f, t) in graph if f in part and t in part)
        print(f"include_graph: the folders {', '.join(part)} include one another:", file=sys.stderr)
        for f, t in inside:
            print(f"  {f} -> {t}, e.g. {graph[(f, t)][0]}", file=sys.stderr)
    if args.check and (bad or wrong):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
