#!/usr/bin/env python3
"""tools/include_graph.py --check over small trees made for each case: a tree
with one include against the layers (or one cycle) fails naming that edge and
the file that makes it; the same tree without it passes."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "include_graph.py"

# A tree that keeps the layers: every file and the headers it includes.
GOOD = {
    "engine/core/core/log.h": [],
    "engine/core/core/world.h": ["core/log.h"],
    "engine/runtime/runtime/engine.h": ["core/world.h"],
    "engine/runtime/runtime/render/ui.cpp": ["runtime/engine.h", "core/log.h"],
    "engine/runtime/runtime/testing/harness.cpp": ["runtime/render/ui.h"],
    "engine/backend/backend/sdl_device.cpp": ["runtime/render/ui.h", "core/log.h"],
    "src/shell/menu.cpp": ["runtime/render/ui.h", "bowl/bowl.h"],
    "src/bowl/bowl.h": ["core/log.h"],
    "src/app/app.cpp": ["backend/sdl_device.h", "runtime/testing/harness.h", "shell/menu.h"],
    "src/monkey/monkey.cpp": ["backend/sdl_device.h", "runtime/testing/harness.h"],
}


def run(tree: dict):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, headers in tree.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text("".join(f'#include "{h}"\n' for h in headers) + "#include <vector>\n")
        done = subprocess.run(
            [sys.executable, str(TOOL), "--check", "--src", str(root / "src")], capture_output=True, text=True
        )
        return done.returncode, done.stderr


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        code, err = run(GOOD)
        self.assertEqual((code, err), (0, ""))

    def test_each_include_against_the_layers_fails_naming_its_edge_and_file(self):
        cases = [
            # (file, the include added to it, the edge and rule the check names)
            ("engine/core/core/log.h", "runtime/engine.h", "core -> runtime runs against the layers (core includes"),
            ("engine/core/core/world.h", "backend/sdl_device.h", "core -> backend runs against the layers"),
            ("engine/runtime/runtime/render/ui.cpp", "shell/menu.h", "runtime/render -> shell runs against the layers (the engine includes the game)"),
            ("engine/backend/backend/sdl_device.cpp", "app/app.h", "backend -> app runs against the layers (the engine includes the game)"),
            ("src/shell/menu.cpp", "backend/sdl_device.h", "shell -> backend runs against the layers (only the app"),
            ("engine/runtime/runtime/engine.h", "backend/sdl_device.h", "runtime -> backend runs against the layers (only the app"),
            ("src/bowl/bowl.h", "runtime/testing/harness.h", "bowl -> runtime/testing runs against the layers (a test double"),
            ("engine/runtime/runtime/render/ui.cpp", "runtime/testing/harness.h", "runtime/render -> runtime/testing runs against"),
        ]
        for name, header, says in cases:
            with self.subTest(name=name, header=header):
                tree = {k: list(v) for k, v in GOOD.items()}
                tree[name].append(header)
                code, err = run(tree)
                self.assertEqual(code, 1, err)
                self.assertIn(says, err)
                self.assertIn(f"e.g. {name}: {header}", err)
                self.assertEqual(err.count("runs against the layers"), 1, err)

    def test_a_cycle_between_engine_folders_fails_naming_both_edges(self):
        tree = {k: list(v) for k, v in GOOD.items()}
        tree["engine/runtime/runtime/input/input.cpp"] = ["runtime/render/ui.h"]
        tree["engine/runtime/runtime/render/ui.cpp"].append("runtime/input/input.h")
        code, err = run(tree)
        self.assertEqual(code, 1, err)
        self.assertIn("the folders runtime/input, runtime/render include one another:", err)
        self.assertIn("runtime/input -> runtime/render, e.g. ", err)
        self.assertIn("runtime/input/input.cpp: runtime/render/ui.h", err)
        self.assertIn("runtime/render -> runtime/input, e.g. ", err)
        self.assertNotIn("shell", err)


if __name__ == "__main__":
    unittest.main()
