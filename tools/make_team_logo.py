#!/usr/bin/env python3
"""Draws the team's built-in logo and writes it as XPM data for the coach.

The logo is 184 x 32 pixels with 31 colours, one character per pixel: a
football resting on a striped pitch under an evening sky, beside the name
QUENDA in shaded gold letters.

    tools/make_team_logo.py > tolmo/common/team_logo.cpp
    tools/make_team_logo.py --png logo.png   # a 4x preview
"""

import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 184, 32

SKY = ["#0B1533", "#0E1B3E", "#112149", "#142854", "#182F5F", "#1C376A",
       "#213F75", "#264880", "#2C528B", "#325C96", "#3967A1", "#4173AC"]
GRASS = ["#2E7D32", "#38903D"]
LINE = "#DDEEDD"
BALL = {"white": "#FFFFFF", "light": "#D4D4D4", "mid": "#A3A3A3",
        "rim": "#454545", "patch": "#121212", "shadow": "#1D4E21"}
GOLD = ["#FFF1A8", "#FFE27A", "#FFD24D", "#FBC02D", "#F5A623", "#EB8F12",
        "#DB7808", "#C46204"]
TEXT_SHADOW = "#070D22"
TEXT_EDGE = "#FFFBE8"

# Pixel characters: sky a-l, pitch m-o, ball p-u, letters A-H, S and T.
PALETTE = []
PALETTE += [(chr(ord("a") + i), c) for i, c in enumerate(SKY)]
PALETTE += [("m", GRASS[0]), ("n", GRASS[1]), ("o", LINE)]
PALETTE += [("p", BALL["white"]), ("q", BALL["light"]), ("r", BALL["mid"]),
            ("s", BALL["rim"]), ("t", BALL["patch"]), ("u", BALL["shadow"])]
PALETTE += [(chr(ord("A") + i), c) for i, c in enumerate(GOLD)]
PALETTE += [("S", TEXT_SHADOW), ("T", TEXT_EDGE)]

# A 5 x 7 font of the six letters needed.
GLYPHS = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
}
SCALE = 4
TEXT_LEFT, TEXT_TOP, LETTER_GAP = 38, 1, 4
PITCH_TOP, LINE_ROW = 24, 25


def background(x, y):
    if y < PITCH_TOP:
        return chr(ord("a") + y // 2)
    if y == LINE_ROW:
        return "o"
    return "m" if (x // 8) % 2 == 0 else "n"


def letter_mask():
    mask = set()
    for i, ch in enumerate("QUENDA"):
        left = TEXT_LEFT + i * (5 * SCALE + LETTER_GAP)
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, cell in enumerate(row):
                if cell != "#":
                    continue
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        mask.add((left + gx * SCALE + dx, TEXT_TOP + gy * SCALE + dy))
    return mask


def patch_centres():
    """The visible pentagon centres of a ball tilted towards the viewer."""
    tilt = math.radians(18)
    theta = math.atan(2.0)
    points = [(0.0, 0.0, 1.0)]
    for k in range(5):
        phi = math.radians(72 * k + 10)
        points.append((math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi),
                       math.cos(theta)))
    rotated = []
    for x, y, z in points:
        rotated.append((x, y * math.cos(tilt) - z * math.sin(tilt), y * math.sin(tilt) + z * math.cos(tilt)))
    return rotated


def draw():
    img = [[background(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]

    # The ball's shadow on the pitch, then the ball.
    for y in range(PITCH_TOP, HEIGHT):
        for x in range(WIDTH):
            if ((x - 19.5) / 12.0) ** 2 + ((y - 29.0) / 2.2) ** 2 <= 1.0:
                img[y][x] = "u"
    cx, cy, radius = 17.0, 15.5, 13.0
    light = (-0.5, -0.6, 0.62)
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)
    patches = patch_centres()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            dx, dy = (x + 0.5 - cx) / radius, (y + 0.5 - cy) / radius
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                continue
            if d2 > 0.86:
                img[y][x] = "s"
                continue
            n = (dx, dy, math.sqrt(1.0 - d2))
            if any(n[0] * p[0] + n[1] * p[1] + n[2] * p[2] > math.cos(math.radians(19)) for p in patches):
                img[y][x] = "t"
                continue
            shade = sum(a * b for a, b in zip(n, light))
            img[y][x] = "p" if shade > 0.55 else "q" if shade > 0.2 else "r"

    # The name: a drop shadow, the letters shaded from top to bottom, and a
    # light edge where a stroke begins.
    mask = letter_mask()
    for x, y in mask:
        sx, sy = x + 2, y + 2
        if (sx, sy) not in mask and sx < WIDTH and sy < HEIGHT:
            img[sy][sx] = "S"
    for x, y in mask:
        shade = (y - TEXT_TOP) * len(GOLD) // (7 * SCALE)
        img[y][x] = chr(ord("A") + shade)
        if (x - 1, y) not in mask and (x, y - 1) not in mask:
            img[y][x] = "T"
    return ["".join(row) for row in img]


def write_cpp(rows, out):
    out.write("// The team's built-in logo: a football on a striped pitch under an evening\n"
              "// sky, beside the name QUENDA in shaded gold letters. Drawn by\n"
              "// tools/make_team_logo.py, which writes this file.\n"
              "#include \"tolmo/common/team_logo.h\"\n\n"
              "namespace tolmo {\n\n"
              "const char* const team_logo_xpm[TEAM_LOGO_XPM_SIZE] = {\n")
    out.write('    "%d %d %d 1",\n' % (WIDTH, HEIGHT, len(PALETTE)))
    for ch, colour in PALETTE:
        out.write('    "%s c %s",\n' % (ch, colour))
    for i, row in enumerate(rows):
        out.write('    "%s"%s\n' % (row, "," if i + 1 < len(rows) else ""))
    out.write("};\n\n}  // namespace tolmo\n")


def write_png(rows, path, scale=4):
    colours = {ch: bytes(int(c[i:i + 2], 16) for i in (1, 3, 5)) for ch, c in PALETTE}
    raw = b""
    for row in rows:
        line = b"".join(colours[ch] * scale for ch in row)
        raw += (b"\0" + line) * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH * scale, HEIGHT * scale, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def main():
    rows = draw()
    assert len(PALETTE) == 31 and len({ch for ch, _ in PALETTE}) == 31
    assert {ch for row in rows for ch in row} == {ch for ch, _ in PALETTE}
    if len(sys.argv) == 3 and sys.argv[1] == "--png":
        write_png(rows, sys.argv[2])
    else:
        write_cpp(rows, sys.stdout)


if __name__ == "__main__":
    main()
