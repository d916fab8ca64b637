#!/usr/bin/env python3
"""The content check: runs every generator into a scratch folder and compares what it writes
with the committed assets byte for byte. Exits 1 naming each file that differs, that no one
committed, or that lies in a generated folder though no generator writes it.

  python3 tools/content/check.py --bake build/tools/content/bake_content [--pictures]

--pictures also draws the vehicle pictures, which needs a display."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generate  # noqa: E402
from content_io import ASSETS  # noqa: E402

# Folders whose every file comes from a generator: a committed file there that nothing writes is
# left over from a removed piece.
GENERATED_FOLDERS = ["prefabs/Field/RacePart", "prefabs/Field/BackGround", "prefabs/Unit/IndentationComp",
                     "ui/Sprites", "audio"]
PICTURES = "ui/Vehicles"


def files_under(root):
    out = set()
    for folder, _, names in os.walk(root):
        for n in names:
            out.add(os.path.relpath(os.path.join(folder, n), root))
    return out


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def bake(program, options, leaks=True):
    env = dict(os.environ)
    if not leaks and env.get("ASAN_OPTIONS"):
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
    run = subprocess.run([program] + options, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    if run.returncode != 0:
        tail = "\n  ".join(run.stderr.strip().splitlines()[-5:])
        sys.exit("check: %s %s failed:\n  %s" % (program, " ".join(options), tail))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bake", required=True,
                    help="the bake_content program (draws the sprite atlas and pictures, makes the sounds)")
    ap.add_argument("--pictures", action="store_true", help="also draw and compare the vehicle pictures")
    args = ap.parse_args()
    if not os.access(args.bake, os.X_OK):
        sys.exit("check: %s: no such program (build the bake_content target)" % args.bake)
    scratch = tempfile.mkdtemp(prefix="content_check.")
    try:
        out = os.path.join(scratch, "assets")
        generate.generate(out)
        folders = list(GENERATED_FOLDERS)
        bake(args.bake, ["--sprite-atlas", os.path.join(out, "ui", "Sprites"), "--sounds", os.path.join(out, "audio")])
        if args.pictures:
            if not os.environ.get("DISPLAY"):
                sys.exit("check: the vehicle pictures need a display (DISPLAY is not set)")
            # The GL and X drivers leave exit-time leaks that are not ours, as in the program's tests.
            bake(args.bake, ["--vehicle-pictures", os.path.join(out, PICTURES)], leaks=False)
            folders.append(PICTURES)
        made = files_under(out)
        problems = []
        for rel in sorted(made):
            committed = os.path.join(ASSETS, rel)
            if not os.path.exists(committed):
                problems.append("assets/%s: generated but not committed" % rel)
            elif not same_bytes(os.path.join(out, rel), committed):
                problems.append("assets/%s: differs from what its generator writes" % rel)
        for folder in folders:
            for rel in sorted(files_under(os.path.join(ASSETS, folder))):
                rel = os.path.join(folder, rel)
                if rel not in made:
                    problems.append("assets/%s: in a generated folder, but no generator writes it" % rel)
        for p in problems:
            print(p)
        if problems:
            print("%d of %d generated files do not match; run python3 tools/content/generate.py and "
                  "bake_content (tools/content/README.md), or change the generator instead of the file"
                  % (len(problems), len(made)))
            return 1
        print("%d generated files match the committed assets" % len(made))
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
