#!/usr/bin/env python3
"""Draws the gizmo's six 16x16 icons and writes them as raw RGB files.

    scripts/make_icons.py [OUTDIR]      (default: assets/icons next to this script)

Every icon shares one frame: a 1-pixel dark border and a 14x14 face with a
vertical grey gradient, one grey level per row. The glyphs are drawn in the
orientation the pixels are stored in (top row first); the gizmo decides how
each one is mapped onto its quad.

Standard library only, so the art can be rebuilt anywhere python3 exists.
"""
import os
import sys

SIZE = 16
BORDER = (0x50, 0x50, 0x50)
BLACK = (0x00, 0x00, 0x00)
GROOVE_LIGHT = (0xD0, 0xD0, 0xD0)
GROOVE_DARK = (0x86, 0x86, 0x86)

# Grey level of face rows 1..14, top to bottom.
GRADIENT = [0xBB, 0xB8, 0xB5, 0xB2, 0xAF, 0xAC, 0xA9, 0xA5, 0xA3, 0xA0, 0x9D, 0x9A, 0x97, 0x93]
# The graph-editor button is one level lighter throughout: 0xBC at the top, 0x94 at the bottom.
GRADIENT_LIGHT = [level + 1 for level in GRADIENT]
# The knob's gradient starts one row earlier: 0xBF, then the common levels down to 0x97.
GRADIENT_EARLY = [0xBF] + GRADIENT[:-1]


def framed(gradient):
    """A 16x16 grid of RGB tuples: border plus graded face."""
    assert len(gradient) == SIZE - 2
    grid = [[BORDER] * SIZE for _ in range(SIZE)]
    for row in range(1, SIZE - 1):
        level = gradient[row - 1]
        for col in range(1, SIZE - 1):
            grid[row][col] = (level, level, level)
    return grid


def fill(grid, rows, cols, colour=BLACK):
    for r in rows:
        for c in cols:
            grid[r][c] = colour


def move_cross():
    g = framed(GRADIENT)
    # Arrowheads widening away from their tips, around a 2x2 centre dot.
    for step, (near, far) in enumerate([(2, 13), (3, 12), (4, 11)]):
        span = range(7 - step, 9 + step)
        fill(g, [near], span)  # up
        fill(g, [far], span)  # down
        fill(g, span, [near])  # left
        fill(g, span, [far])  # right
    fill(g, range(7, 9), range(7, 9))
    return g


def resize_triangles():
    g = framed(GRADIENT)
    # Bases at columns 6 and 9 span rows 4..11; each column outward loses a
    # row at both ends, down to the apexes at columns 3 and 12 (rows 7..8).
    for step in range(4):
        rows = range(4 + step, 12 - step)
        fill(g, rows, [6 - step])
        fill(g, rows, [9 + step])
    return g


def triangle_down():
    g = framed(GRADIENT)
    # 10 pixels wide at row 6, one pixel less a side per row, 2 wide at row 10.
    for step in range(5):
        fill(g, [6 + step], range(3 + step, 13 - step))
    return g


def triangle_right():
    g = framed(GRADIENT)
    # Base at column 6 spanning rows 3..12, apex at column 10 (rows 7..8).
    for step in range(5):
        fill(g, range(3 + step, 13 - step), [6 + step])
    return g


def letter_e():
    g = framed(GRADIENT_LIGHT)
    fill(g, range(3, 12), range(5, 7))  # stem, two pixels wide
    for bar in (3, 11):
        fill(g, [bar], range(5, 10))
    fill(g, [7], range(5, 9))  # the middle bar is a little shorter
    return g


def knob_groove():
    g = framed(GRADIENT_EARLY)
    fill(g, range(3, 13), range(6, 8), GROOVE_LIGHT)
    fill(g, range(3, 13), range(8, 10), GROOVE_DARK)
    return g


ICONS = [move_cross, resize_triangles, triangle_down, triangle_right, letter_e, knob_groove]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "icons")
    os.makedirs(outdir, exist_ok=True)
    for number, draw in enumerate(ICONS):
        grid = draw()
        data = bytes(component for row in grid for pixel in row for component in pixel)
        assert len(data) == SIZE * SIZE * 3
        path = os.path.join(outdir, "icon%d.rgb" % number)
        with open(path, "wb") as f:
            f.write(data)
        print(path)


if __name__ == "__main__":
    main()
