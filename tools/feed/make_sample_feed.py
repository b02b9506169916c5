#!/usr/bin/env python3
"""Writes the sample house-ad feed into assets/feed/: the four documents the
game fetches at start-up and the pictures of the games they promote, drawn
here as SVG and saved as PNG by sprinkle_svg2png (built with the game).

    python3 tools/feed/make_sample_feed.py [--build build]

The documents name their pictures and each other at BASE, where
scripts/serve-feed.sh serves this folder. Four promoted games: three of our
category (kids) and a racing game, which the game skips.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "scenes"))
from lib.svg import OUT, lin, rad, shine, stroke, svg  # noqa: E402

BASE = "http://127.0.0.1:8642/"
FEED_DIR = os.path.join(ROOT, "assets", "feed")

# (package, category, background colour as the feed writes it, two art colours, motif)
GAMES = [
    ("com.sprinkle.bubblepets", "kids", "#7fd8ff", ("#bdeeff", "#3fb6e8"), "bath"),
    ("com.sprinkle.pancakeparty", "kids", "0xffd23f", ("#fff1b8", "#ffb627"), "pancakes"),
    ("com.sprinkle.monsterrally", "racing", "#ff8a5c", ("#ffd0bd", "#ff6a3d"), "truck"),
    ("com.sprinkle.stargarden", "kids", "#b99cffff", ("#e6dcff", "#9b7bff"), "garden"),
]

POSTER = (540, 960)  # interstitial and splash, portrait; landscape turns it round
BANNER = (720, 120)  # banner strip, portrait screens
BANNER_LAND = (1280, 120)


# --- motifs, each drawn in a 200 x 200 box around (0, 0)

def bath():
    bubbles = "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.9" {stroke(3)}/>'
        f'<circle cx="{x - r * 0.35:.1f}" cy="{y - r * 0.35:.1f}" r="{r * 0.22:.1f}" fill="#ffffff"/>'
        for x, y, r in [(-62, -58, 18), (-30, -84, 12), (48, -70, 22), (80, -30, 12), (-88, -18, 10)])
    duck = (f'<ellipse cx="10" cy="-2" rx="42" ry="28" fill="#ffd23f" {stroke(5)}/>'
            f'<circle cx="34" cy="-36" r="22" fill="#ffd23f" {stroke(5)}/>'
            f'<path d="M52 -36 q18 2 22 8 q-10 8 -24 4 z" fill="#ff8a3d" {stroke(4)}/>'
            f'<circle cx="38" cy="-42" r="4" fill="{OUT}"/>')
    tub = (f'<path d="M-92 6 h184 v34 q0 44 -50 44 h-84 q-50 0 -50 -44 z" fill="#ffffff" {stroke(6)}/>'
           f'<rect x="-100" y="-4" width="200" height="16" rx="8" fill="#f4f0ff" {stroke(6)}/>'
           f'<rect x="-70" y="84" width="12" height="14" rx="4" fill="#c9b8ff" {stroke(4)}/>'
           f'<rect x="58" y="84" width="12" height="14" rx="4" fill="#c9b8ff" {stroke(4)}/>')
    return bubbles + duck + tub


def pancakes():
    stack = "".join(f'<ellipse cx="0" cy="{y}" rx="86" ry="22" fill="#f2b266" {stroke(5)}/>'
                    f'<ellipse cx="0" cy="{y - 6}" rx="70" ry="12" fill="#f7c987"/>'
                    for y in (70, 44, 18, -8))
    syrup = (f'<path d="M-64 -14 q64 -34 128 0 q-4 24 -14 22 q-6 26 -14 0 q-30 10 -60 0 q-8 30 -18 4 '
             f'q-16 2 -22 -26 z" fill="#c8622a" {stroke(4)}/>')
    butter = f'<rect x="-18" y="-40" width="36" height="24" rx="6" fill="#fff3a0" {stroke(4)}/>'
    berry = (f'<path d="M46 -58 q22 -8 28 12 q-4 26 -26 34 q-22 -10 -24 -32 q6 -18 22 -14 z" fill="#ff4d6d" {stroke(4)}/>'
             f'<path d="M40 -60 l8 -14 l8 14 l10 -6 l-6 12" fill="#4fc26b" {stroke(3)}/>')
    plate = f'<ellipse cx="0" cy="86" rx="104" ry="18" fill="#ffffff" {stroke(5)}/>'
    return plate + stack + syrup + butter + berry


def truck():
    return (f'<path d="M-90 10 v-36 q0 -10 10 -10 h60 l22 -30 h52 q10 0 14 10 l14 30 h14 q14 0 14 14 v22 z" '
            f'fill="#ff6a3d" {stroke(6)}/>'
            f'<path d="M-8 -30 l14 -22 h36 l10 22 z" fill="#bdeeff" {stroke(4)}/>'
            + "".join(f'<circle cx="{x}" cy="34" r="34" fill="#4a3a5a" {stroke(6)}/>'
                      f'<circle cx="{x}" cy="34" r="13" fill="#ffd23f" {stroke(4)}/>' for x in (-52, 56)))


def garden():
    def flower(x, y, r, petal):
        petals = "".join(
            f'<circle cx="{x + r * dx:.1f}" cy="{y + r * dy:.1f}" r="{r * 0.62:.1f}" fill="{petal}" {stroke(4)}/>'
            for dx, dy in [(0, -1), (0.95, -0.31), (0.59, 0.81), (-0.59, 0.81), (-0.95, -0.31)])
        stem = f'<path d="M{x} {y + r} q-6 40 0 {96 - y - r}" fill="none" stroke="#3fae5a" stroke-width="8" stroke-linecap="round"/>'
        return stem + petals + f'<circle cx="{x}" cy="{y}" r="{r * 0.55:.1f}" fill="#ffd23f" {stroke(4)}/>'

    def star(x, y, r):
        pts = []
        for i in range(10):
            import math
            a = -math.pi / 2 + i * math.pi / 5
            rr = r if i % 2 == 0 else r * 0.45
            pts.append(f"{x + rr * math.cos(a):.1f},{y + rr * math.sin(a):.1f}")
        return f'<polygon points="{" ".join(pts)}" fill="#fff3a0" {stroke(3)}/>'

    grass = f'<path d="M-104 96 q52 -26 104 -6 q52 -22 104 6 v12 h-208 z" fill="#6fd46f" {stroke(5)}/>'
    return (star(-70, -78, 16) + star(62, -92, 12) + star(88, -40, 9)
            + flower(-48, 4, 24, "#ff8db3") + flower(40, -18, 28, "#ffffff") + flower(4, 42, 18, "#7fd8ff") + grass)


MOTIFS = {"bath": bath, "pancakes": pancakes, "truck": truck, "garden": garden}


def play_badge(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#4fc26b" {stroke(6)}/>'
            f'<path d="M{cx - r * 0.3:.1f} {cy - r * 0.42:.1f} l{r * 0.72:.1f} {r * 0.42:.1f} '
            f'l{-r * 0.72:.1f} {r * 0.42:.1f} z" fill="#ffffff" {stroke(4)}/>' + shine(cx - r * 0.3, cy - r * 0.5, r * 0.4, r * 0.18))


def sparkles(w, h, seed):
    spots = [(0.12, 0.1), (0.86, 0.16), (0.08, 0.62), (0.92, 0.7), (0.5, 0.05), (0.2, 0.9), (0.8, 0.92)]
    out = []
    for i, (fx, fy) in enumerate(spots):
        x, y, r = fx * w, fy * h, 10 + (i * 7 + seed * 3) % 12
        out.append(f'<path d="M{x:.0f} {y - r:.0f} q3 {r - 3} {r} {r} q{3 - r} 3 -{r} {r} q-3 {3 - r} -{r} -{r} '
                   f'q{r - 3} -3 {r} -{r} z" fill="#ffffff" opacity="0.85"/>')
    return "".join(out)


def poster(w, h, colours, motif, seed):
    light, deep = colours
    side = min(w, h)
    s = side * 0.0036  # the motif's 200 x 200 box fills 72 % of the short side
    if h > w:
        cx, cy = w / 2, h * 0.42
        badge = (w / 2, h * 0.83, side * 0.13)
    else:
        cx, cy = w * 0.4, h / 2
        badge = (w * 0.8, h / 2, side * 0.13)
    card_w = card_h = side * 0.86
    body = (f'<rect width="{w}" height="{h}" fill="url(#bg)"/>' + sparkles(w, h, seed)
            + f'<rect x="{cx - card_w / 2:.0f}" y="{cy - card_h / 2:.0f}" width="{card_w:.0f}" height="{card_h:.0f}" '
              f'rx="{36 * s:.0f}" fill="#ffffff" opacity="0.55" {stroke(8)}/>'
            + f'<g transform="translate({cx:.0f} {cy:.0f}) scale({s:.3f})">{MOTIFS[motif]()}</g>'
            + play_badge(*badge))
    return svg(w, h, body, lin("bg", light, deep))


def banner(w, h, colours, motif, seed):
    light, deep = colours
    s = h / 230
    body = (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="{h * 0.3:.0f}" fill="url(#bg)" {stroke(6)}/>'
            + "".join(f'<circle cx="{w * f:.0f}" cy="{h * (0.3 + 0.4 * ((i + seed) % 2)):.0f}" r="{h * 0.08:.0f}" '
                      f'fill="#ffffff" opacity="0.7"/>' for i, f in enumerate((0.3, 0.42, 0.54, 0.66)))
            + f'<g transform="translate({h * 0.75:.0f} {h / 2:.0f}) scale({s * 0.95:.3f})">{MOTIFS[motif]()}</g>'
            + play_badge(w - h * 0.7, h / 2, h * 0.34))
    return svg(w, h, body, lin("bg", light, deep, x2="100%", y2="0%"))


# --- the documents

def plist(pairs):
    rows = []
    for key, value in pairs:
        element = "integer" if isinstance(value, int) else "string"
        rows.append(f"\t<key>{key}</key>\n\t<{element}>{value}</{element}>")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<plist version="1.0">\n<dict>\n' + "\n".join(rows) + "\n</dict>\n</plist>\n")


def documents():
    main = [("InterstitialLinks", BASE + "interstitial.plist"), ("SplashLinks", BASE + "splash.plist"),
            ("BannerLinks", BASE + "banner.plist")]
    banner_doc = [("NumberOfGames", len(GAMES)), ("BannerRefreshTime", "30")]
    splash_doc = [("NumberOfGames", len(GAMES)), ("SplashRefreshTime", "5")]
    inter_doc = [("IntCrossPromoFirst", "true"), ("Repeat", "true"), ("NumberOfGames", len(GAMES))]
    for n, (package, category, colour, _, motif) in enumerate(GAMES):
        banner_doc += [(f"Game{n}", package), (f"Category{n}", category),
                       (f"PortBannerImage{n}", f"{BASE}pictures/{motif}_banner.png"),
                       (f"landBannerImage{n}", f"{BASE}pictures/{motif}_banner_land.png")]
        splash_doc += [(f"Game{n}", package), (f"Category{n}", category),
                       (f"PortSplashImage{n}", f"{BASE}pictures/{motif}_port.png"),
                       (f"landSplashImage{n}", f"{BASE}pictures/{motif}_land.png")]
        inter_doc += [(f"Game{n}", package), (f"Category{n}", category), (f"BgColor{n}", colour),
                      (f"PortIntImage{n}", f"{BASE}pictures/{motif}_port.png"),
                      (f"landIntImage{n}", f"{BASE}pictures/{motif}_land.png")]
    return {"main.plist": main, "banner.plist": banner_doc, "splash.plist": splash_doc,
            "interstitial.plist": inter_doc}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder holding sprinkle_svg2png")
    args = ap.parse_args()
    tool = os.path.join(args.build, "sprinkle_svg2png")
    if not os.access(tool, os.X_OK):
        sys.exit(f"make_sample_feed: {tool} is missing; build it first (ninja -C {args.build} sprinkle_svg2png)")

    os.makedirs(os.path.join(FEED_DIR, "pictures"), exist_ok=True)
    for name, pairs in documents().items():
        with open(os.path.join(FEED_DIR, name), "w") as f:
            f.write(plist(pairs))

    pictures = []
    for seed, (_, _, _, colours, motif) in enumerate(GAMES):
        pictures += [(f"{motif}_port", poster(*POSTER, colours, motif, seed), POSTER),
                     (f"{motif}_land", poster(*POSTER[::-1], colours, motif, seed), POSTER[::-1]),
                     (f"{motif}_banner", banner(*BANNER, colours, motif, seed), BANNER),
                     (f"{motif}_banner_land", banner(*BANNER_LAND, colours, motif, seed), BANNER_LAND)]
    with tempfile.TemporaryDirectory() as tmp:
        for name, text, (w, h) in pictures:
            src = os.path.join(tmp, name + ".svg")
            with open(src, "w") as f:
                f.write(text)
            subprocess.run([tool, src, os.path.join(FEED_DIR, "pictures", name + ".png"), str(w), str(h)], check=True)
    print(f"wrote {len(documents())} documents and {len(pictures)} pictures into {FEED_DIR}")


if __name__ == "__main__":
    main()
