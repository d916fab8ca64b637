#!/usr/bin/env python3
"""Every JSON file under assets/ in damaged variants, each played headless by the real program.

A variant must either run (the damage is harmless there) or end the program with one short
error line that names the file and the position, and the JSON path for damage inside a valid
document; never a crash, a hang or an error elsewhere. A file whose absence the run does not
notice is not read by that run: its other variants are left out and counted.

damaged_assets.py PROGRAM SOURCE_TREE [JOBS]
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

prog, src = sys.argv[1], sys.argv[2]
jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count() or 2
assets = os.path.abspath(os.path.join(src, "assets"))
DEEP = 100000
TIMEOUT = 240  # seconds; a sanitized run on a busy two-core machine is slow, a hang is not


def leaves(v, path=()):
    """Scalar values and empty containers in document order, with their paths."""
    if isinstance(v, dict) and v:
        for k, x in v.items():
            yield from leaves(x, path + (k,))
    elif isinstance(v, list) and v:
        for i, x in enumerate(v):
            yield from leaves(x, path + (i,))
    else:
        yield path, v


def objects(v, path=()):
    if isinstance(v, dict):
        yield path, v
        for k, x in v.items():
            yield from objects(x, path + (k,))
    elif isinstance(v, list):
        for i, x in enumerate(v):
            yield from objects(x, path + (i,))


def replaced(doc, path, value):
    doc = json.loads(json.dumps(doc))
    if not path:
        return value
    at = doc
    for p in path[:-1]:
        at = at[p]
    at[path[-1]] = value
    return doc


DEEP_MARK = "\u0001deep\u0001"
BAD_UTF8_MARK = "\u0001bad\u0001"


def text_of(doc):
    t = json.dumps(doc, indent=1, ensure_ascii=False)
    t = t.replace(json.dumps(DEEP_MARK), "[" * DEEP + "]" * DEEP)
    b = t.encode("utf-8")
    return b.replace(BAD_UTF8_MARK.encode("utf-8").replace(b"\x01", b"\\u0001"), b"\xff\xfe")


def other_type(v):
    if isinstance(v, bool):
        return "yes"
    if isinstance(v, (int, float)):
        return "seven"
    if isinstance(v, str):
        return [1]
    if isinstance(v, list):
        return 7
    if isinstance(v, dict):
        return "x"
    return {"a": 1}


def variants(rel, raw):
    """(name, bytes or None for a missing file, whether the error must name a path)."""
    yield "missing", None, False
    yield "empty", b"", False
    yield "truncated", raw[: len(raw) // 2], False
    doc = json.loads(raw)
    yield "wrong root", b'"x"', True
    ls = list(leaves(doc))
    if ls:
        p, v = ls[0]
        yield "wrong type", text_of(replaced(doc, p, other_type(v))), True
        yield "deep nesting", text_of(replaced(doc, p, DEEP_MARK)), True
    nums = [(p, v) for p, v in ls if isinstance(v, (int, float)) and not isinstance(v, bool)]
    if nums:
        yield "huge number", text_of(replaced(doc, nums[0][0], 1e300)), True
        yield "negative number", text_of(replaced(doc, nums[0][0], -123456789)), True
    strs = [(p, v) for p, v in ls if isinstance(v, str)]
    if strs:
        p, v = strs[0]
        t = text_of(replaced(doc, p, v + BAD_UTF8_MARK))
        yield "not UTF-8", t, False
    for p, o in objects(doc):
        if p and o:
            k = next(iter(o))
            smaller = dict(o)
            del smaller[k]
            yield "missing field", text_of(replaced(doc, p, smaller)), True
            break
    tpl = [(p, v) for p, v in ls if p and p[-1] == "template" and isinstance(v, str)]
    if tpl:
        yield "unknown template", text_of(replaced(doc, tpl[0][0], "Prefabs/NoSuchTemplate")), True


def command(rel, data_dir):
    parts = rel.split("/")
    if parts[:2] == ["scenes", "playground"]:
        return [prog, "--headless", "--sandbox", parts[2][:-5], "--frames", "120", "--data-dir", data_dir]
    return [prog, "--headless", "--races", "1", "--seed", "1", "--autopilot", "--report", os.devnull,
            "--data-dir", data_dir]


def run(rel, name, data, needs_path, work):
    """None when the outcome is sound, else what was wrong."""
    tree = tempfile.mkdtemp(dir=work)
    try:
        top = os.path.join(tree, "assets")
        shutil.copytree(assets, top, copy_function=os.symlink)
        target = os.path.join(top, rel)
        os.remove(target)
        if data is not None:
            with open(target, "wb") as f:
                f.write(data)
        env = dict(os.environ, TR_ASSETS=top)
        try:
            p = subprocess.run(command(rel, os.path.join(tree, "data")), env=env, capture_output=True,
                               timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return "hung (no end in %d s)" % TIMEOUT
        if p.returncode == 0:
            return "ran"
        err = p.stderr.decode("utf-8", "replace").rstrip("\n").split("\n")
        last = err[-1] if err else ""
        if p.returncode < 0 or p.returncode >= 128 or "Sanitizer" in p.stderr.decode("utf-8", "replace"):
            return "crashed (%d): %s" % (p.returncode, last[:200])
        base = os.path.basename(rel)
        # The file by name, or when it is missing by its resource path ("Prefabs/Vehicles/4") or
        # by the name a table gives it ("no race piece named 'Accel_Pads'").
        names = [base] if data is not None else [base, rel.split("/", 1)[-1][:-5], "'%s'" % base[:-5]]
        if len(last) > 400:
            return "an error line of %d characters" % len(last)
        if not any(n in last for n in names):
            return "the error does not name %s: %s" % (rel, last[:200])
        if data is not None and not re.search(r":\d+:\d+: ", last):
            return "the error gives no line and column: " + last[:200]
        if needs_path and " at /" not in last:
            return "the error names no path in the file: " + last[:200]
        return "error"
    finally:
        shutil.rmtree(tree, ignore_errors=True)


def main():
    files = []
    for d, _, names in os.walk(assets):
        for n in sorted(names):
            if n.endswith(".json"):
                files.append(os.path.relpath(os.path.join(d, n), assets))
    files.sort()
    work = tempfile.mkdtemp(prefix="tr_damaged_")
    faults, unread, counts = [], [], {}
    try:
        with ThreadPoolExecutor(jobs) as pool:
            # A file the run does not miss is not read by it: its other variants would prove nothing.
            first = {rel: pool.submit(run, rel, "missing", None, False, work) for rel in files}
            todo = []
            for rel in files:
                outcome = first[rel].result()
                if outcome == "ran":
                    unread.append(rel)
                    continue
                counts["missing"] = counts.get("missing", 0) + 1
                if outcome != "error":
                    faults.append("%s (missing): %s" % (rel, outcome))
                raw = open(os.path.join(assets, rel), "rb").read()
                for name, data, needs_path in variants(rel, raw):
                    if name != "missing":
                        todo.append((rel, name, pool.submit(run, rel, name, data, needs_path, work)))
            for rel, name, f in todo:
                outcome = f.result()
                counts[name] = counts.get(name, 0) + 1
                if outcome not in ("ran", "error"):
                    faults.append("%s (%s): %s" % (rel, name, outcome))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    total = sum(counts.values())
    print("%d files, %d read by a headless run; %d damaged variants played (%s)" %
          (len(files), len(files) - len(unread), total, ", ".join("%s %d" % kv for kv in sorted(counts.items()))))
    if unread:
        print("not read by a headless race (left out): " + " ".join(unread))
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


sys.exit(main())
