#!/usr/bin/env python3
"""Moves the engine out of src/platform/ into its three layers, and rewrites
the include paths that name the old places.

The layers are include roots of their own (engine/<layer>/ holds a folder of
the layer's name), so that a target sees only the headers of what it links:

  engine/core/core/...        core/log.h            objects, handles, files
  engine/runtime/runtime/...  runtime/render/ui.h   the Engine and its systems
  engine/backend/backend/...  backend/sdl_device.h  SDL, the mixer, curl

  tools/move_engine_layers.py --move          git mv every engine file, then
                                              rewrite every tracked file
  tools/move_engine_layers.py FILE...         rewrite these files only (a file
                                              written against the old paths)
  tools/move_engine_layers.py --map           prints old -> new, one a line

A rewritten C++ file is given to clang-format (when installed), since its
includes sort differently under the new names.
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OLD = "src/platform/"

# What of the old core/ is not pure: the Engine and the screen belong to the runtime.
CORE_TO_RUNTIME = {"core/engine.h", "core/engine.cpp", "core/screen.h"}
# SDL, SDL_mixer, SDL_ttf, libpng/libjpeg and JNI code: the backend, flat.
BACKEND = {
    "render/sdl/device_reset.cpp",
    "render/sdl/low_memory.cpp",
    "render/sdl/picture_bytes.cpp",
    "render/sdl/sdl_device.cpp",
    "render/sdl/sdl_device.h",
    "render/sdl/sdl_vertex.h",
    "render/sdl/sdl_video.cpp",
    "render/sdl/sdl_video.h",
    "render/sdl/ttf_measure.cpp",
    "render/sdl/ttf_measure.h",
    "audio/mixer_audio_device.cpp",
    "audio/mixer_audio_device.h",
    "audio/sound_file.cpp",
    "audio/sound_file.h",
    "audio/recording_audio_device.cpp",
    "audio/recording_audio_device.h",
    "services/android_bridge.cpp",
    "services/android_bridge.h",
}
# Test doubles, in a folder the production loop's targets do not build.
TESTING = {
    "testing/harness.cpp",
    "testing/harness.h",
    "services/test_ad_network.cpp",
    "services/test_ad_network.h",
    "services/recording_ad_network.h",
    "render/test_ad_overlay.cpp",
    "render/test_ad_overlay.h",
}


# Files whose place is not their old folder's. The frame (the Engine's
# construction and step, the input phase, the list of the engine's types)
# includes every system, so it sits above them in frame/, while the headers the
# systems share (engine.h, input.h) sit below them; downloads, which await the
# engine, leave the services, which the engine's header includes.
PLACES = {
    "core/engine.cpp": "engine/runtime/runtime/frame/engine.cpp",
    "platform_types.cpp": "engine/runtime/runtime/frame/platform_types.cpp",
    "input/input.cpp": "engine/runtime/runtime/frame/input.cpp",
    "input/input.h": "engine/runtime/runtime/input.h",
    "input/pointer_pixels.cpp": "engine/runtime/runtime/pointer_pixels.cpp",
    "input/pointer_pixels.h": "engine/runtime/runtime/pointer_pixels.h",
    "services/download.cpp": "engine/runtime/runtime/download/download.cpp",
    "services/download.h": "engine/runtime/runtime/download/download.h",
}


def new_place(rel: str) -> str:
    """Where src/platform/<rel> goes, relative to the checkout."""
    if rel in PLACES:
        return PLACES[rel]
    name = rel.rsplit("/", 1)[-1]
    if rel in BACKEND:
        return f"engine/backend/backend/{name}"
    if rel in TESTING:
        return f"engine/runtime/runtime/testing/{name}"
    if rel in CORE_TO_RUNTIME or "/" not in rel:
        return f"engine/runtime/runtime/{name}"
    if rel.startswith("core/"):
        return f"engine/core/{rel}"
    return f"engine/runtime/runtime/{rel}"


def include_of(place: str) -> str:
    """The include path of a moved header: its path under its layer's root."""
    return place.split("/", 2)[2]


def old_files() -> list:
    out = subprocess.run(["git", "ls-files", OLD], cwd=ROOT, check=True, capture_output=True, text=True).stdout
    return [p[len(OLD) :] for p in out.split()]


def rewrite(path: pathlib.Path) -> bool:
    """Rewrites the old include paths (and src/platform/ file paths) in one
    file. The rules above place any engine file, so this holds for files added
    under src/platform/ on other branches as well."""
    try:
        text = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError):
        return False
    new = re.sub(
        r'(#\s*include\s+")platform/([^"]+)"', lambda m: m.group(1) + include_of(new_place(m.group(2))) + '"', text
    )

    def place(m):
        moved = new_place(m.group(1))
        return moved if (ROOT / moved).is_file() else m.group(0)

    new = re.sub(r"src/platform/([\w/]+\.(?:h|cpp))\b", place, new)
    if new == text:
        return False
    path.write_text(new, encoding="utf-8")
    return True


def format_files(paths) -> None:
    cxx = [str(p) for p in paths if p.suffix in (".h", ".cpp")]
    if cxx and shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", *cxx], check=True)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--move", action="store_true", help="git mv the engine, then rewrite every tracked file")
    parser.add_argument("--map", action="store_true", help="print where each engine file goes")
    parser.add_argument("files", nargs="*", help="files to rewrite")
    args = parser.parse_args()

    if args.map:
        for rel in old_files():
            print(f"{OLD}{rel} -> {new_place(rel)}")
        return 0
    if args.move:
        rels = old_files()
        if not rels:
            print("move_engine_layers: nothing under src/platform/ to move", file=sys.stderr)
            return 1
        for rel in rels:
            place = new_place(rel)
            (ROOT / place).parent.mkdir(parents=True, exist_ok=True)
            subprocess.run(["git", "mv", OLD + rel, place], cwd=ROOT, check=True)
        tracked = subprocess.run(["git", "ls-files"], cwd=ROOT, check=True, capture_output=True, text=True)
        targets = [ROOT / p for p in tracked.stdout.split()]
    else:
        targets = [pathlib.Path(f) for f in args.files]
    changed = [p for p in targets if p.is_file() and rewrite(p)]
    format_files(changed)
    print(f"move_engine_layers: rewrote {len(changed)} file(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
