#!/usr/bin/env python3
"""Writes the home panel (assets/ui/MainPanel.json): the title, the start control and its finger
invitation, the two upgrade tracks, the bar of buttons to the garage, missions, shop and settings
and the development buttons. Change the layout here and run
python3 tools/content/home_panel.py [--out DIR]; the JSON file is what the game reads."""
from content_io import output_folder
from ui_kit import (INK_OUTLINE, PRESSED, WHITE, button, caption, fill_caption, icon, image, node, panel, rect,
                    stretch, text, write_panel)

GOLD = "#FFE27A"
TRACK_W, TRACK_H = 440, 330  # an upgrade track's card
BUY_W, BUY_H = 380, 130      # its buy button and the states that take the button's place


def title():
    return [
        node("Title", [rect((0, -420), (960, 150), (0.5, 1)),
                       text("TUMBLE RALLY", 120, "#FFD23F", 8, [0.45, 0.12, 0.0, 1])]),
        node("Subtitle", [rect((0, -520), (900, 70), (0.5, 1)),
                          text("FLIP IT. LAND IT. WIN IT.", 46, WHITE, 4, INK_OUTLINE)]),
    ]


def start_control():
    # The finger hangs from an anchor so its press animation swings about the fingertip.
    finger = node("FingerAnchor", [rect((150, -40), (10, 10))], [
        node("Finger", [rect((0, -50), (170, 170), (0.5, 1), pivot=(0.3, 1)), image("hand", raycast=False)])])
    return [
        node("Start", [rect((0, 140), (560, 190)), image("button_orange", sliced=True),
                       button(pressed=PRESSED, on_click="OnStartBtnClick")], [
            fill_caption("Label", "START", 96, WHITE, 6, [0.5, 0.2, 0.0, 0.9], offset=(0, 6)),
            finger]),
        caption("HoldTip", "HOLD TO DRIVE  -  SLIDE TO STEER", (0, -60), (900, 80), 48, WHITE, 4, INK_OUTLINE),
    ]


def buy_state(name, sprite, glyph_name, glyph, label, pressable, label_color=WHITE, outline=4, glyph_color=None,
              active=False):
    """One state of an upgrade track's button: a glyph at the left and the price or word beside it."""
    comps = [rect((0, 90), (BUY_W, BUY_H), (0.5, 0)), image(sprite, sliced=True, raycast=None if pressable else False)]
    if pressable:
        comps.append(button(pressed=PRESSED))
    return node(name, comps, [
        node(glyph_name, [rect((62, 4), (72, 72) if glyph == "coin" else (70, 70), (0, 0.5)),
                          image(glyph, glyph_color, raycast=False)]),
        fill_caption("Cost" if glyph == "coin" else "Label", label, 50, label_color, outline, INK_OUTLINE,
                     inset=(-96, 0), offset=(40, 4)),
    ], active)


def upgrade_track(name, x, symbol, title_text):
    """A card of one upgrade: its symbol, name and value, a burst on a level up, and the button in
    one of four states (buy with coins, free for a video, too dear, at its top level)."""
    return node(name, [rect((x, 470), (TRACK_W, TRACK_H), (0.5, 0)), image("panel_dark", sliced=True, raycast=False)], [
        symbol,
        caption("Title", title_text, (52, -56), (280, 60), 44, WHITE, 3, INK_OUTLINE, fit_min=28, anchor=(0.5, 1)),
        caption("Process", "100%", (52, -118), (280, 70), 64, GOLD, 4, INK_OUTLINE, anchor=(0.5, 1)),
        node("LevelUpEffect", [rect((0, 20), (380, 380)), image("burst", [1, 0.9, 0.45, 1], raycast=False)],
             active=False),
        buy_state("CoinBuy", "button_green", "Coin", "coin", "0.1K", True, active=True),
        buy_state("ADBuy", "button_purple", "Video", "video", "FREE", True),
        buy_state("CannotBuy", "button_grey", "Coin", "coin", "0.1K", False, "#E8ECF1", 3, [1, 1, 1, 0.55]),
        node("LevelMax", [rect((0, 90), (BUY_W, BUY_H), (0.5, 0)), image("button_orange", sliced=True, raycast=False)], [
            fill_caption("Label", "MAX", 60, WHITE, 4, INK_OUTLINE, offset=(0, 4))], active=False),
    ])


def track_symbol(sprite, color=None):
    return icon("Icon", sprite, (-128, -78), (104, 104), (0.5, 1), color)


def badge(name):
    """The "!" on a bar button when something new waits behind it."""
    return node(name, [rect((-18, -18), (64, 64), (1, 1)), image("badge", raycast=False)], [
        fill_caption("Label", "!", 44, offset=(0, 2))], active=False)


def bar_button(name, x, sprite, label, badge_name=None):
    children = [icon("Icon", sprite, (0, 14), (110, 110)),
                caption("Caption", label, (0, 26), (200, 44), 32, WHITE, 3, INK_OUTLINE, anchor=(0.5, 0))]
    if badge_name:
        children.append(badge(badge_name))
    return node(name, [rect((x, 0), (190, 190)), image("button_blue", sliced=True), button(pressed=PRESSED)], children)


def dev_button(name, y, label):
    """A grey button of the development tools down the left edge (shown only in --dev runs)."""
    return node(name, [rect((112, y), (190, 76), (0, 0.5)), image("button_grey", sliced=True), button(pressed=PRESSED)],
                [fill_caption("Label", label, 30, WHITE, 2, INK_OUTLINE, offset=(0, 4))], active=False)


def home_panel():
    content = node("content", [stretch()], title() + start_control() + [
        upgrade_track("CoinValueObj", -236, track_symbol("coin"), "COIN VALUE"),
        upgrade_track("FilpBoostObj", 236, track_symbol("icon_flip", "#FFB23F"), "FLIP BOOST"),
        node("Bottom", [rect((0, 150), (1000, 200), (0.5, 0))], [
            bar_button("Carage", -345, "icon_car", "GARAGE", "NewCarage"),
            bar_button("Mission", -115, "icon_list", "MISSIONS"),
            bar_button("Shop", 115, "gift", "SHOP", "NewBuy"),
            bar_button("Setting", 345, "gear", "SETTINGS"),
        ]),
        node("Dev", [stretch()], [
            dev_button("ChangeField", -130, "TRACK +1"),
            dev_button("ChangeMission", -215, "MISSIONS"),
            dev_button("LuckBox", -300, "LUCKY BOX"),
        ]),
    ])
    fields = {"startBtn": "Start", "settingBtn": "Bottom/Setting", "carageBtn": "Bottom/Carage",
              "missionBtn": "Bottom/Mission", "buyBtn": "Bottom/Shop", "newCarage": "Bottom/Carage/NewCarage",
              "newBuy": "Bottom/Shop/NewBuy", "bottom": "Bottom", "finger": "Start/FingerAnchor/Finger",
              "holdTip": "HoldTip"}
    # The two upgrade tracks are bound field by field, the same parts of each.
    fields.update({"coinValueObj": "CoinValueObj", "filpValueObj": "FilpBoostObj",
                   "coinValueProcess": "CoinValueObj/Process", "filpBosstProcess": "FilpBoostObj/Process"})
    for part in ("CoinBuy", "ADBuy"):
        fields["coinValueBtn" + part] = "CoinValueObj/" + part
        fields["filpBoostBtn" + part] = "FilpBoostObj/" + part
    for part in ("CannotBuy", "LevelMax"):
        fields["coinValue" + part] = "CoinValueObj/" + part
        fields["filpBoost" + part] = "FilpBoostObj/" + part
    fields.update({"coinLevelUpEffect": "CoinValueObj/LevelUpEffect",
                   "filpBoostLevelUpEffect": "FilpBoostObj/LevelUpEffect",
                   "changeField": "Dev/ChangeField", "changeMission": "Dev/ChangeMission", "luckBox": "Dev/LuckBox"})
    comp = {"type": "MainPanel", "show_type": "None", "out_type": "Move", "hasBackPressEvent": True,
            "backKeyOpens": "ExitPanel", "show_time": 1}
    comp.update({k: "content/" + v for k, v in fields.items()})
    return panel("MainPanel",
                 "The home panel: the start control and its finger invitation, the two upgrade tracks and the bar "
                 "of buttons to the garage, missions, shop and settings. The three grey buttons at the left are "
                 "development tools, shown only in debug builds and --dev runs.",
                 [comp], [content])


def generate(out):
    write_panel(out, home_panel())


if __name__ == "__main__":
    generate(output_folder(__doc__))
