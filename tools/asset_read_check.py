#!/usr/bin/env python3
"""Fails on a read of a file under src/ or engine/ that goes round the asset opener.

Assets are opened in one file, asset_source.cpp, through SDL_RWops: an
Android package's assets are no files, so a POSIX, stdio or fstream read of
one, or a listing of a folder, works on the desktop alone. A few files read
or write what is no asset; they are allowed below, each with its reason.
Files are named by their file name, so that they may move between folders.

  tools/asset_read_check.py              fails (exit 1) naming each such read
  tools/asset_read_check.py --src DIR    checks another tree (DIR, and engine/ beside it)
"""
import argparse
import pathlib
import re
import sys

# What opens, reads or lists a file by its name without the opener.
READS = [
    ("POSIX open", re.compile(r"(?<![\w.>])(?:::)?open(?:at)?\s*\([^;]*\bO_[A-Z]+")),
    ("POSIX pread", re.compile(r"(?<![\w.>])(?:::)?pread\s*\(")),
    ("fopen", re.compile(r"\bfopen\s*\(")),
    ("an fstream", re.compile(r"\bstd::(?:i|o)?fstream\b")),
    ("opendir", re.compile(r"\b(?:f?opendir|readdir|scandir)\s*\(")),
    ("glob", re.compile(r"(?<![\w.>])(?:::)?glob\s*\(")),
    ("a folder listing", re.compile(r"\b(?:recursive_)?directory_iterator\b")),
    ("SDL_RWFromFile", re.compile(r"\bSDL_RWFromFile\s*\(")),
    ("a loader that opens its own file",
     re.compile(r"\b(?:IMG_Load|TTF_OpenFont|TTF_OpenFontIndex|Mix_LoadWAV|Mix_LoadMUS|SDL_LoadWAV|SDL_LoadBMP)\s*\(")),
    ("readRegularFile (no assets)", re.compile(r"\breadRegularFile\s*\(")),
]

ALLOWED = {
    "asset_source.cpp": "the one opener of the game's assets",
    "data_file.cpp": "reads the settings, data-folder files and play scripts, which are no assets",
    "data_file.h": "declares readRegularFile, for what is no asset",
    "settings_store.cpp": "keeps the player's settings in the data folder (lists, reads and writes it)",
    "installed_apps.cpp": "reads the desktop's list of installed apps from the data folder",
    "data_folder.cpp": "moves an earlier version's settings into the data folder",
    "play_script.cpp": "reads the play script named on the command line and its includes",
    "output_file.cpp": "writes the command line's output files (screenshots, recordings)",
    "feed_check.cpp": "reads the feed file named on the command line (--parse-feed)",
    "curl_http_client.cpp": "looks for a certificate in the system's CA folders (Android), no asset",
}

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def without_comments(text: str) -> str:
    # Blank each comment but keep its newlines, so that line numbers stay.
    return COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def offences(src: pathlib.Path) -> list:
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        if path.name in ALLOWED:
            continue
        try:
            text = without_comments(path.read_text(encoding="utf-8"))
        except (OSError, UnicodeDecodeError) as err:
            sys.exit(f"asset_read_check: cannot read {path}: {err}")
        for what, pattern in READS:
            for m in pattern.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                found.append(f"{path.relative_to(src.parent)}:{line}: {what}")
    return sorted(found)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--src", default=str(pathlib.Path(__file__).resolve().parent.parent / "src"))
    args = parser.parse_args()
    src = pathlib.Path(args.src)
    if not src.is_dir():
        print(f"asset_read_check: no source folder at {src}", file=sys.stderr)
        return 2
    engine = src.parent / "engine"  # the engine's layers
    found = offences(src) + (offences(engine) if engine.is_dir() else [])
    for f in found:
        print(f"{f} reads a file round the asset opener (asset_source.h)", file=sys.stderr)
    if found:
        print(f"asset_read_check: {len(found)} read(s) round the opener; open assets through "
              "asset_source.h, or add a file that reads no asset to the allow list with its reason",
              file=sys.stderr)
        return 1
    print("asset_read_check: every asset is read through the opener")
    return 0


if __name__ == "__main__":
    sys.exit(main())
