#!/usr/bin/env python3
"""Measures QUELVIX and MOSTREL against the programs a teacher would use instead,
side by side on this machine: each round runs ours and the peer one after the
other, so that both see the same load, and the ratios are taken per round.

Goals: tex, idle, drag, start, engine (see bench/peers/README.md). Run through
bench/peers/run.sh, which installs the peers and builds the programs first.
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build", "release")
MOSTREL = os.path.join(BUILD, "mostrel", "mostrel")
QUELVIX = os.path.join(BUILD, "quelvix", "quelvix")
PICTURES = os.path.join(BUILD, "bench", "mostrel", "bench_mostrel_peer_pictures")
HERE = os.path.dirname(os.path.abspath(__file__))
XFIG = "/usr/libexec/xfig/xfig"


def say(*parts):
    print(*parts, flush=True)


def load():
    one, five, _ = os.getloadavg()
    return f"load {one:.1f} (5 min {five:.1f}) on {os.cpu_count()} cores"


def run(cmd, env=None, cwd=None):
    """Runs to the end; CPU ms (user + system), peak resident KiB, wall ms.

    The peak is GNU time's: a child forked from this interpreter would count
    the interpreter's own pages as its peak."""
    start = time.perf_counter()
    proc = subprocess.Popen(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env, cwd=cwd)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = status
    wall = (time.perf_counter() - start) * 1000
    if status != 0:
        raise RuntimeError(f"{cmd[0]} failed ({status}): {err.decode(errors='replace')[:400]}")
    return {"cpu": (usage.ru_utime + usage.ru_stime) * 1000, "user": usage.ru_utime * 1000,
            "rss": int(err.decode().strip().splitlines()[-1]), "wall": wall}


def instructions(cmd, env=None, cwd=None):
    """Instructions the program executes (callgrind), loader included."""
    out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + cmd,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, cwd=cwd)
    m = re.search(rb"Collected : (\d+)", out.stderr)
    return int(m.group(1)) if m else None


# One row a figure measured, for the table --summary writes: goal, ours, peer,
# ratio (median, min, max), the bound the ratio is held to (None: measured
# only), runs and the load before and after.
ROWS = []


def record(goal, ours, peer, ratio=None, spread=None, bound=None, runs=None, before=None,
           verdict=None):
    if verdict is None:
        verdict = "measured" if bound is None or ratio is None else (
            "met" if ratio <= bound else "missed")
    ROWS.append({"goal": goal, "ours": ours, "peer": peer, "ratio": ratio, "spread": spread,
                 "bound": bound, "runs": runs, "before": before or load_now(),
                 "after": load_now(), "verdict": verdict})


def load_now():
    return os.getloadavg()[0]


def summary(name, ours, peer, unit, runs, bound=None, before=None):
    ratios = [o / p for o, p in zip(ours, peer) if p > 0]
    line = (f"{name}: ours {statistics.median(ours):.2f} {unit}, peer "
            f"{statistics.median(peer):.2f} {unit}, ratio median {statistics.median(ratios):.2f} "
            f"(min {min(ratios):.2f}, max {max(ratios):.2f}), {runs} runs interleaved")
    say(line)
    ratio = statistics.median(ratios)
    record(re.sub(r"^\s*(-- )?", "", name), f"{statistics.median(ours):.2f} {unit}",
           f"{statistics.median(peer):.2f} {unit}", ratio, (min(ratios), max(ratios)), bound, runs,
           before)
    return ratio


def write_summary(path):
    head = ("| goal | ours | peer | ratio (min-max) | bound | verdict | runs | load before/after |\n"
            "|---|---|---|---|---|---|---|---|\n")
    lines = []
    for r in ROWS:
        ratio = "" if r["ratio"] is None else f"{r['ratio']:.2f}"
        if r["spread"]:
            ratio += f" ({r['spread'][0]:.2f}-{r['spread'][1]:.2f})"
        bound = "" if r["bound"] is None else f"<= {r['bound']:g}"
        lines.append(f"| {r['goal']} | {r['ours']} | {r['peer']} | {ratio} | {bound} | "
                     f"{r['verdict']} | {r['runs'] or ''} | {r['before']:.1f} / {r['after']:.1f} |")
    text = head + "\n".join(lines) + "\n"
    with open(path, "w") as f:
        f.write(text)
    say("\n" + text)


# ---------------------------------------------------------------- TeX export


def tex(args):
    work = tempfile.mkdtemp(prefix="peers_tex_")
    say(f"== mostrel -T against fig2dev -L latex; {load()}")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    libs = subprocess.run([MOSTREL, "-T", "/nonexistent.mzl"], env=dict(env, LD_DEBUG="libs"),
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE).stderr.decode()
    loaded = sorted(set(re.findall(r"calling init: (\S+)", libs)))
    display_libs = [l for l in loaded if re.search(r"SDL|libX|xcb|wayland|GL", l)]
    say(f"libraries the conversion loads: {len(loaded)}; window-system ones: "
        f"{', '.join(display_libs) if display_libs else 'none'}")
    bounds = {"circles": 0.7, "lines": 0.3, "line": 1.0}
    for kind, count in (("circles", 10000), ("lines", 10000), ("line", 1)):
        before = load_now()
        mzl = os.path.join(work, f"{kind}.mzl")
        fig = os.path.join(work, f"{kind}.fig")
        subprocess.run([PICTURES, kind, str(count), mzl, fig], check=True)
        ours_cmd = [MOSTREL, "-T", mzl, os.path.join(work, f"{kind}_ours.tex")]
        peer_cmd = ["fig2dev", "-L", "latex", fig, os.path.join(work, f"{kind}_peer.tex")]
        run(ours_cmd, env)  # warm the page cache for both
        run(peer_cmd, env)
        ours, peer, ours_rss, peer_rss, ours_wall, peer_wall = [], [], [], [], [], []
        for _ in range(args.runs):
            o = run(ours_cmd, env)
            p = run(peer_cmd, env)
            ours.append(o["cpu"])
            peer.append(p["cpu"])
            ours_wall.append(o["wall"])
            peer_wall.append(p["wall"])
            ours_rss.append(o["rss"])
            peer_rss.append(p["rss"])
        size_o = os.path.getsize(os.path.join(work, f"{kind}_ours.tex"))
        size_p = os.path.getsize(os.path.join(work, f"{kind}_peer.tex"))
        label = {"circles": "10,000 items with circles", "lines": "10,000 items, lines only",
                 "line": "one line"}[kind]
        say(f"-- {label} (TeX files: ours {size_o} bytes, peer {size_p} bytes)")
        summary(f"  -T {label}: CPU time / fig2dev", ours, peer, "ms", args.runs,
                bounds[kind], before)
        summary(f"  -T {label}: wall time / fig2dev", ours_wall, peer_wall, "ms", args.runs,
                before=before)
        summary(f"  -T {label}: peak memory / fig2dev", ours_rss, peer_rss, "KiB", args.runs,
                before=before)
        if args.callgrind and shutil.which("valgrind"):
            io, ip = instructions(ours_cmd, env), instructions(peer_cmd, env)
            if io and ip:
                say(f"  instructions (callgrind): ours {io:,}, peer {ip:,}, ratio {io / ip:.2f}")
    say(f"   after: {load()}")
    shutil.rmtree(work, ignore_errors=True)


# ------------------------------------------------------------ X programs


class Xserver:
    def __init__(self, size="1024x768x24"):
        for n in range(70, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                break
        self.display = f":{n}"
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", size, "-nolisten",
                                      "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
            time.sleep(0.05)
        time.sleep(0.3)

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def program_env(xserver, home, mostrel_settings=None):
    """mostrel_settings: a user configuration of MOSTREL's to start from."""
    env = dict(os.environ)
    env["DISPLAY"] = xserver.display
    env["HOME"] = home
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    env["QT_QPA_PLATFORM"] = "xcb"
    env.pop("HOST_DISPLAY", None)
    # Kig's tip of the day would cover its figure.
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(env["XDG_CONFIG_HOME"], "kigrc"), "w") as f:
        f.write("[TipOfDay]\nRunOnStart=false\n")
    # Likewise MOSTREL's start picture, which stands over the whole screen at
    # a first start until a click or key: the editor and the picture come after.
    if mostrel_settings:
        os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "mostrel"), exist_ok=True)
        shutil.copy(mostrel_settings, os.path.join(env["XDG_CONFIG_HOME"], "mostrel"))
    return env


def private_mostrel(work):
    """A copy of MOSTREL of the run's own. The user configuration holds only
    for the program file it was saved by (its links and change time among
    what is compared), and the build's file can gain a link during a run:
    the later starts would then show the start picture again and be timed on
    it, not on the editor."""
    path = os.path.join(work, "mostrel")
    shutil.copy2(MOSTREL, path)
    return path


def mostrel_settings(xserver, work, mostrel):
    """The user configuration MOSTREL keeps after a first start (on no
    picture), the start picture shown: it is shown no more."""
    home = tempfile.mkdtemp(dir=work)
    subprocess.run([tools(work)["paint_time"], "1500", "20000", mostrel],
                   env=program_env(xserver, home), cwd=home, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    path = os.path.join(home, "config", "mostrel", "mostrel.urs")
    if not os.path.exists(path):
        raise RuntimeError("MOSTREL kept no user configuration after its first start")
    return path


def cpu_ns(pid):
    """CPU time of every thread of the process so far, in nanoseconds: from
    schedstat, or from the clock ticks of stat where the kernel keeps no
    schedstat (it then reads 0 for a thread that has run)."""
    total = ticks = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
                ticks += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    if total == 0 and ticks > 0:
        return ticks * 1_000_000_000 // os.sysconf("SC_CLK_TCK")
    return total


def wakeups(pid):
    """Times any thread of the process went to sleep and woke again so far."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def stop(proc):
    """Ends the program and what it started (xfig is started by a script)."""
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def idle_cpu(cmd, env, cwd, settle, span):
    proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        time.sleep(settle)
        if proc.poll() is not None:
            raise RuntimeError(f"{cmd[0]} ended early")
        c0, w0, t0 = cpu_ns(proc.pid), wakeups(proc.pid), time.monotonic()
        time.sleep(span)
        c1, w1, t1 = cpu_ns(proc.pid), wakeups(proc.pid), time.monotonic()
        return (c1 - c0) / 1e6 / (t1 - t0), (w1 - w0) / (t1 - t0)
    finally:
        stop(proc)


def figures(work, objects=250, family="circles"):
    """The same construction for QUELVIX and Kig; returns (qvf, kig or None
    where Kig has no such family, the QUELVIX figures that follow the dragged
    one)."""
    folder = os.path.join(work, f"figures{objects}{family}")
    os.makedirs(folder, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "figures.py"), folder, str(objects),
                    family], check=True)
    followers = sorted(f for f in os.listdir(folder) if f.startswith("follower"))
    kig = os.path.join(folder, "figure.kig")
    return (os.path.join(folder, "figure.qvf"), kig if os.path.exists(kig) else None,
            [os.path.join(folder, f) for f in followers])


def drawings(work):
    mzl, fig = os.path.join(work, "drawing.mzl"), os.path.join(work, "drawing.fig")
    subprocess.run([PICTURES, "circles", "10000", mzl, fig], check=True)
    return mzl, fig


def pairs(work, mostrel=MOSTREL):
    qvf, kig, _ = figures(work)
    mzl, fig = drawings(work)
    return [
        ("QUELVIX figure window (250 objects) / Kig", [QUELVIX, qvf], ["kig", kig]),
        # The program itself, not the script that picks its locale and runs it.
        ("MOSTREL editor (10,000 items) / xfig", [mostrel, mzl],
         [XFIG if os.path.exists(XFIG) else "xfig", fig]),
    ]


# Wakes ten times a second and spends about 2 ms of CPU each time: what the
# probe must read before a program's zero is believed.
WAKER = ("import time\n"
         "while True:\n"
         "    t = time.process_time() + 0.002\n"
         "    while time.process_time() < t: pass\n"
         "    time.sleep(0.1)\n")


def idle(args):
    work = tempfile.mkdtemp(prefix="peers_idle_")
    x = Xserver()
    say(f"== idle CPU of a settled program, ms per second; {load()}")
    try:
        # A settled program reads 0.00: first show that the probe sees a
        # process that does wake (about 20 ms/s and 10 wake-ups/s).
        cpu, wake = idle_cpu([sys.executable, "-c", WAKER], os.environ.copy(), work, 1.0,
                             min(args.span, 3.0))
        say(f"-- probe, a process waking ten times a second: CPU {cpu:.2f} ms/s, "
            f"wake-ups {wake:.2f} /s")
        record("idle probe (wakes 10/s, ~20 ms/s)", f"{cpu:.2f} ms/s, {wake:.2f} /s", "",
               verdict="met" if cpu > 5 and wake > 5 else "broken")
        if not (cpu > 5 and wake > 5):
            say("  the probe reads too little: the idle figures below cannot be trusted")
        mostrel = private_mostrel(work)
        settings = mostrel_settings(x, work, mostrel)
        for name, ours_cmd, peer_cmd in pairs(work, mostrel):
            ours, peer = [], []
            for _ in range(args.runs):
                for cmd, out in ((ours_cmd, ours), (peer_cmd, peer)):
                    home = tempfile.mkdtemp(dir=work)
                    env = program_env(x, home, settings if cmd[0] == mostrel else None)
                    out.append(idle_cpu(cmd, env, home, args.settle, args.span))
            say(f"-- {name}")
            for what, k, unit in (("CPU", 0, "ms/s"), ("wake-ups", 1, "/s")):
                o, p = [v[k] for v in ours], [v[k] for v in peer]
                say(f"  {what}: ours {statistics.median(o):.3f} {unit} (all: "
                    f"{', '.join(f'{v:.3f}' for v in o)}), peer {statistics.median(p):.3f} {unit} "
                    f"(all: {', '.join(f'{v:.3f}' for v in p)})")
                # Settled: under 2 ms of CPU and less than one wake-up a second.
                limit = 2.0 if k == 0 else 1.0
                record(f"idle {what}, {name}", f"{statistics.median(o):.3f} {unit} "
                       f"(max {max(o):.3f})", f"{statistics.median(p):.3f} {unit}",
                       runs=args.runs, verdict="met" if max(o) < limit else "missed")
            say(f"  {args.runs} runs interleaved, {args.span} s each after {args.settle} s to settle")
    finally:
        x.close()
        shutil.rmtree(work, ignore_errors=True)
    say(f"   after: {load()}")


def start(args):
    """QUELVIX starts with SANSTITRE, without its one-second title logo."""
    work = tempfile.mkdtemp(prefix="peers_start_")
    helper = tools(work)["paint_time"]
    x = Xserver()
    say(f"== start to the painted figure, ms; {load()}")
    try:
        mostrel = private_mostrel(work)
        settings = mostrel_settings(x, work, mostrel)
        for name, ours_cmd, peer_cmd in pairs(work, mostrel):
            if ours_cmd[0] == QUELVIX:
                ours_cmd = [QUELVIX, "SANSTITRE"] + ours_cmd[1:]
            ours, peer = [], []
            for _ in range(args.runs):
                for cmd, out in ((ours_cmd, ours), (peer_cmd, peer)):
                    home = tempfile.mkdtemp(dir=work)
                    res = subprocess.run([helper, "1500", "20000"] + cmd,
                                         env=program_env(x, home, settings
                                                         if cmd[0] == mostrel else None), cwd=home,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                    ms = float(res.stdout.split()[0])
                    out.append(ms)
            summary(f"-- start to painted, {name}", ours, peer, "ms", args.runs,
                    0.25 if ours_cmd[0] == QUELVIX else 0.15)
    finally:
        x.close()
        shutil.rmtree(work, ignore_errors=True)
    say(f"   after: {load()}")


def tools(work):
    out = {}
    for name, libs in (("paint_time", ["-lX11"]), ("find_colour", ["-lX11"])):
        out[name] = os.path.join(work, name)
        subprocess.run(["cc", "-O2", "-o", out[name], os.path.join(HERE, name + ".c")] + libs,
                       check=True)
    return out


def find_point(tool, env, area, point):
    """Where a point of the figure is on the screen, from the two red marks."""
    sys.path.insert(0, HERE)
    from figures import MARKS
    res = subprocess.run([tool, "red"] + [str(v) for v in area], env=env,
                         stdout=subprocess.PIPE, text=True, check=True)
    x1, y1, x2, y2, _ = (int(v) for v in res.stdout.split())
    if x1 < 0 or x2 < 0:
        return None
    (fx1, fy1), (fx2, fy2) = MARKS
    sx = (x2 - x1) / (fx2 - fx1)
    sy = (y2 - y1) / (fy2 - fy1)
    return round(x1 + (point[0] - fx1) * sx), round(y1 + (point[1] - fy1) * sy)


def drag_cpu(cmd, env, cwd, tool, area, settle, steps, pace, handover=()):
    """handover: files a second copy of the program hands to the first, one
    after the other once it has started; the last is the one dragged."""
    sys.path.insert(0, HERE)
    from figures import P
    proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        for name in handover:
            time.sleep(settle / 2)
            subprocess.run([cmd[0], name], env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=True)
        time.sleep(settle)
        # On a loaded machine the figure may take longer to show: look again
        # for a while before giving up.
        where = find_point(tool, env, area, P)
        for _ in range(30):
            if where:
                break
            time.sleep(0.5)
            where = find_point(tool, env, area, P)
        if not where:
            raise RuntimeError(f"{os.path.basename(cmd[0])}: the figure is not on the screen")
        x, y = where
        chain = ["xdotool", "mousemove", str(x), str(y), "sleep", "0.3", "mousedown", "1"]
        for i in range(1, steps + 1):
            chain += ["sleep", str(pace), "mousemove", str(x + 2 * i), str(y + i)]
        chain += ["sleep", str(pace), "mouseup", "1"]
        c0 = cpu_ns(proc.pid)
        subprocess.run(chain, env=env, check=True)
        time.sleep(1.0)  # the last steps drawn, then idle
        c1 = cpu_ns(proc.pid)
        return (c1 - c0) / 1e6 / steps, (x, y)
    finally:
        stop(proc)


def drag(args):
    work = tempfile.mkdtemp(prefix="peers_drag_")
    tool = tools(work)["find_colour"]
    x = Xserver()
    try:
        for objects in args.objects:
            qvf, kig, followers = figures(work, objects, args.family)
            before = load_now()
            say(f"== drag of the free point of a {objects}-object figure ({args.family}), CPU ms of "
                f"the whole "
                f"process per step ({args.steps} steps, one every {args.pace * 1000:.0f} ms); "
                f"{load()}")
            if followers:
                say(f"   QUELVIX: {len(followers) + 1} figures of at most 250 objects open, "
                    f"{len(followers)} of them following the dragged one; Kig: one figure")
            # QUELVIX opens the followers first: the figure dragged is the last, the active one.
            first, handover = ([followers[0]], followers[1:] + [qvf]) if followers else ([qvf], [])
            ours, peer = [], []
            for _ in range(args.runs):
                # Both programs have red in their toolbars' icons: only the figure is searched.
                for cmd, area, names, out in (
                        ([QUELVIX] + first, [116, 160, 908, 680], handover, ours),
                        (["kig", kig], [112, 60, 590, 440], [], peer)):
                    home = tempfile.mkdtemp(dir=work)
                    ms, _ = drag_cpu(cmd, program_env(x, home), home, tool, area, args.settle,
                                     args.steps, args.pace, names)
                    out.append(ms)
            summary(f"-- drag step, {objects} objects ({args.family}), QUELVIX / Kig", ours, peer,
                    "ms", args.runs, 0.5 if objects == 250 else None, before)
    finally:
        x.close()
        shutil.rmtree(work, ignore_errors=True)
    say(f"   after: {load()}")


FIGURE_AREA = {"ours": [116, 160, 908, 680], "kig": [112, 60, 590, 440]}


def dragkinds(args):
    """The drag step on 250-object figures of one construction family at a
    time, against Kig's on the same figure where Kig has the family."""
    sys.path.insert(0, HERE)
    from figures import FAMILIES
    work = tempfile.mkdtemp(prefix="peers_dragkinds_")
    tool = tools(work)["find_colour"]
    x = Xserver()
    runs = args.kind_runs
    say(f"== drag step by construction family, 250 objects, CPU ms a step ({args.steps} steps); "
        f"{load()}")
    try:
        for family in FAMILIES:
            qvf, kig, _ = figures(work, 250, family)
            before = load_now()
            ours, peer = [], []
            for _ in range(runs):
                cases = [([QUELVIX, qvf], FIGURE_AREA["ours"], ours)]
                if kig:
                    cases.append((["kig", kig], FIGURE_AREA["kig"], peer))
                for cmd, area, out in cases:
                    home = tempfile.mkdtemp(dir=work)
                    ms, _ = drag_cpu(cmd, program_env(x, home), home, tool, area, args.settle,
                                     args.steps, args.pace)
                    out.append(ms)
            if peer:
                summary(f"-- drag step, {family}, QUELVIX / Kig", ours, peer, "ms", runs, 0.5,
                        before)
            else:
                say(f"-- drag step, {family}: ours {statistics.median(ours):.2f} ms (min "
                    f"{min(ours):.2f}, max {max(ours):.2f}); Kig has no such construction")
                record(f"drag step, {family} (Kig has none)",
                       f"{statistics.median(ours):.2f} ms", "", runs=runs, before=before)
    finally:
        x.close()
        shutil.rmtree(work, ignore_errors=True)
    say(f"   after: {load()}")


# ------------------------------------------------------------ engines


def gbench(binary, pattern, reps):
    out = subprocess.run([binary, f"--benchmark_filter={pattern}",
                          f"--benchmark_repetitions={reps}", "--benchmark_min_time=0.2",
                          "--benchmark_format=json"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    times = {}
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    for run in json.loads(out).get("benchmarks", []):
        if run.get("run_type") == "aggregate":
            continue
        if run.get("error_occurred"):
            raise RuntimeError(f"{run['name']}: {run.get('error_message')}")
        # In microseconds, whatever unit the benchmark reports in.
        times.setdefault(run["name"], []).append(
            float(run["cpu_time"]) * scale[run.get("time_unit", "ns")])
        if run.get("label"):
            LABELS[run["name"]] = run["label"]
    return times


SCALE = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}

# The label each benchmark gave itself (the kind it measures).
LABELS = {}


def kinds(title, binary, pattern, ours_prefix, peer_prefix, bound, runs, min_time="0.1"):
    """One benchmark a kind, ours /N against the peer's /N, interleaved: each
    round runs every kind of both in one process."""
    if not os.path.exists(binary):
        say(f"-- {title}: {binary} not built")
        return
    before = load_now()
    ours, peer = {}, {}
    for _ in range(runs):
        out = subprocess.run([binary, f"--benchmark_filter={pattern}", "--benchmark_repetitions=1",
                              f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        for run in json.loads(out).get("benchmarks", []):
            if run.get("error_occurred"):
                raise RuntimeError(f"{run['name']}: {run.get('error_message')}")
            name = run["name"]
            kind = name.split("/")[-1]
            if name.startswith(ours_prefix + "/"):
                ours.setdefault(kind, []).append(
                    float(run["cpu_time"]) * SCALE[run.get("time_unit", "ns")])
            elif name.startswith(peer_prefix + "/"):
                peer.setdefault(kind, []).append(
                    float(run["cpu_time"]) * SCALE[run.get("time_unit", "ns")])
            LABELS[kind] = run.get("label", kind)
    say(f"-- {title}")
    for kind in sorted(ours, key=int):
        if kind in peer:
            summary(f"  {title}: {LABELS[kind]}", ours[kind], peer[kind], "us", runs, bound,
                    before)


def engine(args):
    bench = os.path.join(BUILD, "bench")
    say(f"== engines against their bounds and peers (Google Benchmark CPU time); {load()}")
    cases = [
        ("stored expressions (70 x 5-15 operations) / muparser, same expressions",
         os.path.join(bench, "kormila", "bench_kormila_muparser"),
         "BM_Evaluation(ExpressionsStockees|Muparser)/1$",
         "BM_EvaluationExpressionsStockees/1", "BM_EvaluationMuparser/1", 1.0),
        ("stored expressions (190 x 2-4 operations) / muparser, same expressions",
         os.path.join(bench, "kormila", "bench_kormila_muparser"),
         "BM_Evaluation(ExpressionsStockees|Muparser)/2$",
         "BM_EvaluationExpressionsStockees/2", "BM_EvaluationMuparser/2", 1.0),
        ("prepared programs (190 x 5-15 operations) / muparser, same expressions",
         os.path.join(bench, "kormila", "bench_kormila_muparser"),
         "BM_Evaluation(ProgrammesPrepares|Muparser)/0$",
         "BM_EvaluationProgrammesPrepares/0", "BM_EvaluationMuparser/0", 1.0),
        ("emulated VGA write-mode-2 fill / tight byte loop",
         os.path.join(bench, "pc", "bench_pc"), "BM_FillScreen",
         "BM_FillScreenWriteMode2", "BM_FillScreenTightLoop", 2.0),
        ("frame render / tight planar-to-packed loop",
         os.path.join(bench, "pc", "bench_pc"), "BM_Render",
         "BM_RenderFrame", "BM_RenderTightLoop", 1.2),
        ("sixty presented frames / tight loop plus copy of each frame",
         os.path.join(bench, "pc", "bench_pc"), "BM_Present60Frames(/640/480|TightLoopAndCopy)$",
         "BM_Present60Frames/640/480", "BM_Present60FramesTightLoopAndCopy", 1.2),
        ("formula drawing / the same glyph runs as text",
         os.path.join(bench, "vantrel", "bench_vantrel"),
         "BM_(DessineCentFormules|TexteSimpleMemesGlyphes)",
         "BM_DessineCentFormules", "BM_TexteSimpleMemesGlyphes", 2.0),
    ]
    for name, binary, pattern, ours_name, peer_name, bound in cases:
        if not os.path.exists(binary):
            say(f"-- {name}: {binary} not built")
            continue
        before = load_now()
        ours, peer = [], []
        # Interleaved: one repetition set of both per round.
        for _ in range(args.runs):
            t = gbench(binary, pattern, 1)
            ours += t.get(ours_name, [])
            peer += t.get(peer_name, [])
        if ours and peer:
            summary(f"-- {name}", ours, peer, "us", args.runs, bound, before)
    kinds("one operation kind, chains of 8 / muparser",
          os.path.join(bench, "kormila", "bench_kormila_muparser"), "BM_Chaine",
          "BM_ChaineStockee", "BM_ChaineMuparser", 1.0, args.runs)
    kinds("one formula kind, 100 displays / the same glyph runs",
          os.path.join(bench, "vantrel", "bench_vantrel"), "BM_(DessineGenre|TexteGenre)",
          "BM_DessineGenre", "BM_TexteGenre", 2.0, args.runs)
    say(f"   after: {load()}")


# ------------------------------------------------------------ growth


def texgrowth(args):
    """User time and peak memory of mostrel -T from 1,000 to 1,000,000 items
    (lines: a million circles would make a TeX file of 1.5 GB)."""
    work = tempfile.mkdtemp(prefix="peers_texgrowth_")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    say(f"== growth of mostrel -T, lines, 1,000 to 1,000,000 items; {load()}")
    before = load_now()
    try:
        last = None
        steps = []
        for count in (1000, 10000, 100000, 1000000):
            mzl, fig = os.path.join(work, "p.mzl"), os.path.join(work, "p.fig")
            subprocess.run([PICTURES, "lines", str(count), mzl, fig], check=True)
            cmd = [MOSTREL, "-T", mzl, os.path.join(work, "p.tex")]
            runs = [run(cmd, env) for _ in range(max(3, args.runs))]
            user = statistics.median(r["user"] for r in runs)
            cpu = statistics.median(r["cpu"] for r in runs)
            rss = statistics.median(r["rss"] for r in runs)
            grow = (f", x{cpu / last[0]:.1f} CPU (x{user / last[3]:.1f} user) for x10 items, "
                    f"{(rss - last[1]) * 1024 / (count - last[2]):.0f} bytes of memory an item "
                    f"more") if last else ""
            say(f"-- {count:>9,} items: CPU {cpu:.1f} ms (user {user:.1f} ms), peak "
                f"{rss / 1024:.1f} MiB{grow}")
            if last:
                steps.append((cpu / last[0], user / max(last[3], 1e-9),
                              (rss - last[1]) * 1024 / (count - last[2])))
            last = (cpu, rss, count, user)
            os.remove(os.path.join(work, "p.tex"))
        # Close to linear: no x10 of the items from 10,000 on costs more than
        # x10.5 of the CPU time. User time alone is shown for the last step only:
        # below a few hundred milliseconds it is split from system time by
        # whole clock ticks.
        worst = max(g for g, _, _ in steps[1:])
        record("-T growth, lines, CPU per x10 items (10k-100k, 100k-1M; user time 100k-1M)",
               ", ".join(f"x{g:.1f}" for g, _, _ in steps[1:]) + f"; user x{steps[-1][1]:.1f}",
               "linear: x10", worst / 10, runs=max(3, args.runs), before=before,
               verdict="met" if worst <= 10.5 else "missed")
        record("-T growth, lines, memory an item more (10k-100k, 100k-1M)",
               ", ".join(f"{b:.0f} B" for _, _, b in steps[1:]), "", runs=max(3, args.runs),
               before=before)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    say(f"   after: {load()}")


def draggrowth(args):
    """A drag step with 1 to 16 figures open, the others following the dragged
    one: 250 to 4,000 objects on the dragged point (in-process, headless)."""
    binary = os.path.join(BUILD, "bench", "quelvix", "bench_quelvix")
    say(f"== growth of a drag step, 250 to 4,000 objects moving (CPU per step); {load()}")
    before = load_now()
    by = {}
    for _ in range(args.runs):
        out = subprocess.run([binary, "--benchmark_filter=BM_PasDeGlissementFiguresImportatrices",
                              "--benchmark_min_time=0.2", "--benchmark_format=json"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        for b in json.loads(out).get("benchmarks", []):
            by.setdefault(int(b["name"].split("/")[-1]), []).append(
                (float(b["cpu_time"]), int(b.get("objets", 0))))
    rows, last = [], None
    for figures_open in sorted(by):
        cpu = statistics.median(c for c, _ in by[figures_open])
        objects = by[figures_open][0][1]
        grow = ""
        if last:
            grow = f", x{cpu / last[0]:.2f} for x{objects / last[1]:.2f} objects"
            rows.append((cpu / last[0]) / (objects / last[1]))
        say(f"-- {figures_open:>2} figures, {objects:>5} objects moving: {cpu:.0f} us a step{grow}")
        last = (cpu, objects)
    worst = max(rows) if rows else None
    record("drag step growth 250 to 4,000 objects moving (worst time growth / object growth)",
           f"{statistics.median(c for c, _ in by[max(by)]):.0f} us at {by[max(by)][0][1]} objects",
           "", worst, bound=1.0, runs=args.runs, before=before)
    say(f"   after: {load()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("goals", nargs="*", default=["tex", "idle", "drag", "start", "engine",
                                                     "texgrowth", "draggrowth"])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=4.0)
    parser.add_argument("--span", type=float, default=10.0)
    parser.add_argument("--callgrind", action="store_true")
    parser.add_argument("--steps", type=int, default=40)
    parser.add_argument("--pace", type=float, default=0.05)
    parser.add_argument("--objects", type=int, nargs="+", default=[250, 1000],
                        help="sizes of the figure dragged (multiples of 250)")
    parser.add_argument("--family", default="circles",
                        help="construction family of the dragged figures (figures.py), or random")
    parser.add_argument("--kind-runs", type=int, default=3,
                        help="rounds of each family's drag (dragkinds)")
    parser.add_argument("--summary", help="also write the table of every figure here")
    args = parser.parse_args()
    goals = {"tex": tex, "idle": idle, "drag": drag, "start": start, "engine": engine,
             "texgrowth": texgrowth, "draggrowth": draggrowth, "dragkinds": dragkinds}
    for goal in args.goals:
        goals[goal](args)
    if args.summary:
        write_summary(args.summary)


if __name__ == "__main__":
    main()
