#!/bin/bash
# nephow-cli symbols: the weather-symbol panel of the test sheet. Both sheets stand side by side, each symbol
# on a 32 x 32 grey square (two pixels for every sheet pixel) in a grid of 44 x 52 pixels, symbol n of a
# sheet in row n / 10, column n % 10 (n - 200 on sheet two). Every square holds its glyph in its code-class
# colour only (cloud symbols in the sheet's black text colour), the glyph pixels come in 2 x 2 blocks, the
# "nothing to report" codes are empty squares and there is no square before the first symbol of a sheet.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools pngcheck
need_python PIL

sheet=$work/sheet.png
"$cli" symbols --out "$sheet" >"$work/out" 2>"$work/err" || die "nephow-cli symbols failed: $(cat "$work/err")"
pngcheck -q "$sheet" >/dev/null || failed "pngcheck rejects the sheet: $(pngcheck "$sheet")"

/usr/bin/python3 - "$sheet" <<'PY' || fail=1
import sys
from PIL import Image

im = Image.open(sys.argv[1]).convert('RGB')
w, h = im.size
px = im.load()
GREY = (128, 128, 128)
BLUE, YELLOW, GREEN, RED, BLACK = (0, 0, 255), (255, 255, 0), (0, 255, 0), (255, 0, 0), (0, 0, 0)
bad = 0
def check(cond, what):
    global bad
    if not cond:
        print('FAIL:', what)
        bad += 1

def colour_of(n):
    if n >= 200:
        k = n - 200
        if k <= 26: return BLUE
        if k <= 39 or 101 <= k <= 103: return YELLOW
        if k <= 89 or 104 <= k <= 108: return GREEN
        return RED
    if n <= 29: return BLUE
    if n <= 49 or n in (103, 104): return YELLOW
    if n <= 90 or 105 <= n <= 108: return GREEN
    if n <= 99 or n == 109: return RED
    return BLACK  # 100..102 black, clouds in the text colour (black)

# The grid origins: the squares' left edges (the left and the right sheet) and their top, from the starts of
# grey runs at least 20 pixels long (a single grey pixel may be a shade of the text's smoothing).
greys = []
for y in range(h):
    run = 0
    for x in range(w):
        run = run + 1 if px[x, y] == GREY else 0
        if run == 20: greys.append((x - 19, y))
check(greys and any(x < 520 for x, _ in greys) and any(x >= 520 for x, _ in greys), 'no grey squares')
if bad == 0:
    top = min(y for _, y in greys)
    left1 = min(x for x, _ in greys if x < 520)
    left2 = min(x for x, _ in greys if x >= 520)
    def box(n):
        k = n - 200 if n >= 200 else n
        return (left2 if n >= 200 else left1) + k % 10 * 44, top + k // 10 * 52
    empty = {100, 110, 120, 130, 300}
    for n in list(range(4, 140)) + list(range(204, 310)):
        x0, y0 = box(n)
        seen = {}
        for y in range(y0, y0 + 32):
            for x in range(x0, x0 + 32):
                c = px[x, y]
                if c != GREY: seen[c] = seen.get(c, 0) + 1
        check(px[x0, y0 - 1] != GREY and px[x0 + 32, y0] != GREY and px[x0 + 31, y0 + 31] in (GREY, colour_of(n)),
              f'{n}: the grey square is not 32 x 32 at its grid place')
        if n in empty:
            check(not seen, f'{n}: should be empty, has {seen}')
        else:
            check(set(seen) == {colour_of(n)}, f'{n}: colours {seen}, expected only {colour_of(n)}')
        blocks = all(px[x, y] == px[x + 1, y] == px[x, y + 1] == px[x + 1, y + 1]
                     for y in range(y0, y0 + 32, 2) for x in range(x0, x0 + 32, 2))
        check(blocks, f'{n}: glyph pixels are not doubled')
    for n in (0, 1, 2, 3, 200, 201, 202, 203):
        x0, y0 = box(n)
        check(px[x0 + 16, y0 + 16] != GREY, f'{n}: a square where no symbol is')
print(f'{bad} failures')
sys.exit(1 if bad else 0)
PY
exit $fail
