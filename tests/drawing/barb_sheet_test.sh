#!/bin/bash
# nephow-cli symbols: the test sheet is a valid PNG (pngcheck, PIL) and holds the barbs where its layout
# puts them: in the first panel (columns of 44 pixels from x = 60 for 0, 5, ... 200 kt, rows of 50 pixels
# from y = 28 for size 0 north, size 0 south, ... size 3 south; the station 8 pixels above the row's
# bottom, the staff pointing north), northern barbs black with their marks east of the staff, southern ones
# dark blue with their marks west of it, and a calm circle (not a staff) at 0 kt.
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
bad = 0
def check(cond, what):
    global bad
    if not cond:
        print('FAIL:', what)
        bad += 1

check(w == 1900 and 600 <= h <= 3000, f'sheet size {w}x{h}')
BLACK, BLUE, WHITE = (0, 0, 0), (0, 0, 160), (255, 255, 255)

def station(col, row):
    return 60 + col * 44 + 22, 28 + row * 50 + 42

def count(box, colour):
    x0, y0, x1, y1 = box
    return sum(1 for x in range(x0, x1) for y in range(y0, y1) if im.getpixel((x, y)) == colour)

for size in range(4):
    L = 20 if size <= 1 else (size * 20 + 82) // 4
    for south in (0, 1):
        row = 2 * size + south
        colour = BLUE if south else BLACK
        for col in (1, 10, 13, 20, 40):  # 5, 50, 65, 100, 200 kt
            x, y = station(col, row)
            what = f'size {size} {"S" if south else "N"} {col * 5} kt'
            # The staff: L pixels straight up from the station (its outer end belongs to a mark).
            check(all(im.getpixel((x, y - k)) == colour for k in range(L)), f'{what}: staff not drawn')
            check(im.getpixel((x, y + 2)) == WHITE, f'{what}: drawn below the station')
            # Marks only on their own side, within L / 2 + 1 of the staff and above the station.
            east = count((x + 1, y - L - 8, x + L // 2 + 3, y), colour)
            west = count((x - L // 2 - 2, y - L - 8, x, y), colour)
            check((west if south else east) > 0, f'{what}: no marks on the {"west" if south else "east"}')
            check((east if south else west) == 0, f'{what}: marks on the wrong side')
            if col >= 10:
                # A pennant: a solid patch beside the outer end of the staff.
                side = -1 if south else 1
                check(im.getpixel((x + side * 2, y - L + 2)) == colour, f'{what}: pennant not filled')
        # 0 kt: the calm circle, the station itself left white.
        # 0 kt: the calm circle of radius 0.5 + L / 7 (truncated), the station itself left white.
        x, y = station(0, row)
        r = int(0.5 + L / 7)
        check(im.getpixel((x, y)) == WHITE and im.getpixel((x, y - r)) == colour and
              im.getpixel((x - r, y)) == colour and im.getpixel((x, y - L + 1)) == WHITE,
              f'size {size}: calm circle')
print(f'{bad} failures')
sys.exit(1 if bad else 0)
PY
exit $fail
