#!/usr/bin/env python3
"""Runs every content generator written in Python into one assets folder (the committed one by
default): python3 tools/content/generate.py [--out DIR]. The sprite atlas and the vehicle pictures
are drawn by the game's own code: build/tools/content/bake_content (see README.md here)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import content_io  # noqa: E402
import garage_panel  # noqa: E402
import home_panel  # noqa: E402
import race_content  # noqa: E402
import result_panel  # noqa: E402
import small_panels  # noqa: E402

GENERATORS = [race_content, small_panels, home_panel, result_panel, garage_panel]


def generate(out):
    for g in GENERATORS:
        g.generate(out)


if __name__ == "__main__":
    generate(content_io.output_folder(__doc__))
