"""What every content generator shares: where the committed assets are, and how a generated JSON
file is written (one-space indent, a closing newline), so each generator can write into the
assets or into a scratch folder that the content check compares with them."""
import argparse
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
# The committed content; generators read their hand-made inputs from here, whatever they write to.
ASSETS = os.path.join(REPO, "assets")
# The physics layer table that the game's build reads too.
PHYSICS_LAYERS = os.path.join(REPO, "src", "game", "shared", "physics_layers.json")


def dumps(obj):
    return json.dumps(obj, indent=1) + "\n"


def write(out, rel, obj):
    """Writes obj as the JSON file rel (a path under the assets folder) below out."""
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(obj))


def output_folder(description):
    """The --out folder of a generator run on its own (the committed assets by default)."""
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--out", default=ASSETS, help="the assets folder to write into (default: %(default)s)")
    return os.path.abspath(ap.parse_args().out)


def physics_layers():
    """The layer numbers by name from the game's table, checked as the build checks them."""
    with open(PHYSICS_LAYERS) as f:
        layers = json.load(f)["layers"]
    for name, n in layers.items():
        if not isinstance(n, int) or not 0 <= n <= 31:
            raise SystemExit("%s: layers.%s is %r, not a layer number from 0 to 31" % (PHYSICS_LAYERS, name, n))
    return layers
