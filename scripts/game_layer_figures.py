#!/usr/bin/env python3
"""Prints figures of the game layer's coupling, for src/game of a source tree.

  scripts/game_layer_figures.py [--detail] [ROOT]   (ROOT: a checkout, default this one)

- folder pairs: two folders of src/game whose files include each other's headers both ways
  (the files straight under src/game count as the folder "(top)");
- null-skipped lookups: `if (auto* x = Foo::Instance)` and `if (Foo* x = Foo::Instance())`,
  with or without a condition after `;`: work quietly skipped when a manager is missing;
- explicitly optional lookups: `IfPresent<Foo>(MayLack::Why)` (game/shared/optional_manager.h),
  a manager that may be missing for the reason named at the call;
- static std::function hooks: static members or variables of a std::function type;
- mutable statics: static variables and data members that are neither const nor constexpr
  (function statics included, the std::function hooks too, and one static Instance for each
  manager built on the engine's Singleton<T>).

The harness (src/game/harness) is counted apart from the game, and each figure is also given per
folder with --detail. A tree from before the harness had a folder of its own counts its files
with the game. To compare with an older commit:
  git archive COMMIT src | tar -x -C /tmp/old && scripts/game_layer_figures.py /tmp/old
"""
import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([^"/]+)/')
INCLUDE_TOP = re.compile(r'^\s*#\s*include\s+"game/[^"/]+\.h"')
SKIP = re.compile(r'\bif\s*\(\s*(?:auto|const\s+auto|[A-Za-z_][\w:<>]*)\s*\*\s*\w+\s*=\s*[\w:]+::Instance\b(?:\s*\(\s*\))?\s*[;)]')
OPTIONAL = re.compile(r'\bIfPresent\s*<\s*[\w:]+\s*>\s*\(\s*MayLack::\w+\s*\)')
HOOK = re.compile(r'\bstatic\s+(?:inline\s+)?(?:thread_local\s+)?std::function\s*<')
SINGLETON = re.compile(r'\bpublic\s+Singleton\s*<')
STATIC = re.compile(r'^\s*(?:inline\s+)?static\s+(?!_assert|_cast)(.*)$')


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)  # strings may hold "//" and "static"
    return re.sub(r'//[^\n]*', '', text)


def is_mutable_static(rest):
    """`rest` is what follows `static` on its line: a variable unless it declares a function."""
    if re.match(r'(?:inline\s+)?(?:constexpr|const|consteval)\b', rest):
        return False
    # The declarator ends at the first of = { ; ; a ( before it makes a function.
    # Template arguments first: std::function<int()> holds a ( that is not a function's.
    while True:
        bare = re.sub(r'<[^<>]*>', ' ', rest)
        if bare == rest:
            break
        rest = bare
    head = re.split(r'[={;]', rest, maxsplit=1)[0]
    if '(' in head:
        return False
    # A type and a name at least: `static inline Foo* Instance = nullptr;`, `static bool done;`.
    return len(head.replace('*', ' ').replace('&', ' ').split()) >= 2


def folder_of(rel):
    parts = rel.split('/')
    return parts[0] if len(parts) > 1 else '(top)'


def measure(root):
    game = os.path.join(root, 'src', 'game')
    if not os.path.isdir(game):
        sys.exit(f'game_layer_figures: no src/game under {root}')
    includes = collections.defaultdict(set)  # folder -> folders it includes
    skips, optional, hooks, statics = (collections.Counter() for _ in range(4))
    for dirpath, _, names in os.walk(game):
        for name in sorted(names):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(dirpath, name)
            folder = folder_of(os.path.relpath(path, game))
            with open(path, encoding='utf-8', errors='replace') as f:
                raw = f.read()
            for line in raw.splitlines():
                m = INCLUDE.match(line)
                if m and m.group(1) != folder:
                    includes[folder].add(m.group(1))
                elif INCLUDE_TOP.match(line) and folder != '(top)':
                    includes[folder].add('(top)')
            text = strip_comments(raw)
            skips[folder] += len(SKIP.findall(text))
            optional[folder] += len(OPTIONAL.findall(text))
            hooks[folder] += len(HOOK.findall(text))
            statics[folder] += len(SINGLETON.findall(text))
            for line in text.splitlines():
                m = STATIC.match(line)
                if m and is_mutable_static(m.group(1)):
                    statics[folder] += 1
    pairs = sorted({tuple(sorted((a, b))) for a, bs in includes.items() for b in bs if a in includes.get(b, ())})
    return pairs, skips, optional, hooks, statics, includes


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('root', nargs='?', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    ap.add_argument('--detail', action='store_true', help='each figure per folder, and the pairs named')
    a = ap.parse_args()
    pairs, skips, optional, hooks, statics, includes = measure(a.root)

    def split(counter):
        harness = counter.get('harness', 0)
        return sum(counter.values()) - harness, harness

    game_pairs = [p for p in pairs if 'harness' not in p]
    print(f'folder pairs including each other both ways: {len(game_pairs)} in the game'
          f' ({len(pairs) - len(game_pairs)} with the harness)')
    for label, counter in (('null-skipped Instance lookups', skips), ('explicitly optional lookups', optional),
                           ('static std::function hooks', hooks), ('mutable statics', statics)):
        g, h = split(counter)
        print(f'{label}: {g} in the game ({h} in the harness)')
    into_harness = sorted(f for f, bs in includes.items() if 'harness' in bs and f != 'harness')
    print(f'game folders that include the harness: {len(into_harness)}')
    if a.detail:
        print('\npairs: ' + (', '.join(f'{x}<->{y}' for x, y in pairs) or 'none'))
        if into_harness:
            print('including the harness: ' + ', '.join(into_harness))
        folders = sorted(set(skips) | set(optional) | set(hooks) | set(statics))
        print(f'\n{"folder":<14}{"skips":>7}{"optional":>10}{"hooks":>7}{"statics":>9}')
        for f in folders:
            print(f'{f:<14}{skips[f]:>7}{optional[f]:>10}{hooks[f]:>7}{statics[f]:>9}')


if __name__ == '__main__':
    main()
