"""Drawing primitives every picture shares: the SVG frame, gradients (percentages
only, which the renderer reads), the warm outline and the white shine."""

OUT = "#5b3a29"  # the warm brown outline every picture shares


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>\n')


def lin(id_, top, bottom, x2="0%", y2="100%"):
    return (f'<linearGradient id="{id_}" x1="0%" y1="0%" x2="{x2}" y2="{y2}">'
            f'<stop offset="0%" stop-color="{top}"/><stop offset="100%" stop-color="{bottom}"/></linearGradient>')


def rad(id_, inner, outer, cx="50%", cy="50%", r="50%", inner_op=1, outer_op=1):
    return (f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0%" stop-color="{inner}" stop-opacity="{inner_op}"/>'
            f'<stop offset="100%" stop-color="{outer}" stop-opacity="{outer_op}"/></radialGradient>')


def stroke(w=6):
    return f'stroke="{OUT}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def shine(x, y, w, h, op=0.45):
    return f'<ellipse cx="{x}" cy="{y}" rx="{w}" ry="{h}" fill="#ffffff" opacity="{op}"/>'


def tiles(cells, w, h, fill, r=0):
    """A grid of w x h tiles at the (x, y) corners in `cells`, as one path.

    One element with five numbers a tile, not a rect element each: a wall of
    several hundred tiles stays cheap to draw. Corners of radius r are made by a
    round-joined stroke of the same colour around a tile shrunk by r, so `fill`
    must be opaque (a see-through stroke would show over the tile's edge)."""
    d = "".join(f"M{x + r} {y + r}h{w - 2 * r}v{h - 2 * r}h{2 * r - w}z" for x, y in cells)
    if not r:
        return f'<path d="{d}" fill="{fill}"/>'
    return f'<path d="{d}" fill="{fill}" stroke="{fill}" stroke-width="{2 * r}" stroke-linejoin="round"/>'
