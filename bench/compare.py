#!/usr/bin/env python3
"""Sprinkle against a bare SDL program, side by side, in a real window.

Both sides run with the frame probe preloaded (bench/probe/frame_probe.cpp), one
after the other, interleaved, and the medians are compared:

  start-up   launch to the first present: the game on a fresh data folder
             against the bare program presenting as many sprites once
  frame CPU  the sponge recipe's busiest second: main-thread and whole-process
             CPU per frame and mallocs per frame, against a plain loop drawing
             the same number of sprites with the scene's pictures
  idle menu  the whole process's share of a core while the menu sits idle
  bake       the worst frame of the scripted sponge bake outside the loading
             scene, and the peak memory of the whole run

Run it under an X display (xvfb-run -a -s "-screen 0 1600x2000x24"), from the
repository, after building:  bench/compare.py [--build build] [--runs 3] [--quick]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_probed(cmd, probe, env_extra=None, textures=None):
    """Runs cmd with the probe; returns (launch_ns, frames, peak_kb). The sizes of
    the first frame's textures are appended to `textures` when given."""
    with tempfile.NamedTemporaryFile(suffix=".txt", delete=False) as f:
        out = f.name
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LD_PRELOAD=probe, SPRINKLE_PROBE_OUT=out)
    env.update(env_extra or {})
    launch = time.monotonic_ns()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=ROOT)
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    frames = []
    with open(out) as f:
        for line in f:
            i, end, work, cpu, proc, mallocs, draws, pixels, in_present = map(int, line.split())
            frames.append(dict(end=end, work=work, cpu=cpu, proc=proc, mallocs=mallocs, draws=draws, pixels=pixels,
                               own_mallocs=mallocs - in_present))
    os.unlink(out)
    if os.path.exists(out + ".textures"):
        if textures is not None:
            textures.extend(open(out + ".textures").read().split())
        os.unlink(out + ".textures")
    if not frames:
        sys.exit(f"no frame was presented by: {' '.join(cmd)} (exit {p.returncode})")
    return launch, frames, usage.ru_maxrss


def pictures_of(scene):
    text = open(os.path.join(ROOT, "assets", "scenes", scene)).read()
    names = sorted(set(re.findall(r'"(sprites/[^"]+\.(?:svg|png))"', text)))
    # The biggest picture first: the bare program draws it over the whole window.
    names.sort(key=lambda n: -os.path.getsize(os.path.join(ROOT, "assets", n)))
    return [os.path.join(ROOT, "assets", n) for n in names]


def ms(ns):
    return ns / 1e6


def row(name, ours, base, unit, goal):
    ratio = f"{ours / base:.2f}x" if base else ""
    base_text = f"{base:.2f} {unit}" if base is not None else ""
    print(f"| {name} | {ours:.2f} {unit} | {base_text} | {ratio} | {goal} |")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--game", help="the game's executable (default BUILD/sprinkle)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--quick", action="store_true", help="skip the two-minute bake")
    ap.add_argument("--size", default="720x1280")
    a = ap.parse_args()
    game = a.game or os.path.join(a.build, "sprinkle")
    bare = os.path.join(a.build, "sprinkle_bare_sdl")
    probe = os.path.join(a.build, "libsprinkle_frame_probe.so")
    play = os.path.join(ROOT, "tests", "play", "sponge_bake.play")
    work = tempfile.mkdtemp(prefix="sprinkle-compare-")
    returning = os.path.join(work, "returning")
    os.makedirs(returning)
    with open(os.path.join(returning, "settings.json"), "w") as f:
        f.write('{"Accepted": 1}')

    # --- start-up: launch to first present, fresh data folder every time
    starts, bare_starts = [], []
    for r in range(a.runs):
        fresh = os.path.join(work, f"fresh{r}")
        textures = []
        launch, frames, _ = run_probed([game, "--size", a.size, "--data-dir", fresh, "--frames", "1"], probe,
                                       textures=textures)
        starts.append(frames[0]["end"] - launch)
        sprites, start_pixels = frames[0]["draws"], frames[0]["pixels"]
        # The same number of pictures at the same sizes, the same sprites covering as much.
        launch, frames, _ = run_probed([bare, "--size", a.size, "--sprites", str(sprites), "--pixels", str(start_pixels),
                                        "--textures", ",".join(textures), "--frames", "1"]
                                       + pictures_of("splash.json"), probe)
        bare_starts.append(frames[0]["end"] - launch)

    # --- the sponge recipe's busiest second, against a loop of as many sprites
    seconds = 12
    cpu, proc, mallocs, own, draws, covered = [], [], [], [], [], []
    b_cpu, b_proc, b_mallocs, b_own = [], [], [], []
    for r in range(a.runs):
        _, frames, _ = run_probed([game, "--scene", "4.SpongeCake", "--size", a.size, "--data-dir", returning,
                                   "--play", play, "--seconds", str(seconds)], probe)
        body = frames[60:]  # past the first second: the scene's first frames
        best = max(range(len(body) - 60), key=lambda i: sum(f["cpu"] for f in body[i:i + 60]))
        busy = body[best:best + 60]
        cpu.append(statistics.median(f["cpu"] for f in busy))
        proc.append(statistics.median(f["proc"] for f in busy))
        mallocs.append(statistics.median(f["mallocs"] for f in busy))
        own.append(statistics.median(f["own_mallocs"] for f in busy))
        draws.append(statistics.median(f["draws"] for f in busy))
        covered.append(statistics.median(f["pixels"] for f in busy))
        _, frames, _ = run_probed([bare, "--size", a.size, "--sprites", str(int(draws[-1])), "--pixels",
                                   str(covered[-1]), "--frames", "300"]
                                  + pictures_of("sponge_cake.json"), probe)
        body = frames[60:]
        b_cpu.append(statistics.median(f["cpu"] for f in body))
        b_proc.append(statistics.median(f["proc"] for f in body))
        b_mallocs.append(statistics.median(f["mallocs"] for f in body))
        b_own.append(statistics.median(f["own_mallocs"] for f in body))

    # --- the menu, idle: the whole process's share of one core
    idle = []
    for r in range(a.runs):
        _, frames, _ = run_probed([game, "--scene", "0.Home", "--size", a.size, "--data-dir", returning,
                                   "--seconds", "6"], probe)
        body = frames[60:]
        idle.append(100 * sum(f["proc"] for f in body[1:]) / (body[-1]["end"] - body[0]["end"]))

    med = statistics.median
    print(f"medians of {a.runs} interleaved runs, window {a.size}")
    print("| figure | Sprinkle | baseline | ratio | goal |")
    print("|---|---|---|---|---|")
    row("start to first present (splash, fresh data)", ms(med(starts)), ms(med(bare_starts)), "ms", "<= 1.3x")
    print(f"|   (sprites in that frame: {sprites}, covering {start_pixels / 1e6:.2f} Mpx; "
          f"pictures: {len(textures)}) | | | | |")
    row("main-thread CPU per frame, sponge busiest second", ms(med(cpu)), ms(med(b_cpu)), "ms", "<= 1.2x")
    row("whole-process CPU per frame, same", ms(med(proc)), ms(med(b_proc)), "ms", "<= 1.5x")
    print(f"|   (sprites per frame: {med(draws):.0f}, covering {med(covered) / 1e6:.2f} Mpx) | | | | |")
    row("mallocs per frame, same", med(mallocs), med(b_mallocs), "", "<= 20")
    row("  of those outside SDL_RenderPresent", med(own), med(b_own), "", "")
    row("menu idle in a window", med(idle), None, "% of a core", "<= 15 %")

    if not a.quick:
        _, frames, peak = run_probed([game, "--scene", "4.SpongeCake", "--size", a.size, "--data-dir", returning,
                                      "--play", play, "--until-scene", "1"], probe)
        # The first frame is the start-up's; the last one opened the loading scene.
        inside = frames[1:-1]
        worst = max(inside, key=lambda f: f["work"])
        worst_cpu = max(inside, key=lambda f: f["cpu"])
        _, _, bare_peak = run_probed([bare, "--size", a.size, "--sprites", "200", "--frames", "60"]
                                     + pictures_of("sponge_cake.json"), probe)
        row("worst frame of the bake, outside the loading scene", ms(worst["work"]),
            ms(med(f["work"] for f in inside)), "ms", "<= 16 ms (baseline: the median frame)")
        print(f"|   (frame {inside.index(worst) + 1} of {len(frames)}; frames over 16 ms: "
              f"{sum(f['work'] > 16e6 for f in inside)}) | | | | |")
        row("worst main-thread CPU in one frame of the bake", ms(worst_cpu["cpu"]),
            ms(med(f["cpu"] for f in inside)), "ms", "(baseline: the median frame)")
        print(f"|   (frame {inside.index(worst_cpu) + 1}; frames over 16 ms of main-thread CPU: "
              f"{sum(f['cpu'] > 16e6 for f in inside)}) | | | | |")
        row("peak memory, whole windowed bake", peak / 1024, bare_peak / 1024, "MB", "<= 1.2x")


if __name__ == "__main__":
    main()
