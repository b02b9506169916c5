"""Animation-clip helpers: key lists and the clips several scenes use."""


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
