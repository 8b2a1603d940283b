#!/bin/bash
# nephow-cli value on files written here with Python (nothing shared with the reader): temperatures of a
# descending table, the KESTR 3.7 um table of a flagged file, albedo with and without the sun-zenith
# normalisation (checked against python3-ephem), no-data pixels and the error forms.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python ephem

/usr/bin/python3 - "$work" <<'PY'
import struct, sys
d = sys.argv[1]
def image(ident, sat, bpp, w, table, lines, flags=0, cut=(0,) * 8, start=(20, 26, 12, 12, 3, 0, 0),
          end=(20, 26, 12, 12, 3, 10, 0)):
    h = len(lines)
    b = bytearray(256)
    struct.pack_into('<i', b, 0, 256)
    b[4:12] = ident.ljust(8, b'\0')
    b[12:20] = sat.ljust(8, b'\0')
    struct.pack_into('<7i', b, 24, *start)
    struct.pack_into('<7i', b, 56, *end)
    struct.pack_into('<i', b, 88, 1)
    struct.pack_into('<iiii', b, 108, w, h, 1 + (4 + w * bpp) // 256, bpp)
    struct.pack_into('<8f', b, 124, *cut)
    struct.pack_into('<iiii', b, 156, len(table), 0, len(table) - 1, flags)
    b[248:252] = b'1.1\0'
    lc = (len(table) * 4 + 263) & ~255
    cal = bytearray(lc)
    struct.pack_into('<i', cal, 0, lc)
    struct.pack_into('<%df' % len(table), cal, 4, *table)
    rec = 256 * (1 + (4 + w * bpp) // 256)
    rows = b''
    for line in lines:
        r = bytearray(rec)
        struct.pack_into('<i', r, 0, rec)
        struct.pack_into('<%d%s' % (w, 'B' if bpp == 1 else 'H'), r, 4, *line)
        rows += r
    return bytes(b) + bytes(cal) + rows
# Infrared, count 0 hottest: stored ascending, counts inverted (level1 + level2 - v).
ir = [320.0 - 0.5 * k for k in range(256)]
open(d + '/ir', 'wb').write(image(b'MTS-IR1', b'KESTR1', 1, 3, ir, [[0, 100, 255], [10, 20, 30]]))
# 3.7 um of a KESTR satellite whose flags word is set: its table is corrected even with "Ctbl" off.
i4 = [200.0 + 0.5 * k for k in range(256)]
open(d + '/i4', 'wb').write(image(b'MTS-IR4', b'KESTR1', 1, 2, i4, [[60, 180]], flags=1))
# Albedo 0.15 over 100..160 E, 40..20 N at 07:30 UTC (the sun high in the west, down in the east).
vs = [0.001 * k for k in range(1024)]
rows = [[150] * 61 for _ in range(11)]
rows[0][3] = 65535
open(d + '/vs', 'wb').write(image(b'MTS-VIS', b'KESTR1', 2, 61, vs, rows, cut=(40, 100, 40, 160, 20, 100, 20, 160),
                                  start=(20, 26, 12, 12, 7, 30, 0), end=(20, 26, 12, 12, 7, 30, 0)))
open(d + '/NEPHOW.INI', 'wb').write(b'[ENT_SETUP]\r\nVadj=ON\r\n[ORB_SETUP]\r\nCpu=2\r\n')
PY

check() { # python condition on the JSON j, wanted exit status, arguments...
    local cond=$1 want=$2
    shift 2
    out=$("$cli" value "$@" --json)
    status=$?
    if [ "$status" != "$want" ]; then echo "FAIL $*: exit $status, wanted $want: $out"; fail=1; return; fi
    if ! printf '%s' "$out" | /usr/bin/python3 -c "
import json, math, struct, sys
j = json.load(sys.stdin)
f32 = lambda v: struct.unpack('<f', struct.pack('<f', v))[0]
def kestr(t):
    if t > 253.15: return 1.0698 * t - 10.959
    if t < 198.15: return 0.8763 * t + 16.331
    d = t - 273.15
    return 273.15 - (0.0004 * d ** 3 + 0.0463 * d * d + 0.1167 * d + 0.3799)
sys.exit(0 if ($cond) else 1)"; then
        echo "FAIL $*: $out"; fail=1
    fi
}
# File count 100 becomes 255 - 100 = 155, whose table value is the file's entry 100: 270 K.
check "j['count']==155 and j['typeName']=='IR' and abs(j['value']-(270-273.15))<1e-4 and j['text']=='  -3.1' and j['unit']=='℃' and j['noData'] is False" 0 "$work/ir" 1 0
check "j['count']==255-30 and abs(j['value']-(320-15-273.15))<1e-4" 0 "$work/ir" 2 1
check "j['count']==180 and abs(j['value']-(f32(kestr(f32(290.0)))-273.15))<1e-3 and j['flags'] & 0x10000" 0 "$work/i4" 1 0
check "j['count']==150 and abs(j['value']-0.15)<1e-6 and j['text']==' 0.150' and j['unit']=='' and not j['flags'] & 0x10000" 0 "$work/vs" 0 0
check "j['noData'] is True and j['count']==65535 and j['value'] is None" 0 "$work/vs" 3 0
check "j['noData'] is True and j['count']==65535" 0 --ini "$work/NEPHOW.INI" "$work/vs" 3 0
check "j['error']==-11" 2 "$work/vs" 61 0
check "j['error']==-11" 2 "$work/vs" 0 -1
check "j['error']==-2 and j['message']=='ファイルが見つかりません'" 2 "$work/none" 0 0

# With "Vadj" the albedo is divided by the cosine of the sun's zenith angle (at least 0.3); night stays.
for pos in "0 0" "30 5" "40 10" "50 3" "60 10"; do
    set -- $pos
    out=$("$cli" value --ini "$work/NEPHOW.INI" "$work/vs" "$1" "$2" --json)
    if ! printf '%s' "$out" | /usr/bin/python3 -c "
import ephem, json, math, sys
x, r = $1, $2
j = json.load(sys.stdin)
o = ephem.Observer(); o.pressure = 0; o.elevation = 0
o.date = ephem.Date((2026, 12, 12, 7, 30, 0))
o.lat = math.radians(40 - 20 * r / 10); o.lon = math.radians(100 + x)
s = ephem.Sun(o); c = math.sin(s.alt)
want = 150 if c <= 0 else 0.15 / max(0.3, c) / 0.001
ok = j['flags'] & 0x10000 and abs(j['count'] - want) <= 1 and abs(j['value'] - j['count'] * 0.001) < 1e-6
if not ok: print('cos', c, 'want', want, file=sys.stderr)
sys.exit(0 if ok else 1)"; then
        echo "FAIL vadj $pos: $out"; fail=1
    fi
done

# Plain text.
line=$("$cli" value "$work/ir" 1 0)
[ "$line" = "ir IR (1, 0): count 155, value   -3.1 ℃" ] || { echo "FAIL text: $line"; fail=1; }
"$cli" value "$work/ir" 1 >/dev/null 2>&1 && { echo "FAIL: missing LINE accepted"; fail=1; }
exit $fail
