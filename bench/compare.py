#!/usr/bin/env python3
"""Sprinkle against a bare SDL program, side by side, in a real window.

Both sides run with the frame probe preloaded (bench/probe/frame_probe.cpp), one
after the other, interleaved, and the medians are compared:

  start-up   launch to the first present: the game on a fresh data folder
             against the bare program presenting as many sprites once from the
             splash's atlas pages
  draws      GL draw calls per frame (counted on the GL calls, bench/gl_count/)
             in the busiest second of each kitchen and finishing scene
  textures   the atlas pages each scene's pictures lie in, at each step, and
             all the packed pages of each step
  frame CPU  the sponge recipe's busiest second: main-thread and whole-process
             CPU per frame and mallocs per frame, against a plain loop making
             as many draw calls of as many triangles with the scene's pictures
             (and, for the record, against one quad a call)
  idle menu  the whole process's share of a core while the menu sits idle
  bake       every frame of the scripted sponge bake, from the kitchen through
             the loading scene into the finishing scene: the worst frame inside
             a scene against the plain loop's worst frame (the machine's load
             makes some of every program's frames slow), and apart from it the
             worst frame at each scene change (the frame the next scene opens
             in and the one that first draws it), by wall time and by the main
             thread's CPU; and the peak memory of the whole run; with --bake
             only this, and a list of the frames over 16 ms: their scene,
             present, CPU, draws, textures made or first drawn with,
             render-target switches and new draw states; the peak's moment is
             found by sampling the resident size

Run it under an X display (xvfb-run -a -s "-screen 0 1600x2000x24"), from the
repository, after building:  bench/compare.py [--build build] [--runs 3] [--quick | --bake]
[--parts startup,draws,textures,frames,idle,bake] [--bakes N] (--quick: all but the two-minute bake; --bake: only it;
--bakes: the bake N times, for the spread of its peak memory)
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# Game time of the scripted bake's run: the kitchen (about 118 s), the loading
# scene's 4 s, and a few seconds of the finishing scene.
BAKE_SECONDS = 128

FIELDS = ("end work cpu proc mallocs draws pixels present_mallocs present made made_pixels first_used targets presents new_states "
          "triangles clips present_cpu").split()


def sample_rss(pid, samples):
    """Appends (monotonic ns, resident KB) of the process every 10 ms while it lives."""
    path = f"/proc/{pid}/status"
    while True:
        try:
            with open(path) as f:
                kb = next((int(l.split()[1]) for l in f if l.startswith("VmRSS:")), None)
        except OSError:
            return
        if kb is None:  # a zombie: it has ended
            return
        samples.append((time.monotonic_ns(), kb))
        time.sleep(0.01)


# The game runs with --log info, as its window echoed every line before it had
# levels: the same work on each side, and the bake names its frames from the
# "Scene opened" lines.
def run_probed(cmd, probe, env_extra=None, textures=None, log=None, rss=None):
    """Runs cmd with the probe; returns (launch_ns, frames, peak_kb). The sizes of
    the first frame's textures are appended to `textures` when given; the lines
    the program writes to stderr, each with the monotonic time it came, to `log`;
    its resident size every 10 ms, to `rss`."""
    with tempfile.NamedTemporaryFile(suffix=".txt", delete=False) as f:
        out = f.name
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LD_PRELOAD=probe, SPRINKLE_PROBE_OUT=out)
    env.update(env_extra or {})
    launch = time.monotonic_ns()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE if log is not None else subprocess.DEVNULL, cwd=ROOT)
    reader = None
    if log is not None:
        def read():
            for line in p.stderr:
                log.append((time.monotonic_ns(), line.decode(errors="replace").rstrip()))
        reader = threading.Thread(target=read)
        reader.start()
    sampler = None
    if rss is not None:
        sampler = threading.Thread(target=sample_rss, args=(p.pid, rss))
        sampler.start()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if reader:
        reader.join()
    if sampler:
        sampler.join()
    frames = []
    with open(out) as f:
        for line in f:
            frame = dict(zip(FIELDS, map(int, line.split()[1:])))
            frame["own_mallocs"] = frame["mallocs"] - frame["present_mallocs"]
            frame["own_cpu"] = frame["cpu"] - frame["present_cpu"]
            frames.append(frame)
    os.unlink(out)
    for extra in (".states", ".draws"):
        if os.path.exists(out + extra):
            os.unlink(out + extra)
    if os.path.exists(out + ".textures"):
        if textures is not None:
            textures.extend(open(out + ".textures").read().split())
        os.unlink(out + ".textures")
    if not any(f["presents"] for f in frames):
        sys.exit(f"no frame was presented by: {' '.join(cmd)} (exit {p.returncode})")
    return launch, frames, usage.ru_maxrss


def manifest(build):
    import json
    return json.load(open(os.path.join(build, "assets", "atlas", "manifest.json")))


def step_for(m, size):
    """The density step the game draws from at a window of `size` (as the device chooses it)."""
    w, h = map(int, size.split("x"))
    scale = min(w / m["reference"][0], h / m["reference"][1])
    fit = [s for s in m["steps"] if s >= scale * 0.99]
    return min(fit) if fit else max(m["steps"])


def scene_pages(m, scene, step):
    """Indices of the pages at `step` that hold the pictures the scene file (and its includes) names."""
    def named(path, seen):
        text = open(path).read()
        out = set(re.findall(r'"(sprites/[^"]+\.svg)"', text))
        for inc in re.findall(r'"include":\s*"([^"]+)"', text):
            p = os.path.join(ROOT, "assets", "scenes", inc)
            if p not in seen and os.path.exists(p):
                seen.add(p)
                out |= named(p, seen)
        return out
    pages = set()
    for pic in named(os.path.join(ROOT, "assets", "scenes", scene), set()):
        at = m["pictures"].get(pic, {}).get("at", {}).get(f"{step}x")
        if at:
            pages.add(at[0])
    return sorted(pages)


def pictures_of(scene, build, size):
    """The atlas pages the game draws the scene from at this window size, the largest first."""
    m = manifest(build)
    pages = [m["pages"][i] for i in scene_pages(m, scene, step_for(m, size))]
    pages.sort(key=lambda p: -p["size"][0] * p["size"][1])
    return [os.path.join(build, "assets", p["file"]) for p in pages]


def page_bytes(m, indices):
    return sum(4 * m["pages"][i]["size"][0] * m["pages"][i]["size"][1] for i in indices)


def scene_of(frames, log):
    """Names each frame's scene from the "Scene opened" lines of the log, and marks
    the frames of a scene change: the one a scene opened in, and the next, which
    draws it first (f["change"] names the change, "A -> B")."""
    opened = [(t, line.split("Scene opened: ", 1)[1]) for t, line in log if "Scene opened: " in line]
    k, scene = 0, "?"
    change = None
    for f in frames:
        f["change"] = change  # the frame after the one the scene opened in
        change = None
        while k < len(opened) and opened[k][0] <= f["end"]:
            if scene != "?":
                change = f"{scene} -> {opened[k][1]}"
            scene = opened[k][1]
            k += 1
        if change:
            f["change"] = change
        f["scene"] = scene
    return [name for _, name in opened]


def print_slow(frames, first, limit_ms=16):
    """The frames whose work took longer than limit_ms, one a line."""
    slow = [(i, f) for i, f in enumerate(frames) if f["work"] > limit_ms * 1e6]
    # Work of the frame's own that the driver or the program did at once, against
    # frames that only waited for the driver's present (its threads, under load).
    own = sum(1 for _, f in slow if f["made"] or f["new_states"] or f["cpu"] > 4e6)
    print(f"frames over {limit_ms} ms: {len(slow)}; with textures made, a new draw state or over 4 ms of "
          f"main-thread CPU: {own}; the rest waited on the present")
    print("frame | scene | work ms | present ms | main CPU ms | draws | Mpx | made | made Mpx | first used | targets | "
          "presented | new states")
    for i, f in slow:
        print(f"{first + i} | {f['scene']} | {ms(f['work']):.1f} | {ms(f['present']):.1f} | {ms(f['cpu']):.1f} | "
              f"{f['draws']} | {f['pixels'] / 1e6:.2f} | {f['made']} | {f['made_pixels'] / 1e6:.2f} | "
              f"{f['first_used']} | {f['targets']} | {f['presents']} | {f['new_states']}")


def ms(ns):
    return ns / 1e6


def row(name, ours, base, unit, goal):
    ratio = f"{ours / base:.2f}x" if base else ""
    base_text = f"{base:.2f} {unit}" if base is not None else ""
    print(f"| {name} | {ours:.2f} {unit} | {base_text} | {ratio} | {goal} |")


def measure_side_by_side(a, parts, game, bare, probe, play, work, returning):
    # --- start-up: launch to first present, fresh data folder every time
    starts, bare_starts = [], []
    for r in range(a.runs if "startup" in parts else 0):
        fresh = os.path.join(work, f"fresh{r}")
        textures = []
        launch, frames, _ = run_probed([game, "--log", "info", "--size", a.size, "--data-dir", fresh, "--frames", "1"], probe,
                                       textures=textures)
        first = next(f for f in frames if f["presents"])
        starts.append(first["end"] - launch)
        sprites, start_pixels = first["draws"], first["pixels"]
        # The same number of pictures at the same sizes, the same sprites covering as much.
        launch, frames, _ = run_probed([bare, "--size", a.size, "--sprites", str(sprites), "--pixels", str(start_pixels),
                                        "--frames", "1"] + pictures_of("splash.json", a.build, a.size), probe)
        bare_starts.append(next(f for f in frames if f["presents"])["end"] - launch)

    # --- the sponge recipe's busiest second, against a loop of as many sprites
    seconds = 12
    cpu, proc, mallocs, own, draws, covered, own_cpu, tris = [], [], [], [], [], [], [], []
    b_cpu, b_proc, b_mallocs, b_own, b_own_cpu, q_own_cpu = [], [], [], [], [], []
    for r in range(a.runs if "frames" in parts else 0):
        _, frames, _ = run_probed([game, "--log", "info", "--scene", "4.SpongeCake", "--size", a.size, "--data-dir",
                                   returning, "--play", play, "--seconds", str(seconds)], probe)
        body = frames[60:]  # past the first second: the scene's first frames
        best = max(range(len(body) - 60), key=lambda i: sum(f["cpu"] for f in body[i:i + 60]))
        busy = body[best:best + 60]
        cpu.append(statistics.median(f["cpu"] for f in busy))
        own_cpu.append(statistics.median(f["own_cpu"] for f in busy))
        proc.append(statistics.median(f["proc"] for f in busy))
        mallocs.append(statistics.median(f["mallocs"] for f in busy))
        own.append(statistics.median(f["own_mallocs"] for f in busy))
        draws.append(statistics.median(f["draws"] for f in busy))
        covered.append(statistics.median(f["pixels"] for f in busy))
        tris.append(statistics.median(f["triangles"] for f in busy))
        # The same calls with as many triangles in them: the game's pictures,
        # batched by page, are several quads to a call, each placed and sent.
        _, frames, _ = run_probed([bare, "--size", a.size, "--sprites", str(int(draws[-1])), "--pixels",
                                   str(covered[-1]), "--triangles", str(int(tris[-1])), "--frames", "300"]
                                  + pictures_of("sponge_cake.json", a.build, a.size), probe)
        body = frames[60:]
        b_cpu.append(statistics.median(f["cpu"] for f in body))
        b_own_cpu.append(statistics.median(f["own_cpu"] for f in body))
        b_proc.append(statistics.median(f["proc"] for f in body))
        b_mallocs.append(statistics.median(f["mallocs"] for f in body))
        b_own.append(statistics.median(f["own_mallocs"] for f in body))
        # The baseline as it was measured before: one quad to a call.
        _, frames, _ = run_probed([bare, "--size", a.size, "--sprites", str(int(draws[-1])), "--pixels",
                                   str(covered[-1]), "--frames", "300"]
                                  + pictures_of("sponge_cake.json", a.build, a.size), probe)
        q_own_cpu.append(statistics.median(f["own_cpu"] for f in frames[60:]))

    # --- the menu, idle: the whole process's share of one core
    idle = []
    for r in range(a.runs if "idle" in parts else 0):
        _, frames, _ = run_probed([game, "--log", "info", "--scene", "0.Home", "--size", a.size, "--data-dir",
                                   returning, "--seconds", "6"], probe)
        body = frames[60:]
        idle.append(100 * sum(f["proc"] for f in body[1:]) / (body[-1]["end"] - body[0]["end"]))

    med = statistics.median
    print(f"medians of {a.runs} interleaved runs, window {a.size}")
    print("| figure | Sprinkle | baseline | ratio | goal |")
    print("|---|---|---|---|---|")
    if starts:
        row("start to first present (splash, fresh data)", ms(med(starts)), ms(med(bare_starts)), "ms", "<= 1.0x")
        print(f"|   (sprites in that frame: {sprites}, covering {start_pixels / 1e6:.2f} Mpx; "
              f"pictures: {len(textures)}) | | | | |")
    if cpu:
        row("main-thread CPU per frame outside the present, sponge busiest second", ms(med(own_cpu)),
            ms(med(b_own_cpu)), "ms", "<= 1.2x")
        row("  same, against one quad to a call", ms(med(own_cpu)), ms(med(q_own_cpu)), "ms", "")
        row("main-thread CPU per frame, present included", ms(med(cpu)), ms(med(b_cpu)), "ms", "")
        row("whole-process CPU per frame, same", ms(med(proc)), ms(med(b_proc)), "ms", "<= 1.5x")
        print(f"|   (SDL draw calls per frame: {med(draws):.0f}, {med(tris):.0f} triangles, covering "
              f"{med(covered) / 1e6:.2f} Mpx) | | | | |")
        row("mallocs per frame, same", med(mallocs), med(b_mallocs), "", "<= 20")
        row("  of those outside SDL_RenderPresent", med(own), med(b_own), "", "")
    if idle:
        row("menu idle in a window", med(idle), None, "% of a core", "(no goal now)")


# The kitchens and finishing scenes with the play scripts that work in them.
DRAWN_SCENES = [("2.BedCake", "bed_bake.play"), ("3.BedCakeFinish", "bed_finish.play"),
                ("4.SpongeCake", "sponge_bake.play"), ("5.SpongeCakeFinish", "sponge_finish.play")]


def measure_draws(a, game, returning):
    """GL draw calls per presented frame, counted by bench/gl_count/ on the GL calls
    themselves (SDL made to load EGL through it), in each scene's busiest second."""
    counter = os.path.join(a.build, "libsprinkle_gl_count.so")
    print(f"GL draw calls per frame, window {a.size}, {a.seconds} s of each scene's script")
    print("| scene | busiest second: most | median | frames | largest frame of the run | goal |")
    print("|---|---|---|---|---|---|")
    for scene, play in DRAWN_SCENES:
        with tempfile.NamedTemporaryFile(suffix=".txt", delete=False) as f:
            out = f.name
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEO_X11_FORCE_EGL="1", SDL_VIDEO_EGL_DRIVER=counter,
                   SPRINKLE_GL_FRAMES_OUT=out)
        subprocess.run([game, "--scene", scene, "--size", a.size, "--data-dir", returning, "--play",
                        os.path.join(ROOT, "tests", "play", play), "--seconds", str(a.seconds)],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=ROOT)
        draws = [int(line.split()[0]) for line in open(out)]
        os.unlink(out)
        if len(draws) < 61:
            sys.exit(f"{scene}: only {len(draws)} frames presented")
        # Past the scene's first frame (its warm-up: one draw in every state, of no pixel).
        body = draws[1:]
        best = max(range(len(body) - 60), key=lambda i: sum(body[i:i + 60]))
        busy = body[best:best + 60]
        print(f"| {scene} | {max(busy)} | {statistics.median(busy):.0f} | {len(draws)} | {max(draws)} "
              f"(frame {draws.index(max(draws))}) | <= 12 |")


def measure_textures(a):
    m = manifest(a.build)
    print("Texture memory of the atlas pages (4 bytes a pixel), by scene and step")
    print("| scene | " + " | ".join(f"{s}x" for s in m["steps"]) + " | goal at 2x |")
    print("|---|" + "---|" * len(m["steps"]) + "---|")
    for scene in sorted(os.listdir(os.path.join(ROOT, "assets", "scenes"))):
        if not scene.endswith(".json") or scene == "build.json":
            continue
        cells = [f"{page_bytes(m, scene_pages(m, scene, s)) / 1e6:.1f} MB" for s in m["steps"]]
        print(f"| {scene} | " + " | ".join(cells) + " | <= 48 MB |")
    totals = [f"{page_bytes(m, [i for i, p in enumerate(m['pages']) if p['step'] == s]) / 1e6:.1f} MB "
              f"({sum(1 for p in m['pages'] if p['step'] == s)} pages)" for s in m["steps"]]
    print("| all packed pictures | " + " | ".join(totals) + " | |")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--game", help="the game's executable (default BUILD/sprinkle)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--quick", action="store_true", help="skip the two-minute bake")
    ap.add_argument("--bake", action="store_true", help="only the bake, listing its slow frames")
    ap.add_argument("--parts", default="startup,draws,textures,frames,idle,bake",
                    help="which figures to measure, of startup, draws, textures, frames, idle and bake")
    ap.add_argument("--seconds", type=int, default=40, help="seconds of each scene's script for the draws")
    ap.add_argument("--size", default="720x1280")
    ap.add_argument("--bakes", type=int, default=1,
                    help="bakes to run (two minutes each): the peak memory is their median, each listed")
    a = ap.parse_args()
    parts = set(a.parts.split(","))
    if not parts <= {"startup", "draws", "textures", "frames", "idle", "bake"}:
        sys.exit(f"--parts: unknown part in {a.parts!r} (startup, draws, textures, frames, idle, bake)")
    if a.quick:
        parts.discard("bake")
    if a.bake:
        parts = {"bake"}
    game = a.game or os.path.join(a.build, "sprinkle")
    bare = os.path.join(a.build, "sprinkle_bare_sdl")
    probe = os.path.join(a.build, "libsprinkle_frame_probe.so")
    play = os.path.join(ROOT, "tests", "play", "sponge_bake.play")
    work = tempfile.mkdtemp(prefix="sprinkle-compare-")
    returning = os.path.join(work, "returning")
    os.makedirs(returning)
    with open(os.path.join(returning, "settings.json"), "w") as f:
        f.write('{"Accepted": 1}')

    if "textures" in parts:
        measure_textures(a)
    if "draws" in parts:
        measure_draws(a, game, returning)
    if parts & {"startup", "frames", "idle"}:
        measure_side_by_side(a, parts, game, bare, probe, play, work, returning)

    if "bake" in parts:
        med = statistics.median
        bakes = []  # (frames, peak KB, rss samples) of each bake
        for _ in range(a.bakes):
            log, rss = [], []
            # Past the finishing scene's opening by a few seconds, so that every
            # frame of both scene changes is counted, the last one included.
            _, frames, peak = run_probed([game, "--log", "info", "--scene", "4.SpongeCake", "--size", a.size, "--data-dir", returning,
                                          "--play", play, "--seconds", str(BAKE_SECONDS)], probe, log=log, rss=rss)
            opened = scene_of(frames, log)
            if not any(name.startswith("5.") or "Finish" in name for name in opened[1:]):
                sys.exit(f"the bake did not reach the finishing scene in {BAKE_SECONDS} s of game time "
                         f"(scenes opened: {', '.join(opened) or 'none'})")
            bakes.append((frames, peak, rss))
        # The frames' rows are the first bake's; the peak is the median of the bakes'.
        frames, _, rss = bakes[0]
        peak = med(b[1] for b in bakes)
        if a.bake:
            print(f"one bake, window {a.size}")
            print("| figure | Sprinkle | baseline | ratio | goal |")
            print("|---|---|---|---|---|")
        # The frames up to the first present are the start-up's; every frame after
        # it counts, each either inside a scene or at a scene change.
        start = next(i for i, f in enumerate(frames) if f["presents"]) + 1
        counted = frames[start:]
        inside = [f for f in counted if not f["change"]]
        changes = {}
        for f in counted:
            if f["change"]:
                changes.setdefault(f["change"], []).append(f)
        worst = max(inside, key=lambda f: f["work"])
        worst_cpu = max(inside, key=lambda f: f["cpu"])
        # The bare program's peak moves by a few MB from run to run: the median of three.
        # It holds the pages of both scenes the bake draws, as the game does at their change.
        bake_pages = sorted(set(pictures_of("sponge_cake.json", a.build, a.size)
                                + pictures_of("sponge_cake_finish.json", a.build, a.size)))
        bare_peak = med(run_probed([bare, "--size", a.size, "--sprites", "200", "--frames", "60"] + bake_pages,
                                   probe)[2] for _ in range(3))
        # The plain loop drawing the bake's median frame for half a minute: what
        # the machine's load does to frames that do nothing else.
        shown = [f for f in inside if f["presents"]]
        _, loop, _ = run_probed([bare, "--size", a.size, "--sprites", str(int(med(f["draws"] for f in shown))),
                                 "--pixels", str(med(f["pixels"] for f in shown)), "--frames", "1800"]
                                + pictures_of("sponge_cake.json", a.build, a.size), probe)
        loop = loop[60:]
        loop_worst = max(loop, key=lambda f: f["work"])
        row("worst frame of the bake inside a scene", ms(worst["work"]), ms(loop_worst["work"]), "ms",
            "<= 16 ms (baseline: the plain loop's worst)")
        slow, loop_slow = sum(f["work"] > 16e6 for f in inside), sum(f["work"] > 16e6 for f in loop)
        print(f"|   (frame {frames.index(worst)} of {len(frames)}; frames over 16 ms: {slow} of {len(inside)}, "
              f"{100 * slow / len(inside):.2f} %; the plain loop's: {loop_slow} of {len(loop)}, "
              f"{100 * loop_slow / len(loop):.2f} %) | | | | |")
        row("worst main-thread CPU in one frame of the bake", ms(worst_cpu["cpu"]),
            ms(med(f["cpu"] for f in inside)), "ms", "(baseline: the median frame)")
        print(f"|   (frame {frames.index(worst_cpu)}; frames over 16 ms of main-thread CPU: "
              f"{sum(f['cpu'] > 16e6 for f in inside)}) | | | | |")
        for name, fs in changes.items():
            w = max(fs, key=lambda f: f["work"])
            c = max(fs, key=lambda f: f["cpu"])
            row(f"worst frame at the scene change {name}, wall", ms(w["work"]), ms(loop_worst["work"]), "ms",
                "<= 16 ms (baseline: the plain loop's worst)")
            row(f"  same, the game's main-thread CPU", ms(c["cpu"]), ms(med(f["cpu"] for f in inside)), "ms",
                "<= 16 ms (baseline: the median frame)")
            at = ", ".join(str(frames.index(f)) for f in fs)
            presents = ", ".join(f"{ms(f['present']):.1f}" for f in fs)
            made = ", ".join(str(f["made"]) for f in fs)
            print(f"|   (frames {at}: present {presents} ms; textures made {made}) | | | | |")
        row("peak memory, whole windowed bake" + (f" (median of {len(bakes)} bakes)" if len(bakes) > 1 else ""),
            peak / 1024, bare_peak / 1024, "MB", "<= 1.1x")
        for b_frames, b_peak, b_rss in bakes:
            if not b_rss:
                continue
            # Where it was: the frame that ended next after the largest sample.
            at, kb = max(b_rss, key=lambda r: r[1])
            i = next((k for k, f in enumerate(b_frames) if f["end"] >= at), len(b_frames) - 1)
            print(f"|   (peak {b_peak / 1024:.1f} MB, {b_peak / bare_peak:.2f}x; sampled every 10 ms: largest "
                  f"{kb / 1024:.1f} MB at frame {i} of {len(b_frames)}, {(at - b_rss[0][0]) / 1e9:.1f} s in, "
                  f"scene {b_frames[i]['scene']}) | | | | |")
        if a.bake:
            print()
            print_slow(counted, start)


if __name__ == "__main__":
    main()
