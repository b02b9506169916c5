"""Animation-clip helpers: key lists and the clips several scenes use. The
bowl clips animate children of the bowl by name: CrackEgg, ShellLeft,
ShellRight and a yolk (eggs), SaltShaker and SaltGrains (salt), Spoone and the
yolks (stirring)."""
import math


def k(*pairs):
    """Keys of one curve from (time, value) pairs."""
    return [list(p) for p in pairs]


def pulse():
    """A gentle grow-and-rock loop for something waiting to be tapped."""
    return {"name": "StarPulse", "length": 1.0, "wrap": "loop", "curves": [
        {"path": "", "property": "localScale.x", "keys": k((0, 1), (0.5, 1.15), (1, 1))},
        {"path": "", "property": "localScale.y", "keys": k((0, 1), (0.5, 1.15), (1, 1))},
        {"path": "", "property": "localRotation.z", "keys": k((0, -6), (0.5, 6), (1, -6))}]}


def hint_bob():
    """The hint hand's tapping bob."""
    return {"name": "HintBob", "length": 0.9, "wrap": "loop", "curves": [
        {"path": "", "property": "localPosition.y", "keys": k((0, -30), (0.45, -60), (0.9, -30))},
        {"path": "", "property": "localScale.x", "keys": k((0, 1), (0.45, 0.92), (0.9, 1))},
        {"path": "", "property": "localScale.y", "keys": k((0, 1), (0.45, 0.92), (0.9, 1))}]}


def hint_tap(tip, reach=24, name="HintTap"):
    """A pointing hand that taps the spot its hint stands on: the fingertip (at
    `tip` in the hand's picture) rises `reach` px onto the spot and sinks back.
    Animates the hand itself; no scaling, so the fingertip stays where it is drawn."""
    x, y = -tip[0], -tip[1]
    return {"name": name, "length": 0.9, "wrap": "loop", "curves": [
        {"path": "", "property": "localPosition.x", "keys": k((0, x))},
        {"path": "", "property": "localPosition.y", "keys": k((0, y - reach), (0.45, y), (0.9, y - reach))}]}


def hint_drag(tip, path, name="HintDrag", hold=0.4, travel=1.3, rest=0.5):
    """A pointing hand that shows a drag: it fades in on the first point of
    `path` (fingertip places, from the hint's origin), presses, carries along the
    other points in `travel` seconds, rests, fades out and starts again."""
    x, y = -tip[0], -tip[1]
    legs = len(path) - 1
    t, xs, ys = 0.25 + hold, [(0, path[0][0]), (0.25 + hold, path[0][0])], [(0, path[0][1]), (0.25 + hold, path[0][1])]
    for p in path[1:]:
        t += travel / legs
        xs.append((round(t, 3), p[0]))
        ys.append((round(t, 3), p[1]))
    end = t + rest
    xs.append((round(end, 3), path[-1][0]))
    ys.append((round(end, 3), path[-1][1]))
    length = round(end + 0.5, 3)
    return {"name": name, "length": length, "wrap": "loop", "curves": [
        {"path": "", "property": "localPosition.x", "keys": [[tt, round(v + x, 1)] for tt, v in xs]},
        {"path": "", "property": "localPosition.y", "keys": [[tt, round(v + y, 1)] for tt, v in ys]},
        {"path": "", "property": "Image.color.a",
         "keys": k((0, 0), (0.25, 1), (round(end, 3), 1), (round(end + 0.3, 3), 0), (length, 0))}]}


def egg_clip(n, yolk, x):
    """An egg taps the rim (hit), cracks open (break), its yolk drops in, the shells fade."""
    return {"name": f"EggBreaking {n}", "length": 2.2, "wrap": "once", "curves": [
        {"path": "CrackEgg", "property": "active", "keys": k((0, True), (0.7, False))},
        {"path": "CrackEgg", "property": "localPosition.x", "keys": k((0, x), (0.7, x))},
        {"path": "CrackEgg", "property": "localPosition.y", "keys": k((0, 260), (0.35, 190), (0.5, 215), (0.7, 190))},
        {"path": "CrackEgg", "property": "localRotation.z", "keys": k((0, -10), (0.35, 10), (0.7, 0))},
        {"path": "ShellLeft", "property": "active", "keys": k((0, False), (0.7, True), (2.1, False))},
        {"path": "ShellRight", "property": "active", "keys": k((0, False), (0.7, True), (2.1, False))},
        {"path": "ShellLeft", "property": "localPosition.x", "keys": k((0.7, x - 20), (1.1, x - 90))},
        {"path": "ShellRight", "property": "localPosition.x", "keys": k((0.7, x + 20), (1.1, x + 90))},
        {"path": "ShellLeft", "property": "localPosition.y", "keys": k((0.7, 200), (1.1, 230))},
        {"path": "ShellRight", "property": "localPosition.y", "keys": k((0.7, 200), (1.1, 230))},
        {"path": "ShellLeft", "property": "localRotation.z", "keys": k((0.7, 0), (1.1, 40))},
        {"path": "ShellRight", "property": "localRotation.z", "keys": k((0.7, 0), (1.1, -40))},
        {"path": "ShellLeft", "property": "Image.color.a", "keys": k((1.4, 1), (2.0, 0))},
        {"path": "ShellRight", "property": "Image.color.a", "keys": k((1.4, 1), (2.0, 0))},
        {"path": yolk, "property": "active", "keys": k((0, False), (0.75, True))},
        {"path": yolk, "property": "localPosition.y", "keys": k((0.75, 180), (1.1, 88))},
        {"path": yolk, "property": "localScale.x", "keys": k((0.75, 0.5), (1.1, 1.15), (1.3, 1))},
        {"path": yolk, "property": "localScale.y", "keys": k((0.75, 0.7), (1.1, 0.85), (1.3, 1))},
    ], "events": [{"time": 0.35, "operation": "PlayEggSound", "int": 1},
                  {"time": 0.75, "operation": "PlayEggSound", "int": 0}]}


def salt_clip():
    """The shaker tips over the bowl and shakes its grains in: "SaltPouring", 2.8 s."""
    shake = [[round(i * 0.2, 2), 160 + (12 if i % 2 else -12)] for i in range(0, 14)]
    return {"name": "SaltPouring", "length": 2.8, "wrap": "once", "curves": [
        {"path": "SaltShaker", "property": "active", "keys": k((0, True), (2.7, False))},
        {"path": "SaltShaker", "property": "localRotation.z", "keys": shake},
        {"path": "SaltShaker", "property": "localPosition.y", "keys": k((0, 290), (0.3, 250), (2.4, 250), (2.7, 300))},
        {"path": "SaltGrains", "property": "active", "keys": k((0, False), (0.3, True), (2.5, False))},
        {"path": "SaltGrains", "property": "localPosition.y", "keys": k((0.3, 190), (0.9, 120), (0.91, 190), (1.5, 120),
                                                                        (1.51, 190), (2.1, 120), (2.11, 190), (2.5, 130))},
        {"path": "SaltGrains", "property": "Image.color.a", "keys": k((0.3, 1), (2.3, 1), (2.5, 0))}]}


def stir_clip(name, fading=("Yolk1", "Yolk2")):
    """The spoon circles in the bowl for 8 s while the `fading` objects fade out."""
    stir_x, stir_y, stir_r = [], [], []
    for i in range(0, 33):
        t = i * 0.25
        a = t * 2 * math.pi / 1.6
        stir_x.append([round(t, 3), round(70 * math.cos(a), 1)])
        stir_y.append([round(t, 3), round(150 + 18 * math.sin(a), 1)])
        stir_r.append([round(t, 3), round(-55 + 12 * math.sin(a), 1)])
    return {"name": name, "length": 8, "wrap": "once", "curves": [
        {"path": "Spoone", "property": "active", "keys": k((0, True))},
        {"path": "Spoone", "property": "localPosition.x", "keys": stir_x},
        {"path": "Spoone", "property": "localPosition.y", "keys": stir_y},
        {"path": "Spoone", "property": "localRotation.z", "keys": stir_r}]
        + [{"path": f, "property": "Image.color.a", "keys": k((0, 1), (2.5, 0))} for f in fading]}
