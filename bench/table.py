#!/usr/bin/env python3
"""The table of bench/README.md from game_bench's JSON output: medians of the
repetitions, one column a run (e.g. before and after a change).

    python3 bench/table.py before.json after.json
"""
import json
import sys

LEVELS = ("level1", "level2", "level3", "level4", "level5", "level6")
SCRIPTS = LEVELS + ("chain",)


def medians(path):
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        name = b["run_name"] if "run_name" in b else b["name"]
        name = name.split("/iterations:")[0].removesuffix("/manual_time")
        aggregate = b.get("aggregate_name")
        # Benchmarks run once (the memory ones) have no aggregates.
        if aggregate not in (None, "median"):
            continue
        if aggregate is None and name in out:
            continue
        out[name] = b
    return out


def value(run, name, key):
    b = run.get(name)
    if b is None:
        return None
    if key == "time_ms":
        t = b["real_time"]
        return t / 1e6 if b["time_unit"] == "ns" else t / 1e3 if b["time_unit"] == "us" else t
    return b.get(key)


def fmt(v, unit=""):
    if v is None:
        return "—"
    if unit == "x":
        return f"{v:,.0f}×" if v >= 100 else f"{v:.1f}×"
    if unit == "ratio":
        return f"{v:.2f}×"
    return f"{v:.2f}{unit}"


def ratio(run, frame, plain):
    """Ours over plain SDL, the two timed in turn within one run."""
    return value(run, f"Ratio/{frame}/ours_over_{plain}", "ratio")


def worst(run, script, labels):
    values = [value(run, f"Frames/{script}/{l}", "max_ms") for l in labels]
    values = [v for v in values if v is not None]
    return max(values) if values else None


def spread(values):
    values = [v for v in values if v is not None]
    if not values:
        return "—"
    lo, hi = min(values), max(values)
    return fmt(lo, "ratio") if abs(hi - lo) < 0.005 else f"{lo:.2f}–{hi:.2f}×"


def main(paths):
    runs = [medians(p) for p in paths]
    rows = []

    def p95(label, name):
        rows.append((label, [fmt(value(r, name, "p95_ms"), " ms") for r in runs]))

    p95("update + render p95, main menu", "Frames/level1/menu")
    p95("level map", "Frames/level1/map")
    p95("fades (Level 1's replay: into the map and the level)", "Frames/level1/fade")
    for level in LEVELS:
        p95(f"{level} mid-task", f"Frames/{level}/level")
    p95("photo scene", "Frames/level6/photo")
    rows.append(("worst frame: Level 6 from its burst on (the capture among them) / the photo scene",
                 [fmt(worst(r, "level6", ("burst", "fade")), " ms") + " / " +
                  fmt(value(r, "Frames/level6/photo", "max_ms"), " ms") for r in runs]))
    rows.append(("the frame's PNG, encoded and written (map frame)",
                 [fmt(value(r, "Png/frame", "time_ms"), " ms") + f" ({value(r, 'Png/frame', 'kB') or 0:.0f} kB)"
                  for r in runs]))
    p95("Level 1 completion burst (500 particles)", "Frames/level1/burst")
    for level in LEVELS[1:]:
        p95(f"{level} completion burst", f"Frames/{level}/burst")
    rows.append(("fades, worst replay", [fmt(max((value(r, f"Frames/{l}/fade", "p95_ms") or 0)
                                                  for l in SCRIPTS), " ms")
                                          for r in runs]))
    for plain, quality in (("plain_sdl_nearest", "nearest"), ("plain_sdl_linear", "filtered")):
        rows.append((f"ours ÷ plain SDL ({quality}), benchmark frame", [fmt(ratio(r, "busy", plain), "ratio") for r in runs]))
        rows.append((f"same, real frames: map / Level 1 / burst",
                     [spread([ratio(r, f"map@{i}", plain) for i in range(3)]) + " / " +
                      spread([ratio(r, f"level@{i}", plain) for i in range(3)]) + " / " +
                      spread([ratio(r, "burst@fullest", plain)]) for r in runs]))
    rows.append(("draw calls a frame: menu / map / Level 1 / burst",
                 [" / ".join(fmt(value(r, f"Frames/level1/{l}", "calls"), "") for l in ("menu", "map", "level", "burst"))
                  for r in runs]))
    for first in ("launch", "map", "level"):
        rows.append((f"first frame: {first} (Level 1's replay)",
                     [fmt(value(r, f"Frames/level1/first {first}", "p50_ms"), " ms") for r in runs]))
    rows.append(("first frame: main menu after the photo (its cache emptied)",
                 [fmt(value(r, "Frames/level6/first menu", "p50_ms"), " ms") for r in runs]))
    rows.append(("headless replay, whole process: " + ", ".join(SCRIPTS),
                 [" / ".join(fmt(value(r, f"Headless/{s}/runner", "x_realtime"), "x") for s in SCRIPTS) + " real time"
                  for r in runs]))
    rows.append(("`quit`, whole process: a start after the first / a child's first start",
                 [fmt(value(r, "Headless/quit/runner", "time_ms"), " ms") + " / " +
                  fmt(value(r, "Headless/quit/first_start", "time_ms"), " ms") for r in runs]))
    rows.append(("each replay as a child's first start (the pack checked in full), whole process: " + ", ".join(SCRIPTS),
                 [" / ".join(fmt(value(r, f"Headless/{s}/first_start", "time_ms")) for s in SCRIPTS) + " ms"
                  for r in runs]))
    rows.append(("same, drawing every frame",
                 [fmt(value(r, "Headless/level1/draw_every_frame", "x_realtime"), "x") + " real time" for r in runs]))
    rows.append(("peak RSS, each replay (" + ", ".join(SCRIPTS) + ")",
                 [" / ".join(f"{value(r, f'Memory/{l}', 'peak_rss_MiB') or 0:.0f}" for l in SCRIPTS) + " MiB"
                  for r in runs]))
    rows.append(("peak RSS, the chain drawing every frame",
                 [f"{value(r, 'Memory/chain/draw_every_frame', 'peak_rss_MiB') or 0:.0f} MiB" for r in runs]))

    heads = [p.rsplit("/", 1)[-1].rsplit(".", 1)[0] for p in paths]
    print("| what | " + " | ".join(heads) + " |")
    print("|---|" + "---|" * len(heads))
    for label, cells in rows:
        print(f"| {label} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1:])
