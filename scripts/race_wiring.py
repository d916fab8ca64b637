#!/usr/bin/env python3
"""How the game layer's managers are wired to one another: scripts/race_wiring.py [SRC_GAME_DIR]

Counts, in src/game (comments stripped):
  end files     files that take part in a race end: they define, call, raise or hear one of its
                steps (OnGameEnd, _OnGameEnd, FinishGameEnd, WaitToOnGameEnd, EndRace, and the
                channel's end events: EndPending, ReviveOffered, ReviveDeclined, Ended, GivenUp)
  end routers   of those, files that pass the end on by calling an end step of another object
                (`x->OnGameEnd(`, `x.FinishGameEnd(`, ...) rather than doing their own part
  calls into GameManager's phases from other files (OnGameStart/End/Over/FinishGameEnd)
  static hooks  `static std::function` members
  Instance      lookups `Name::Instance` (assignments and `Instance == this` aside), and how many
                of them are tested for null (`if (X::Instance)`, `X::Instance ?`, `X::Instance &&`,
                `auto* x = X::Instance` in an if or followed by a test of x), i.e. silently skipped
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src/game")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


END_STEP = r"\b(OnGameEnd|_OnGameEnd|FinishGameEnd|WaitToOnGameEnd|EndRace)\b|race::(EndPending|ReviveOffered|ReviveDeclined|Ended|GivenUp)\b"
ROUTE = r"(->|\.)\s*(OnGameEnd|_OnGameEnd|FinishGameEnd|EndRace)\s*\("
GM_CALL = (r"(GameManager::Instance\s*->|\b(gm|g)\s*(->|\.)|Require<GameManager>\(\)\s*\.)\s*"
           r"(OnGameStart|OnGameEnd|OnGameOver|FinishGameEnd|OnGameContinue)\s*\(")
HOOK = r"static\s+(inline\s+)?std::function\s*<"
LOOKUP = r"\b(\w+)::Instance\b(?!\s*=[^=])"
# A lookup used as a truth value, or stored in a local that is then tested.
NULL_TEST = re.compile(
    r"if\s*\(\s*!?\s*\w+::Instance\s*\)"           # if (X::Instance) / if (!X::Instance)
    r"|\w+::Instance\s*(&&|\?|\|\|)"                 # X::Instance && / ? / ||
    r"|(&&|\|\||!)\s*\w+::Instance\b(?!\s*->)"       # ... && X::Instance
    r"|if\s*\(\s*(auto|[A-Z]\w*)\s*\*\s*\w+\s*=\s*\w+::Instance\b"  # if (auto* x = X::Instance
    r"|(auto|[A-Z]\w*)\s*\*\s*(?P<var>\w+)\s*=\s*\w+::Instance\s*;(?=[^;]*;?[^;]*\bif\s*\(\s*!?\s*(?P=var)\b)"  # x = X::Instance; if (!x
)

files = sorted(p for p in root.rglob("*") if p.suffix in (".cpp", ".h"))
end_files, routers, gm_calls, hooks, lookups, null_tests = [], [], 0, 0, 0, 0
for p in files:
    text = strip_comments(p.read_text())
    rel = p.relative_to(root)
    if re.search(END_STEP, text):
        end_files.append(rel)
    if re.search(ROUTE, text):
        routers.append(rel)
    if p.name not in ("game_manager.cpp", "game_manager.h"):
        gm_calls += len(re.findall(GM_CALL, text))
    hooks += len(re.findall(HOOK, text))
    lookups += sum(1 for m in re.finditer(LOOKUP, text) if not re.match(r"\s*[!=]=\s*this", text[m.end():]))
    null_tests += sum(1 for _ in NULL_TEST.finditer(text))


def folders(paths):
    return len({p.parts[0] if len(p.parts) > 1 else "." for p in paths})


print(f"end files: {len(end_files)} in {folders(end_files)} folders")
for p in end_files:
    print(f"  {p}")
print(f"end routers: {len(routers)} in {folders(routers)} folders: {', '.join(map(str, routers))}")
print(f"calls into GameManager's phases from other files: {gm_calls}")
print(f"static std::function hooks: {hooks}")
print(f"Instance lookups: {lookups}, tested for null: {null_tests}")
