"""Building blocks of the panel layouts written by home_panel.py, result_panel.py and
garage_panel.py: nodes, rect transforms, images, texts and buttons. Each helper writes only the
fields it is given, so a layout says every value that differs from the engine's defaults and
nothing else. Positions and sizes are canvas units of the 1080 x 1920 portrait reference."""
from content_io import write

WHITE = "#FFFFFF"
# The dark outline most captions carry.
INK_OUTLINE = [0.1, 0.06, 0.02, 0.85]
# A pressed button darkens to this tint.
PRESSED = [0.72, 0.72, 0.72, 1]


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def rect(pos, size, anchor=(0.5, 0.5), anchor_max=None, pivot=None):
    """A rect of a fixed size at pos from its anchor (anchor_max for one stretched along an axis)."""
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=(0, 0), offset=None):
    """A rect over its whole parent, narrower by inset and moved by offset."""
    r = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": list(inset)}
    if offset is not None:
        r["anchoredPosition"] = list(offset)
    return r


def image(sprite, color=None, sliced=False, raycast=None):
    """raycast: None leaves the engine's default, True or False sets it."""
    c = {"type": "Image", "sprite": sprite}
    if sliced:
        c["imageType"] = "Sliced"
    if color is not None:
        c["color"] = color
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def raw_image(raycast=None):
    c = {"type": "RawImage"}
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def text(s, size, color=WHITE, outline=None, outline_color=None, fit_min=None):
    """fit_min: the smallest font size a best-fit text may shrink to."""
    c = {"type": "Text", "text": s, "fontSize": size, "color": color}
    if outline is not None:
        c["outlineWidth"] = outline
    if outline_color is not None:
        c["outlineColor"] = outline_color
    if fit_min is not None:
        c["bestFit"] = True
        c["minSize"] = fit_min
    return c


def button(transition="ColorTint", pressed=None, on_click=None):
    """transition None leaves the engine's default; on_click names a method of the panel."""
    c = {"type": "Button"}
    if transition:
        c["transition"] = transition
    if pressed:
        c["pressedColor"] = pressed
    if on_click:
        c["onClick"] = [{"target": ".", "method": on_click}]
    return c


def icon(name, sprite, pos, size, anchor=(0.5, 0.5), color=None):
    """A picture that lets presses through to what lies under it."""
    return node(name, [rect(pos, size, anchor), image(sprite, color, raycast=False)])


def caption(name, s, pos, size, font, color=WHITE, outline=None, outline_color=None, fit_min=None,
            anchor=(0.5, 0.5)):
    return node(name, [rect(pos, size, anchor), text(s, font, color, outline, outline_color, fit_min)])


def fill_caption(name, s, font, color=WHITE, outline=None, outline_color=None, inset=(0, 0), offset=None):
    """A text over the whole of its parent (a button's label)."""
    return node(name, [stretch(inset, offset), text(s, font, color, outline, outline_color)])


def marker(name, pos, size=(10, 10)):
    """An empty rect that code places things at."""
    return node(name, [rect(pos, size)])


def panel(name, comment, components, children):
    """A panel's root: stretched over the canvas, hidden until opened, its content under content."""
    return {"name": name, "comment": comment, "active": False, "components": [stretch()] + components,
            "children": children}


def write_panel(out, tree):
    write(out, "ui/%s.json" % tree["name"], tree)
