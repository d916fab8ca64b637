#!/usr/bin/env python3
"""Writes the garage panel (assets/ui/CaragePanel.json): an endless carousel of every vehicle
(cards cloned from the hidden Item, named by vehicle id), the turning 3D models over it, the
position bar and the one action for the centred vehicle. Change the layout here and run
python3 tools/content/garage_panel.py [--out DIR]; the JSON file is what the game reads."""
from content_io import output_folder
from ui_kit import (WHITE, button, caption, fill_caption, icon, image, marker, node, panel, raw_image, rect, stretch,
                    text, write_panel)

ORANGE_INK = [0.45, 0.2, 0, 0.8]
# The two rows of actions: the main one (buy, select) and the video one below it.
HIGH_Y, LOW_Y = -520, -730
HIGH_SIZE, LOW_SIZE = (560, 170), (460, 140)


def backdrop():
    return [
        node("Backdrop", [stretch(), image("white", [0.07, 0.1, 0.22, 1], raycast=True)]),
        node("Sky", [rect((0, -400), (0, 1100), (0, 1), (1, 1), pivot=(0.5, 1)),
                     image("soft_circle", [0.25, 0.45, 0.85, 0.45], raycast=False)]),
        node("Floor", [rect((0, 0), (0, 760), (0, 0), (1, 0), pivot=(0.5, 0)),
                       image("white", [0.05, 0.07, 0.16, 0.9], raycast=False)]),
        node("TitleBar", [rect((0, 650), (700, 120)), image("button_orange", sliced=True, raycast=False)], [
            fill_caption("Title", "GARAGE", 76, WHITE, 4, ORANGE_INK)]),
    ]


def vehicle_card():
    """The carousel's card of one vehicle; the game clones it per vehicle and fills in the name."""
    def disc(name, y, size, color):
        return node(name, [rect((0, y), size), image("circle", color, raycast=False)])

    return node("Item", [rect((0, 0), (380, 560)), image("panel_dark", [1, 1, 1, 0.92], sliced=True, raycast=False)], [
        node("Glow", [rect((0, 40), (360, 360)), image("soft_circle", [0.45, 0.75, 1, 0.55], raycast=False)]),
        disc("Podium", -40, (330, 110), [0.2, 0.3, 0.5, 1]),
        disc("PodiumTop", -30, (300, 86), [0.36, 0.5, 0.78, 1]),
        caption("Name", "", (0, -200), (350, 80), 46, WHITE, 3, [0, 0, 0.15, 0.8], fit_min=24),
        icon("Lock", "lock", (140, 240), (70, 70)),
        icon("Owned", "check", (140, 240), (70, 70)),
    ], active=False)


def carousel():
    return [
        # A see-through catcher of the swipes over the cards.
        node("Carousel", [rect((0, 160), (1080, 720)), image("white", [1, 1, 1, 0], raycast=True),
                          {"type": "UIDragComp", "contant": "content/Carousel/Contant",
                           "center": "content/Carousel/Center", "isLoop": True}], [
            marker("Center", (0, 0)),
            node("Contant", [rect((0, 0), (10, 10))], [vehicle_card()]),
        ]),
        node("Models", [rect((0, 250), (1080, 520)), raw_image(raycast=False),
                        {"type": "Model3DObj", "isDynamic": True, "specialCarCount": 0, "follow": "content/Carousel",
                         "turnSpeed": 40}]),
        node("Process", [rect((-60, -300), (560, 28)), image("bar_back", [0.03, 0.05, 0.12, 0.9], sliced=True, raycast=False),
                         {"type": "Scrollbar", "handleRect": "content/Process/Sliding/Handle", "size": 0.16}], [
            node("Sliding", [stretch()], [
                node("Handle", [stretch(), image("bar_fill", "#FFCC2E", sliced=True, raycast=False)])]),
            node("Text", [rect((370, 0), (160, 70)), text("1/1", 48, WHITE, 3)]),
        ]),
    ]


def action(name, sprite, y, size, children, pressable=True):
    comps = [rect((0, y), size), image(sprite, sliced=True, raycast=pressable)]
    if pressable:
        comps.append(button(transition=None))
    return node(name, comps, children, active=False)


def price(name, sprite):
    """Buy or too dear: the currency's icon and the price."""
    return action(name, sprite, HIGH_Y, HIGH_SIZE, [
        node("Icon", [rect((-165, 6), (100, 100)), image("coin", raycast=False)]),
        caption("Count", "0", (45, 6), (300, 110), 70, WHITE, 4, [0, 0, 0, 0.35])])


def video_action(name, sprite, label_name, label, label_color=WHITE, outline_color=None, outline=4, icon_color=None,
                 pressable=True):
    """Try the vehicle for a video, or watch the videos that unlock it (and how many are left)."""
    return action(name, sprite, LOW_Y, LOW_SIZE, [
        node("Icon", [rect((-140, 4), (96, 96)), image("video", icon_color, raycast=False)]),
        caption(label_name, label, (50, 4), (260, 100), 62, label_color, outline, outline_color)], pressable)


def actions():
    return [
        price("BuyBtn", "button_green"),
        price("CannotBuy", "button_grey"),
        action("SelectBtn", "button_orange", HIGH_Y, HIGH_SIZE, [
            fill_caption("Label", "SELECT", 72, WHITE, 4, ORANGE_INK)]),
        video_action("ADtry", "button_purple", "Label", "TRY", outline_color=[0.2, 0, 0.4, 0.8]),
        video_action("ADwatch", "button_blue", "Count", "0/0", outline_color=[0, 0.1, 0.35, 0.8]),
        video_action("CannotWatch", "button_grey", "Count", "0/0", "#E8EBF0", outline=3, icon_color=[1, 1, 1, 0.5],
                     pressable=False),
        # Where the actions of the two rows stand, for the code that moves one row up.
        marker("High", (0, HIGH_Y)),
        marker("Low", (0, LOW_Y)),
    ]


def unlock_effect():
    return node("UnlockEffect", [rect((0, 250), (900, 900)), image("soft_circle", [1, 0.85, 0.3, 0.8], raycast=False),
                                 {"type": "RotateSelf", "speed": 90, "axis": [0, 0, 1]},
                                 {"type": "UIJumpOutComp", "time": 0.4}], [
        node("Star", [rect((0, 0), (260, 260)), image("star", raycast=False)])], active=False)


def garage_panel():
    content = node("content", [stretch()], backdrop() + carousel() + actions() + [
        unlock_effect(),
        node("close", [rect((90, -230), (120, 120), (0, 1)), image("close", raycast=True), button(transition=None)]),
    ])
    comp = {"type": "CaragePanel", "show_type": "Move", "out_type": "Move", "show_time": 0.45}
    fields = {"carContant": "Carousel", "modelObjs": "Models", "buyBtn": "BuyBtn", "currency": "BuyBtn/Count",
              "icon": "BuyBtn/Icon", "CannotBuy": "CannotBuy", "CannotBuyCurreny": "CannotBuy/Count",
              "CannnotBuyIcon": "CannotBuy/Icon", "SelectBtn": "SelectBtn", "ADtry": "ADtry", "ADwatch": "ADwatch",
              "watchCount": "ADwatch/Count", "cannotWatch": "CannotWatch", "cannotWatchText": "CannotWatch/Count"}
    comp.update({k: "content/" + v for k, v in fields.items()})
    # The price's currency icons by sprite name.
    comp.update({"coinIcon": "coin", "diamonIcon": "diamond", "coinGray": "coin_gray", "diamonGray": "diamond_gray"})
    fields = {"high": "High", "low": "Low", "processBar": "Process", "processText": "Process/Text",
              "unlockEffect": "UnlockEffect", "itemTemplate": "Carousel/Contant/Item"}
    comp.update({k: "content/" + v for k, v in fields.items()})
    return panel("CaragePanel",
                 "The garage: an endless carousel of every vehicle (items cloned from the hidden Item, named by "
                 "vehicle id), the turning 3D models over it, the position bar and the one action for the centred "
                 "vehicle.",
                 [comp], [content])


def generate(out):
    write_panel(out, garage_panel())


if __name__ == "__main__":
    generate(output_folder(__doc__))
