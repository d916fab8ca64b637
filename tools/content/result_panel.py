#!/usr/bin/env python3
"""Writes the race result panel (assets/ui/SettlementPanel.json): the title, the place or crash
word, the tip, the race's coins counting up, the drawn extra offer, the collect button and the
promotion card. Change the layout here and run python3 tools/content/result_panel.py [--out DIR];
the JSON file is what the game reads."""
from content_io import output_folder
from ui_kit import (WHITE, button, caption, fill_caption, icon, image, node, panel, raw_image, rect, stretch, text,
                    write_panel)

GOLD = "#FFE27A"
ICE = "#BFF6FF"
SHADOW = [0, 0, 0, 0.55]        # the soft outline of the texts over the shade
WARM = [0.45, 0.25, 0, 0.8]     # the outline of texts on yellow
OFFER_SIZE = (700, 190)         # every extra offer takes the same place


def plate(name, sprite, pos, size, children, active=False):
    """A sliced picture behind texts that lets presses through."""
    return node(name, [rect(pos, size), image(sprite, sliced=True, raycast=False)], children, active)


def press(name, sprite, pos, size, children, active=False):
    """A sliced button."""
    return node(name, [rect(pos, size), image(sprite, sliced=True), button()], children, active)


def star(name, pos, size):
    return icon(name, "star", pos, size)


def video(pos, size):
    return icon("Video", "video", pos, size)


def offer(name, sprite, children, active=False):
    return press(name, sprite, (0, 0), OFFER_SIZE, children, active)


def place():
    return [
        plate("Title", "button_yellow", (0, 630), (760, 170), [
            caption("Text", "RACE RESULT", (0, 6), (720, 140), 76, WHITE, 4, WARM)]),
        node("RankingWithIcon", [rect((40, 440), (620, 200)), text("1st", 170, "#FFD84A", 6, [0.4, 0.2, 0, 0.85])],
             [icon("Crown", "crown", (-250, 10), (150, 150))], active=False),
        node("RankingWithOutIcon", [rect((0, 440), (760, 200)), text("2nd", 160, WHITE, 6, [0.05, 0.1, 0.3, 0.85])],
             active=False),
        # The ribbon under the place.
        plate("CaidDai", "button_red", (0, 320), (820, 70), [
            star("L", (-330, 0), (56, 56)),
            star("R", (330, 0), (56, 56)),
            caption("Text", "WINNER", (0, 2), (500, 60), 44, WHITE, 3, SHADOW)]),
        caption("EndTip", "", (0, 235), (1000, 90), 50, ICE, 3, SHADOW, fit_min=28),
    ]


def reward():
    return [
        node("Reward", [rect((0, 40), (640, 210)), {"type": "CanvasGroup", "alpha": 0},
                        image("panel_dark", sliced=True, raycast=False)], [
            icon("Coin", "coin", (-200, 0), (150, 150)),
            caption("Count", "0", (70, 0), (380, 150), 110, GOLD, 5, [0.3, 0.15, 0, 0.85])]),
        node("StarEffect", [rect((0, 40), (10, 10))], [
            star("S1", (-360, 110), (90, 90)),
            star("S2", (370, 120), (70, 70)),
            star("S3", (-330, -100), (60, 60)),
            star("S4", (345, -90), (80, 80))], active=False),
    ]


def diamond_price():
    # The price's text fits itself into its box.
    count = {"type": "Text", "text": "0", "fontSize": 48, "bestFit": True, "minSize": 30, "color": ICE,
             "outlineWidth": 3, "outlineColor": SHADOW}
    return [icon("Diamond", "diamond", (90, -38), (70, 70)), node("diamonCount", [rect((210, -38), (160, 70)), count])]


def extra_offers():
    """The one extra offer of the race: more coins, diamonds or a car to try, each for a video
    (drawn by exteraRewardWeight), or a diamond car to buy."""
    return node("ExtraReward", [rect((0, -250), (760, 200))], [
        offer("AdToCoin", "button_green", [
            video((-250, 0), (110, 110)),
            caption("Text", "COLLECT", (60, 22), (460, 80), 58, WHITE, 3, SHADOW),
            caption("Multiple", "x3", (60, -42), (300, 80), 64, GOLD, 4, [0.3, 0.15, 0, 0.8])], active=True),
        offer("AdToDiamon", "button_purple", [
            video((-250, 0), (110, 110)),
            caption("Text", "COINS +", (10, 0), (320, 90), 52, WHITE, 3, SHADOW),
            icon("Diamond", "diamond", (190, 0), (90, 90)),
            caption("Count", "+5", (270, 0), (130, 90), 56, ICE, 3, SHADOW)]),
        offer("AdToTryCar", "button_blue", [
            video((-265, 0), (100, 100)),
            node("Icon", [rect((-95, 0), (220, 110)), raw_image(raycast=False)]),
            caption("Try", "TRY", (150, 40), (300, 60), 40, GOLD, 3, SHADOW),
            caption("Text", "", (150, -18), (330, 70), 44, WHITE, 3, SHADOW, fit_min=24)]),
        offer("BuyDiamonCar", "button_orange", [
            node("Icon", [rect((-210, 0), (240, 120)), raw_image(raycast=False)]),
            caption("CarName", "", (130, 35), (380, 70), 44, WHITE, 3, SHADOW, fit_min=24)] + diamond_price()),
    ], active=False)


def promotion_card():
    """The corner card that plays another game's video; the controller shows it when one is ready."""
    card = node("Card", [stretch(), image("panel_dark", sliced=True)], [
        node("Screen", [rect((0, -125), (222, 222), (0.5, 1)), raw_image(), button("None")], active=False),
        node("AdTag", [rect((36, -32), (56, 34), (0, 1)), image("button_yellow", sliced=True, raycast=False)], [
            fill_caption("Text", "AD", 24, "#5A3A00")]),
        caption("Title", "", (0, 37), (236, 48), 30, WHITE, 3, [0.05, 0.08, 0.2, 0.8], anchor=(0.5, 0))],
        active=False)
    at = "content/NativeVideo/"
    return node("NativeVideo", [
        rect((385, -790), (250, 300)),
        {"type": "NativeVideoController", "videoCanvas": at + "Card/Screen", "videoPlayer": "content/NativeVideo",
         "videoButton": at + "Card/Screen", "frame": at + "Card", "title": at + "Card/Title"},
        {"type": "VideoPlayer", "target": at + "Card/Screen"}], [card])


def result_panel():
    content = node("content", [rect((0, 0), (1080, 1920))], place() + reward() + [
        extra_offers(),
        press("Collect", "button_yellow", (0, -560), (520, 150), [
            caption("Text", "COLLECT", (0, 4), (480, 120), 62, WHITE, 3, WARM)]),
        promotion_card(),
    ])
    fields = {"title": "Title", "rewardGroup": "Reward", "reward": "Reward/Count", "rankingWithIcon": "RankingWithIcon",
              "rankingWithOutIcon": "RankingWithOutIcon", "caidDai": "CaidDai", "endTip": "EndTip",
              "starEffect": "StarEffect", "collectBtn": "Collect", "extraRewardBtn": "ExtraReward",
              "adToCoin": "ExtraReward/AdToCoin", "adToDiamon": "ExtraReward/AdToDiamon",
              "adToTryCar": "ExtraReward/AdToTryCar", "buyDiamonCar": "ExtraReward/BuyDiamonCar"}
    comp = {"type": "SettlementPanel", "coversRace": True, "show_type": "None", "out_type": "None",
            "hasBackPressEvent": True}
    comp.update({k: "content/" + v for k, v in fields.items()})
    # How often a race draws more coins, diamonds or a car to try (the last only while one can be
    # tried: a player who owns most cars has few left, so it is drawn as often as the diamonds);
    # the diamond car is offered on its own terms.
    comp["exteraRewardWeight"] = [4, 3, 3]
    comp["nativeVideo"] = "content/NativeVideo"
    comp["buyCarCostIcon"] = "content/ExtraReward/BuyDiamonCar/Diamond"
    return panel("SettlementPanel",
                 "The race result: place or crash word, the tip, the race's coins counting up by the ranking "
                 "reward, the drawn extra offer and the collect button.",
                 [image("white", [0.02, 0.04, 0.12, 0.62]), comp], [content])  # a shade over the race


def generate(out):
    write_panel(out, result_panel())


if __name__ == "__main__":
    generate(output_folder(__doc__))
