"""Pictures of the sponge-cake finishing scene, in the kitchen's style: flat
shapes, soft gradients, the warm round outline. Drawn at 128 px per world unit
(one reference pixel each), so a picture's size in pixels / 128 is its size in
the world."""
import math
import re

from .svg import lin, rad, shine, stroke, svg

CREAMS = {  # flavour: (light, shade)
    "vanilla": ("#fffaf0", "#f3e3c4"),
    "strawberry": ("#ffd0e2", "#ff9ec4"),
    "chocolate": ("#b07a52", "#7a4a2c"),
    "mint": ("#d8f7e6", "#9fe0bd"),
}


# ------------------------------------------------------------------ the cake

def sponge_part(w, h, top_h, seed=0):
    """One sponge layer from the side: its top an ellipse top_h tall, crumbs on the side."""
    cx, ty = w / 2, top_h / 2 + 4
    side = (f'<path d="M8 {ty} L8 {h - 30} Q{cx} {h + 10} {w - 8} {h - 30} L{w - 8} {ty} Z" fill="url(#sp)"/>')
    band = f'<path d="M8 {h * 0.62} Q{cx} {h * 0.62 + 40} {w - 8} {h * 0.62}" stroke="#f0b45e" stroke-width="10" fill="none" opacity="0.6"/>'
    crumbs = "".join(f'<circle cx="{30 + ((i * 73 + seed * 31) % (w - 60))}" cy="{ty + 26 + ((i * 41 + seed * 17) % int(h - ty - 60))}" r="{4 + i % 3}" fill="#e39a45" opacity="0.55"/>'
                     for i in range(14))
    top = f'<ellipse cx="{cx}" cy="{ty}" rx="{cx - 8}" ry="{top_h / 2}" fill="url(#tp)"/>'
    outline = (f'<path d="M8 {ty} L8 {h - 30} Q{cx} {h + 10} {w - 8} {h - 30} L{w - 8} {ty}" fill="none" {stroke(7)}/>'
               f'<ellipse cx="{cx}" cy="{ty}" rx="{cx - 8}" ry="{top_h / 2}" fill="none" {stroke(7)}/>')
    return svg(w, h + 6, side + band + crumbs + top + outline + shine(w * 0.22, h * 0.55, 14, h * 0.18, 0.35),
               lin("sp", "#ffd27a", "#e9a24c") + lin("tp", "#ffeab4", "#ffd886"))


def frosting(flavour):
    """The cream on top: a smooth cap with drips down the side."""
    light, shade = CREAMS[flavour]
    w, h = 464, 128
    drips = "".join(f'<path d="M{x - 20} 50 L{x - 20} {70 + d} Q{x} {94 + d} {x + 20} {70 + d} L{x + 20} 50 Z" fill="url(#c)" {stroke(4)}/>'
                    for x, d in [(40, 4), (104, 22), (170, 8), (232, 28), (296, 10), (360, 24), (424, 6)])
    cap = f'<ellipse cx="{w / 2}" cy="44" rx="{w / 2 - 8}" ry="38" fill="url(#c)" {stroke(5)}/>'
    return svg(w, h, drips + cap + shine(w * 0.32, 30, 70, 10, 0.55), lin("c", light, shade))


# ------------------------------------------------------------------ bowls and bags

def cream_bowl_back(colour):
    return svg(300, 130, f'<ellipse cx="150" cy="64" rx="142" ry="56" fill="{colour}" {stroke(7)}/>'
                         '<ellipse cx="150" cy="72" rx="124" ry="42" fill="#ffffff" opacity="0.35"/>')


def cream_bowl_front(colour, dark, cream, cream_dark):
    heap = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#cr)" {stroke(5)}/>'
                   for x, y, r in [(80, 40, 34), (130, 26, 40), (186, 34, 38), (226, 46, 28)])
    body = (heap + f'<path d="M8 44 Q20 200 150 200 Q280 200 292 44 Q220 82 150 82 Q80 82 8 44 Z" fill="url(#b)" {stroke(7)}/>'
            '<path d="M34 76 Q56 170 126 188" stroke="#ffffff" stroke-width="12" fill="none" stroke-linecap="round" opacity="0.55"/>'
            + "".join(f'<circle cx="{x}" cy="140" r="10" fill="#ffffff" opacity="0.8"/>' for x in (110, 150, 190)))
    return svg(300, 210, body, lin("b", colour, dark) + lin("cr", cream, cream_dark))


def piping_bag(colour, dark, cream):
    """A piping bag, nozzle down; the tip of the nozzle is at the bottom centre."""
    body = (f'<path d="M30 40 Q70 20 110 40 L76 176 L64 176 Z" fill="url(#bag)" {stroke(6)}/>'
            f'<path d="M44 60 L66 170 M70 52 L70 170 M96 60 L74 170" stroke="#ffffff" stroke-width="5" opacity="0.5" stroke-linecap="round"/>'
            f'<path d="M26 40 Q70 10 114 40 Q70 58 26 40 Z" fill="{cream}" {stroke(5)}/>'
            f'<path d="M58 6 Q70 -4 82 6 L78 26 L62 26 Z" fill="{dark}" {stroke(5)}/>'
            f'<path d="M58 172 L82 172 L78 206 L70 214 L62 206 Z" fill="url(#noz)" {stroke(5)}/>'
            '<path d="M64 186 L76 186 M66 198 L74 198" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>'
            + shine(48, 90, 6, 30, 0.45))
    return svg(140, 218, f'<g transform="translate(0 2)">{body}</g>',
               lin("bag", colour, dark, x2="100%", y2="0%") + lin("noz", "#f4f8fb", "#b9c6d3"))


# ------------------------------------------------------------------ toppings

def cherry(w=90, h=100):
    return svg(w, h, f'<path d="M45 44 Q50 18 72 6" fill="none" {stroke(5)}/>'
                     f'<path d="M66 10 Q84 2 86 16 Q74 22 66 10 Z" fill="#7ccf6e" {stroke(4)}/>'
                     f'<circle cx="42" cy="64" r="30" fill="url(#ch)" {stroke(5)}/>' + shine(32, 54, 9, 6, 0.8),
               rad("ch", "#ff6b86", "#d81e4b", cx="40%", cy="40%"))


def strawberry():
    seeds = "".join(f'<ellipse cx="{x}" cy="{y}" rx="3" ry="4" fill="#fff3a0"/>'
                    for x, y in [(32, 44), (50, 40), (66, 46), (40, 60), (58, 60), (48, 76), (30, 72), (66, 70)])
    return svg(96, 104, f'<path d="M48 98 Q10 78 14 44 Q18 26 48 28 Q78 26 82 44 Q86 78 48 98 Z" fill="url(#s)" {stroke(5)}/>'
                        + seeds + f'<path d="M24 30 L36 16 L48 28 L60 14 L72 30 Q48 40 24 30 Z" fill="#6bbf5a" {stroke(4)}/>',
               lin("s", "#ff6b7a", "#e8334f"))


def macaron():
    return svg(100, 84, f'<ellipse cx="50" cy="58" rx="42" ry="18" fill="#b8e8ff" {stroke(5)}/>'
                        f'<rect x="12" y="36" width="76" height="16" rx="8" fill="#ffffff" {stroke(4)}/>'
                        f'<ellipse cx="50" cy="30" rx="42" ry="20" fill="url(#m)" {stroke(5)}/>' + shine(36, 24, 12, 5, 0.7),
               lin("m", "#d6f2ff", "#8fd3ff"))


def candle():
    flame = f'<path d="M40 6 Q52 22 40 34 Q28 22 40 6 Z" fill="url(#f)" {stroke(3)}/>'
    return svg(80, 140, flame + f'<rect x="30" y="36" width="20" height="96" rx="8" fill="#ffffff" {stroke(5)}/>'
               + "".join(f'<path d="M30 {y} L50 {y - 12}" stroke="#ff8fb8" stroke-width="6" stroke-linecap="round"/>' for y in (58, 80, 102, 124)),
               lin("f", "#fff3a0", "#ff9a3a"))


def star(colour="#ffd36e", dark="#ffb020", face=True):
    pts = " ".join(f"{64 + r * math.sin(a):.1f},{66 - r * math.cos(a):.1f}"
                   for i in range(10) for a, r in [(i * math.pi / 5, 58 if i % 2 == 0 else 26)])
    eyes = ('<circle cx="52" cy="66" r="6" fill="#5b3a29"/><circle cx="76" cy="66" r="6" fill="#5b3a29"/>'
            '<path d="M54 80 q10 9 20 0" fill="none" stroke="#5b3a29" stroke-width="5" stroke-linecap="round"/>') if face else ""
    return svg(128, 128, f'<polygon points="{pts}" fill="url(#st)" {stroke(6)}/>' + eyes, lin("st", "#fff39a", dark))


def heart():
    return svg(128, 118, f'<path d="M64 108 C18 76 6 50 16 30 C28 8 56 10 64 32 C72 10 100 8 112 30 C122 50 110 76 64 108 Z" fill="url(#h)" {stroke(6)}/>'
                         + shine(38, 36, 12, 8, 0.7), lin("h", "#ff8fb8", "#f2507e"))


def crown():
    return svg(128, 104, f'<path d="M14 88 L8 26 L38 52 L64 12 L90 52 L120 26 L114 88 Z" fill="url(#c)" {stroke(6)}/>'
                         + "".join(f'<circle cx="{x}" cy="{y}" r="8" fill="{c}" {stroke(3)}/>' for x, y, c in
                                   [(8, 24, "#ff8fb8"), (64, 12, "#8fd3ff"), (120, 24, "#9be3b0")])
                         + f'<rect x="14" y="80" width="100" height="16" rx="6" fill="#ffb020" {stroke(5)}/>',
               lin("c", "#fff39a", "#ffc93a"))


def flower():
    petals = "".join(f'<ellipse cx="{64 + 30 * math.cos(a):.1f}" cy="{64 + 30 * math.sin(a):.1f}" rx="24" ry="24" fill="#ffffff" {stroke(5)}/>'
                     for a in [i * 2 * math.pi / 6 for i in range(6)])
    return svg(128, 128, petals + f'<circle cx="64" cy="64" r="22" fill="url(#f)" {stroke(5)}/>', rad("f", "#fff3a0", "#ffc93a"))


def _sprinkle(kind, i, x, y, s=1.0):
    """One small thing of a sprinkle scatter at (x, y), s times its usual size."""
    colours = ["#ff8fb8", "#8fd3ff", "#ffd36e", "#9be3b0", "#c9a0ff"]
    g = f'<g transform="translate({x} {y}) scale({s})">'
    if kind == "rainbow":
        part = f'<rect x="-11" y="-4" width="22" height="8" rx="4" fill="{colours[i % 5]}" transform="rotate({(i * 47) % 180})"/>'
    elif kind == "chocolate":
        part = '<path d="M-8 6 Q0 -10 8 6 Z" fill="#7a4a2c" stroke="#5b3a29" stroke-width="2"/>'
    elif kind == "pearls":
        part = '<circle cx="0" cy="0" r="7" fill="url(#p)" stroke="#a9b8c8" stroke-width="2"/>'
    else:
        part = (f'<path d="M0 6 C-10 -2 -8 -12 0 -6 C8 -12 10 -2 0 6 Z" fill="{colours[i % 2]}"/>')
    return g + part + '</g>'


def scatter(kind):
    """A sprinkle of small things over the top of the cake (an ellipse 384 x 100)."""
    w, h = 384, 100
    spots = [(40 + (i * 67) % 310, 20 + (i * 37) % 60) for i in range(22)]
    return svg(w, h, "".join(_sprinkle(kind, i, x, y, 1.5) for i, (x, y) in enumerate(spots)), rad("p", "#ffffff", "#cfdbe6"))


def scatter_swatch(kind):
    """A frosted cookie with a few of the sprinkles, big enough to tell apart on a button."""
    spots = [(30, 40), (52, 30), (72, 42), (40, 60), (62, 62), (80, 58), (24, 56), (52, 48)]
    return svg(100, 100, f'<ellipse cx="50" cy="50" rx="44" ry="34" fill="#ffd1e3" {stroke(5)}/>'
               + "".join(_sprinkle(kind, i, x, y, 1.3) for i, (x, y) in enumerate(spots)), rad("p", "#ffffff", "#cfdbe6"))


def cream_swatch(flavour):
    """A swirl of one cream."""
    light, shade = CREAMS[flavour]
    return svg(100, 100, f'<path d="M16 80 Q50 96 84 80 L76 62 Q50 72 24 62 Z" fill="url(#c)" {stroke(5)}/>'
                         f'<path d="M24 62 Q16 42 38 38 Q28 20 50 14 Q72 20 62 38 Q84 42 76 62 Q50 72 24 62 Z" fill="url(#c)" {stroke(5)}/>'
                         f'<path d="M36 40 Q50 48 64 40" fill="none" stroke="{shade}" stroke-width="4" stroke-linecap="round"/>'
                         + shine(40, 30, 7, 5, 0.7), lin("c", light, shade))


def inner(picture, x=0, y=0, w=100, h=100, prefix="i"):
    """Another picture's drawing fitted into the box (x, y, w, h), centred, as
    elements to put inside a picture; its gradients are renamed with `prefix` so
    that they cannot clash with the outer picture's."""
    vw, vh = (float(v) for v in re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', picture).groups())
    defs = re.search(r"<defs>(.*?)</defs>", picture, re.S).group(1)
    body = picture[picture.index("</defs>") + 7:picture.rindex("</svg>")]
    s = min(w / vw, h / vh)
    tx, ty = x + (w - vw * s) / 2, y + (h - vh * s) / 2

    def rename(text):
        return re.sub(r'url\(#([\w-]+)\)', rf'url(#{prefix}\1)', re.sub(r'id="([\w-]+)"', rf'id="{prefix}\1"', text))
    return f'<defs>{rename(defs)}</defs><g transform="translate({tx:.1f} {ty:.1f}) scale({s:.4f})">{rename(body)}</g>'


def topping_button(picture):
    """A topping's button: a white tile with the topping on it."""
    return svg(132, 140, '<rect x="4" y="12" width="124" height="124" rx="34" fill="#000000" opacity="0.12"/>'
                         '<rect x="4" y="4" width="124" height="124" rx="34" fill="#ffffff" stroke="#ff9cc2" stroke-width="7"/>'
                         + inner(picture, 16, 16, 100, 100))


def main_icon(picture, i):
    """A main button's icon: the picture, on the round button (150 x 150)."""
    return inner(picture, 33, 26, 84, 84, prefix=f"m{i}")


# ------------------------------------------------------------------ interface

def grid_panel(w=680, h=180):
    return svg(w, h, f'<rect x="8" y="8" width="{w - 16}" height="{h - 16}" rx="44" fill="#ffffff" opacity="0.92" {stroke(7)}/>'
                     f'<rect x="24" y="22" width="{w - 48}" height="22" rx="11" fill="#ffe3ef"/>')


def bite():
    """The shape a bite cuts: a round mouthful with a scalloped edge (only its coverage counts)."""
    n = 12
    pts = []
    for i in range(n * 8):
        a = i * 2 * math.pi / (n * 8)
        r = 54 + 5 * math.cos(a * n)
        pts.append(f"{64 + r * math.cos(a):.1f},{64 + r * math.sin(a):.1f}")
    return svg(128, 128, f'<polygon points="{" ".join(pts)}" fill="#000000"/>')
