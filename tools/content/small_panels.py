#!/usr/bin/env python3
"""Writes the layouts of the small panels (missions, lucky box award, settings, data wipe,
consent, quit, debug) as UI templates under assets/ui. Run it after changing a layout here
(python3 tools/content/small_panels.py [--out DIR]); the JSON files are what the game reads."""
from content_io import output_folder, write as write_json
from ui_kit import node, rect

WHITE = "#FFFFFF"
INK = "#24324F"
SOFT_INK = "#5B6B8C"
GOLD = "#FFE27A"
OUTLINE = [0.1, 0.12, 0.3, 0.85]


# --- node helpers ---------------------------------------------------------------------------
# Rects and nodes are the kit's (ui_kit.py); these panels' texts are bold and centred, and their
# images let presses through, unless told otherwise.

def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-inset, -inset]}


def image(sprite=None, color=None, sliced=False, raycast=False, **extra):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if color is not None:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(s, size=48, color=WHITE, align="MiddleCenter", outline=3, outline_color=None, bold=True, **extra):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if bold:
        c["fontStyle"] = "Bold"
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = outline_color or OUTLINE
    c.update(extra)
    return c


def label(name, s, pos=(0, 0), size=(400, 80), **kw):
    return node(name, [rect(pos, size), text(s, **kw)])


def button(name, sprite, pos, size, caption=None, caption_size=52, children=None, icon=None, active=True,
           caption_pos=(0, 4)):
    kids = []
    if icon:
        kids.append(node("Icon", [rect((-size[0] / 2 + 70, 2), (84, 84)), image(icon)]))
        caption_pos = (caption_pos[0] + 40, caption_pos[1])
    if caption is not None:
        kids.append(node("Text", [rect(caption_pos, (size[0] - 40, size[1])), text(caption, caption_size)]))
    kids += children or []
    return node(name, [rect(pos, size), image(sprite, sliced=True, raycast=True), {"type": "Button"}], kids,
                active)


def shade(alpha=0.62):
    return node("Shade", [stretch(), image(color=[0.02, 0.04, 0.12, alpha], raycast=True)])


def dialog(size, title, title_sprite="button_orange", pos=(0, 0)):
    """A white rounded board with a ribbon title; returns (node, children list to fill)."""
    kids = [
        node("Inner", [stretch(60), image("panel_dark", [1, 1, 1, 0.08], sliced=True)]),
    ]
    board = node("Board", [rect(pos, size), image("panel", sliced=True, raycast=True)], kids)
    ribbon = node("Title", [rect((pos[0], pos[1] + size[1] / 2), (min(size[0] - 120, 760), 140)),
                            image(title_sprite, sliced=True)],
                  [node("Label", [rect((0, 4), (700, 130)), text(title, 64, outline=4)])])
    return board, ribbon


def close_button(board_size, board_pos=(0, 0), name="close"):
    x = board_pos[0] + board_size[0] / 2 - 36
    y = board_pos[1] + board_size[1] / 2 - 36
    return node(name, [rect((x, y), (120, 120)), image("close", raycast=True), {"type": "Button"}])


def panel(name, comp, children, show="Move"):
    comp = dict(comp)
    comp.setdefault("show_type", show)
    comp.setdefault("out_type", show)
    comp.setdefault("show_time", 0.4)
    return {"name": name, "active": False, "components": [stretch(), comp],
            "children": [node("content", [stretch()], children)]}


OUT = None  # the assets folder being written, set by generate()


def write(name, tree, comment):
    tree = dict(tree)
    tree = {"name": tree["name"], "comment": comment, **{k: v for k, v in tree.items() if k != "name"}}
    write_json(OUT, "ui/%s.json" % name, tree)


# --- mission panel --------------------------------------------------------------------------

ROW_W, ROW_H, ROW_GAP = 880, 236, 20


def mission_row(i):
    y = (1 - i) * (ROW_H + ROW_GAP)
    reward = node("Reward", [rect((300, 0), (230, 90))], [
        node("Icon", [rect((-62, 0), (86, 86)), image("coin")]),
        node("Amount", [rect((54, 2), (140, 80)), text("0", 52, GOLD, "MiddleLeft", outline_color=[0.3, 0.15, 0, 0.9])]),
    ])
    row = node("Row%d" % (i + 1), [
        rect((0, y), (ROW_W, ROW_H)),
        {"type": "MissionContant", "clearBg": "button_green", "undoneBg": "button_blue",
         "diamonIcon": "diamond", "coinIcon": "coin"}], [
        node("Bg", [stretch(), image("button_blue", sliced=True)]),
        node("Info", [rect((-140, 52), (540, 96)),
                      text("Do 5 jumps.", 46, WHITE, "MiddleLeft", bestFit=True, minSize=30)]),
        node("Bar", [rect((-150, -52), (540, 58)), image("bar_back", [0.05, 0.08, 0.22, 0.55], sliced=True)], [
            node("Fill", [stretch(10), image("bar_fill", GOLD, sliced=False, imageType="Filled",
                                             fillMethod="Horizontal", fillAmount=0.4)]),
            node("Count", [stretch(), text("0/5", 40, WHITE)]),
        ]),
        reward,
        node("WithAD", [rect((300, 56), (10, 10))]),
        node("WithoutAD", [rect((300, 0), (10, 10))]),
        node("Finish", [rect((300, -58), (230, 96)), image("button_orange", sliced=True, raycast=True),
                        {"type": "Button"}], [
            node("Icon", [rect((-72, 2), (58, 58)), image("video")]),
            node("Text", [rect((28, 3), (150, 90)), text("FINISH", 36, bestFit=True, minSize=22)]),
        ], active=False),
        node("NoVideo", [rect((300, -58), (230, 96)), image("button_grey", [1, 1, 1, 0.8], sliced=True)], [
            node("Icon", [rect((-75, 2), (70, 70)), image("video", [1, 1, 1, 0.6])]),
            node("Text", [rect((26, 2), (150, 90)), text("NO VIDEO", 30, [1, 1, 1, 0.85], bestFit=True, minSize=20)]),
        ], active=False),
        node("Effect", [rect((300, 0), (240, 240)), image("soft_circle", [1, 0.95, 0.5, 0.55])], active=False),
        node("Done", [rect((300, 0), (150, 150)), image("check")], active=False),
    ])
    comp = row["components"][1]
    # Paths inside a template start at its root.
    at = "content/Rows/Row%d/" % (i + 1)
    comp.update({k: at + v for k, v in {
        "bg": "Bg", "currencyIcon": "Reward/Icon", "processBar": "Bar/Fill", "processText": "Bar/Count",
        "info": "Info", "currency": "Reward/Amount", "reward": "Reward", "clearIcon": "Done",
        "completeEffect": "Effect", "adToFinish": "Finish", "cannotAD": "NoVideo",
        "posWithAD": "WithAD", "posWithoutAD": "WithoutAD"}.items()})
    return row


def mission_panel():
    size, pos = (960, 1320), (0, -40)
    board, ribbon = dialog(size, "DAILY MISSIONS", "button_purple", pos)
    rows = node("Rows", [rect((0, 0), (ROW_W, 3 * ROW_H + 2 * ROW_GAP))], [mission_row(i) for i in range(3)])
    timer = node("Timer", [rect((0, pos[1] + size[1] / 2 - 150), (640, 76)),
                           image("button_blue", [0.45, 0.5, 0.85, 1], sliced=True)], [
        node("Label", [rect((-110, 2), (380, 70)), text("NEW MISSIONS IN", 34, [0.8, 0.88, 1, 1], outline=0)]),
        node("Time", [rect((170, 2), (220, 70)), text("00:00:00", 40, GOLD, outline=2)]),
    ])
    children = [
        shade(),
        board, ribbon, timer, rows,
        # The rows make room for the refresh button by moving up, and stay clear of the timer plate.
        node("RowsWithoutAD", [rect((0, 0), (10, 10))]),
        node("RowsWithAD", [rect((0, 30), (10, 10))]),
        button("Refresh", "button_orange", (0, -420), (640, 110), "NEW MISSIONS", 50, icon="video", active=False),
        button("OK", "button_green", (0, pos[1] - size[1] / 2 + 130), (420, 130), "OK", 64),
        close_button(size, pos, "closeBtn"),
    ]
    comp = {"type": "MissionPanel", "coversRace": True, "contant": ["content/Rows/Row1", "content/Rows/Row2", "content/Rows/Row3"],
            "okBtn": "content/OK", "closeBtn": "content/closeBtn", "ADToRefresh": "content/Refresh",
            "countTime": "content/Timer/Time", "contantParent": "content/Rows",
            "posWithoutAD": "content/RowsWithoutAD", "posWithAD": "content/RowsWithAD"}
    write("MissionPanel", panel("MissionPanel", comp, children),
          "The three daily missions with their progress, a finish-for-a-video button on the first unfinished "
          "one, the time to the next refresh and new missions for a video once all are done.")


# --- lucky box award panel ------------------------------------------------------------------

def lucky_award_panel():
    stars = [node("Star%d" % k, [rect(p, (s, s)), image("star", [1, 1, 1, a])])
             for k, (p, s, a) in enumerate([((-300, 120), 90, 1), ((310, 150), 70, 1), ((-220, -110), 54, 0.9),
                                             ((250, -90), 60, 0.9), ((-380, -10), 40, 0.8), ((400, 20), 46, 0.8),
                                             ((0, 230), 50, 0.9)])]
    box = node("Box", [rect((0, -60), (460, 460)), {"type": "LuckyBoxAni", "openSeconds": 1.1,
                                                    "box": "content/Box/Body", "lid": "content/Box/Lid",
                                                    "glow": "content/Box/Glow"}], [
        node("Glow", [rect((0, 160), (760, 760)), image("soft_circle", [1, 0.86, 0.35, 0.85])], active=False),
        node("Body", [rect((0, -60), (360, 280))], [
            node("Base", [stretch(), image("button_purple", sliced=True)]),
            node("Ribbon", [rect((0, 0), (76, 280)), image("white", "#FFCC2E")]),
            node("Mark", [rect((0, -6), (150, 150)), image("star")]),
        ]),
        node("Lid", [rect((0, 100), (420, 110))], [
            node("Base", [stretch(), image("button_purple", [0.92, 0.85, 1, 1], sliced=True)]),
            node("Ribbon", [rect((0, 0), (84, 110)), image("white", "#FFD84A")]),
            node("Bow", [rect((0, 80), (150, 110)), image("gift", [1, 1, 1, 0])]),
        ]),
    ])
    tap = node("TapToOpen", [stretch(), image(color=[0, 0, 0, 0], raycast=True), {"type": "Button",
                                                                                 "transition": "None"}], [
        node("Hint", [rect((0, -460), (800, 110)), text("TAP TO OPEN!", 72, WHITE, outline=5)]),
        node("Hand", [rect((170, -250), (150, 150)), image("hand")]),
    ])
    coin_badge = node("Multiple", [rect((250, 62), (130, 96)), image("button_red", sliced=True)], [
        node("Text", [stretch(), text("x3", 48, WHITE, outline=3)])])
    open_panel = node("Open", [stretch()], [
        node("Stars", [rect((0, 380), (900, 500))], stars),
        node("Title", [rect((0, 700), (780, 160)), image("button_orange", sliced=True)], [
            node("Label", [rect((0, 6), (740, 150)), text("LUCKY BOX!", 84, WHITE, outline=5)])]),
        node("Reward", [rect((0, 380), (600, 220))], [
            node("Icon", [rect((-120, 0), (200, 200)), image("coin")]),
            node("Count", [rect((110, 0), (320, 160)), text("150", 110, GOLD, "MiddleLeft", outline=6,
                                                             outline_color=[0.35, 0.15, 0, 0.9])]),
        ]),
        button("Multiply", "button_green", (0, -470), (600, 160), "CLAIM", 66, icon="video",
               children=[coin_badge], active=False),
        button("MoreDiamonds", "button_blue", (0, -470), (600, 160), "CLAIM +10", 60, icon="video", active=False),
        button("Collect", "button_yellow", (0, -680), (420, 120), "COLLECT", 52, active=False),
    ], active=False)
    aura = node("Aura", [rect((0, -40), (900, 900)), image("soft_circle", [0.55, 0.4, 1, 0.35])])
    children = [shade(0.78), aura, box, open_panel, tap]
    comp = {"type": "LuckyAwardPanel", "coversRace": True, "diamonIcon": "diamond", "coinIcon": "coin",
            "waitToTap": "content/TapToOpen", "openPanel": "content/Open",
            "adToDiamon": "content/Open/MoreDiamonds", "adToMultiple": "content/Open/Multiply",
            "collect": "content/Open/Collect", "rewardText": "content/Open/Reward/Count",
            "rewardIcon": "content/Open/Reward/Icon", "rewardContant": "content/Open/Reward",
            "aniComp": "content/Box", "title": "content/Open/Title", "starEffect": "content/Open/Stars"}
    write("LuckyAwardPanel", panel("LuckyAwardPanel", comp, children, show="None"),
          "The lucky box after a race: the closed box waits for a tap, opens, shows its coins or diamonds and "
          "offers more for a video before the plain collect.")


# --- settings -------------------------------------------------------------------------------

def switch():
    knob = lambda x: node("Knob", [rect((x, 2), (70, 70)), image("circle", WHITE)])
    return [
        node("On", [stretch(), image("button_green", sliced=True)],
             [knob(52), node("Text", [rect((-34, 3), (90, 60)), text("ON", 38, WHITE, outline=2)])]),
        node("Off", [stretch(), image("button_grey", sliced=True)],
             [knob(-52), node("Text", [rect((34, 3), (90, 60)), text("OFF", 38, WHITE, outline=2)])],
             active=False),
    ]


def setting_row(name, y, glyph, colour, caption, sub=None, right=None):
    # A glyph of the font, or a sprite of the set when it is given as "sprite:name".
    if glyph.startswith("sprite:"):
        mark = node("Icon", [rect((4, 0), (78, 78)), image(glyph[len("sprite:"):])])
    else:
        mark = node("Glyph", [rect((0, 2), (104, 104)), text(glyph, 60 if len(glyph) == 1 else 44, WHITE,
                                                             outline=0)])
    kids = [
        node("Badge", [rect((-340, 0), (104, 104)), image("circle", colour)], [mark]),
        node("Label", [rect((-60, 14 if sub else 0), (440, 70)), text(caption, 46, INK, "MiddleLeft", outline=0)]),
    ]
    if sub:
        kids.append(node("Sub", [rect((-60, -34), (440, 44)), text(sub, 30, SOFT_INK, "MiddleLeft", outline=0,
                                                                     bold=False)]))
    kids += right or []
    return node(name, [rect((0, y), (820, 140)), image("button_white", sliced=True)], kids)


def toggle_row(name, y, glyph, colour, caption, btn, sub=None):
    sw = node(btn, [rect((300, 0), (180, 86)), image(color=[0, 0, 0, 0], raycast=True), {"type": "Button"}],
              switch())
    return setting_row(name, y, glyph, colour, caption, sub, [sw])


def setting_panel():
    size, pos = (960, 1400), (0, -40)
    board, ribbon = dialog(size, "SETTINGS", "button_blue", pos)
    top = pos[1] + size[1] / 2 - 190
    step = 158
    sens_right = [
        button("Down", "button_orange", (140, 0), (86, 86), "-", 64, caption_pos=(0, 6)),
        node("Meter", [rect((250, -2), (120, 40)), image("bar_back", [0.05, 0.08, 0.22, 0.35], sliced=True)], [
            node("Fill", [stretch(8), image("bar_fill", "#2F8EEB", imageType="Filled", fillMethod="Horizontal",
                                            fillAmount=0.5)])]),
        node("Value", [rect((250, 38), (140, 40)), text("100%", 30, INK, outline=0)]),
        button("Up", "button_orange", (360, 0), (86, 86), "+", 64, caption_pos=(0, 6)),
    ]
    children = [
        shade(),
        board, ribbon,
        toggle_row("Music", top, "\u266B", "#9558E0", "Music & Sound", "Music"),
        toggle_row("Vibration", top - step, "\u224B", "#FF9A1F", "Vibration", "Shake"),
        toggle_row("Ads", top - 2 * step, "AD", "#EE4237", "Personalised ads", "Ad",
                   "Ads chosen for you"),
        toggle_row("HoldFree", top - 3 * step, "sprite:hand", "#4CC23A", "Hold-free driving", "HoldFree",
                   "Tap to drive, tap to coast"),
        setting_row("Steering", top - 4 * step, "\u21C6", "#2F8EEB", "Steering", "Sensitivity", sens_right),
        button("Terms", "button_white", (-210, top - 5 * step - 20), (390, 104), "User Agreement", 36),
        button("Privacy", "button_white", (210, top - 5 * step - 20), (390, 104), "Privacy Policy", 36),
        button("ClearData", "button_red", (0, top - 6 * step - 40), (520, 124), "CLEAR DATA", 52),
        close_button(size, pos),
    ]
    # Captions of the two link buttons read dark on their white plates.
    for c in children:
        if c.get("name") in ("Terms", "Privacy"):
            for k in c["children"]:
                if k["name"] == "Text":
                    k["components"][1].update({"color": "#2F6FD0", "outlineWidth": 0})
    comp = {"type": "SettingPanel",
            "musicBtn": "content/Music/Music", "musicOn": "content/Music/Music/On",
            "musicOff": "content/Music/Music/Off",
            "shakeBtn": "content/Vibration/Shake", "shakeOn": "content/Vibration/Shake/On",
            "shakeOff": "content/Vibration/Shake/Off",
            "AdBtn": "content/Ads/Ad", "adOn": "content/Ads/Ad/On", "adOff": "content/Ads/Ad/Off",
            "holdFreeBtn": "content/HoldFree/HoldFree", "holdFreeOn": "content/HoldFree/HoldFree/On",
            "holdFreeOff": "content/HoldFree/HoldFree/Off",
            "sensitivityDown": "content/Steering/Down", "sensitivityUp": "content/Steering/Up",
            "sensitivityText": "content/Steering/Value", "sensitivityBar": "content/Steering/Meter/Fill",
            "sensitivitySteps": [0.5, 0.75, 1.0, 1.25, 1.5, 2.0],
            "VUABtn": "content/Terms", "PCPBtn": "content/Privacy", "emptyDataBtn": "content/ClearData"}
    write("SettingPanel", panel("SettingPanel", comp, children),
          "Settings: music, vibration, personalised ads, hold-free driving and steering sensitivity; the two "
          "legal pages and the data wipe.")


# --- small dialogs --------------------------------------------------------------------------

def body(s, pos, size, sz=40):
    return node("Body", [rect(pos, size), text(s, sz, INK, outline=0, bold=False, lineSpacing=1.15)])


def clean_data_panel():
    size = (880, 700)
    board, ribbon = dialog(size, "CLEAR DATA?", "button_red")
    children = [
        shade(0.7), board, ribbon,
        node("Warn", [rect((0, 150), (130, 130)), image("circle", "#EE4237")],
             [node("Glyph", [stretch(), text("!", 96, WHITE, outline=0)])]),
        body("All coins, diamonds, cars, missions and settings will be erased. This cannot be undone.",
             (0, -10), (780, 160), 38),
        button("Cancel", "button_blue", (-200, -220), (340, 124), "CANCEL", 50),
        button("Erase", "button_red", (200, -220), (340, 124), "ERASE", 50),
    ]
    comp = {"type": "CleanDataPanel", "closeBtn": "content/Cancel", "OK": "content/Erase"}
    write("CleanDataPanel", panel("CleanDataPanel", comp, children, show="Jump"),
          "Confirmation of the data wipe.")


def gdpr_panel():
    size = (920, 1180)
    board, ribbon = dialog(size, "YOUR PRIVACY", "button_blue")
    link = lambda name, caption, x: node(name, [rect((x, -200), (380, 90)), image(color=[0, 0, 0, 0], raycast=True),
                                               {"type": "Button"}], [
        node("Text", [stretch(), text(caption, 38, "#2F6FD0", outline=0)]),
        node("Line", [rect((0, -30), (300, 4)), image("white", "#2F6FD0")])])
    children = [
        shade(0.8), board, ribbon,
        node("Shield", [rect((0, 330), (170, 170)), image("circle", "#4CC23A")],
             [node("Glyph", [stretch(), text("\u2713", 110, WHITE, outline=0)])]),
        body("We use analytics to improve the game and show ads that may be chosen for you. You can switch "
             "personalised ads off at any time in the settings.\n\nPlease read and accept our terms to play.",
             (0, 40), (820, 330), 36),
        link("UserAgreement", "User Agreement", -200),
        link("PrivacyPolicy", "Privacy Policy", 200),
        button("Agree", "button_green", (0, -400), (560, 150), "ACCEPT & PLAY", 58),
        close_button(size),
    ]
    comp = {"type": "GDPRPanel", "coversRace": True, "agree": "content/Agree", "UaBtn": "content/UserAgreement",
            "PpBtn": "content/PrivacyPolicy"}
    write("GDPRPanel", panel("GDPRPanel", comp, children, show="Jump"),
          "The consent screen of a first launch in a consent region.")


def exit_panel():
    size = (860, 600)
    board, ribbon = dialog(size, "LEAVING?", "button_orange")
    children = [
        shade(0.7), board, ribbon,
        body("Your progress is saved. Come back soon for more flips!", (0, 70), (700, 160), 42),
        button("Stay", "button_green", (-190, -150), (330, 124), "STAY", 54),
        button("Quit", "button_grey", (190, -150), (330, 124), "QUIT", 54),
    ]
    comp = {"type": "ExitPanel", "closeBtn": "content/Stay", "exitBtn": "content/Quit"}
    write("ExitPanel", panel("ExitPanel", comp, children, show="Jump"), "The quit confirmation.")


def legal_panel():
    size = (940, 1500)
    board, ribbon = dialog(size, "USER AGREEMENT", "button_blue")
    children = [
        shade(0.8), board, ribbon,
        node("Body", [rect((0, 30), (800, 1160)),
                      text("", 34, INK, align="UpperLeft", outline=0, bold=False, lineSpacing=1.12,
                           bestFit=True, minSize=20)]),
        button("OK", "button_green", (0, -620), (420, 130), "OK", 56),
        close_button(size),
    ]
    comp = {"type": "LegalPanel", "title": "content/Title/Label", "body": "content/Body",
            "closeBtn": "content/close", "okBtn": "content/OK"}
    write("LegalPanel", panel("LegalPanel", comp, children, show="Jump"),
          "The user agreement or the privacy policy shipped with the game, shown when no web address is set.")


def test_ui_panel():
    children = [
        button("Start", "button_green", (0, -300), (420, 130), "START", 56),
        button("Reset", "button_orange", (0, -480), (420, 130), "RESET", 56, active=False),
        node("GameOver", [rect((0, 200), (900, 160)), text("Game Over", 100, WHITE, outline=6)], active=False),
    ]
    comp = {"type": "TestUIPanel", "startBtn": "content/Start", "resetBtn": "content/Reset",
            "gameOverTitle": "content/GameOver"}
    write("TestUIPanel", panel("TestUIPanel", comp, children, show="None"),
          "A debug screen that nothing opens: start and reset a race by hand.")


def generate(out):
    global OUT
    OUT = out
    mission_panel()
    lucky_award_panel()
    setting_panel()
    clean_data_panel()
    gdpr_panel()
    exit_panel()
    legal_panel()
    test_ui_panel()


if __name__ == "__main__":
    generate(output_folder(__doc__))
