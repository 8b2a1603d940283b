#!/bin/bash
# nephow-cli info on files made here with Python (no code shared with the reader): the JSON keys, the
# normalised counts' CRC-32 and the error form.
set -u
build=$1
cli=$build/nephow-cli
[ -x "$cli" ] || { echo "nephow-cli missing"; exit 77; }
command -v python3 >/dev/null || exit 77
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

python3 - "$dir" <<'PY'
import struct, sys
d = sys.argv[1]
def image(ident, version, levels, table, lines, word=256, cut=None):
    w, h = 3, len(lines)
    b = bytearray(256)
    struct.pack_into('<i', b, 0, 256)
    b[4:12] = ident.ljust(8, b'\0')
    b[12:20] = b'KESTR1\0\0'
    struct.pack_into('<7i', b, 24, 20, 26, 12, 12, 3, 0, 0)
    struct.pack_into('<7i', b, 56, 20, 26, 12, 12, 3, 10, 0)
    struct.pack_into('<i', b, 88, 1)
    struct.pack_into('<iiii', b, 108, w, h, 1, 2)
    struct.pack_into('<iii', b, 156, len(table), levels[0], levels[1])
    b[248:252] = version
    cal = bytearray(256)
    struct.pack_into('<i', cal, 0, word)
    struct.pack_into('<%df' % len(table), cal, 4, *table)
    rows = b''
    for line in lines:
        r = bytearray(256)
        struct.pack_into('<i', r, 0, 256)
        struct.pack_into('<3H', r, 4, *line)
        rows += r
    data = bytes(b) + bytes(cal) + rows
    return data if cut is None else data[:cut]
open(d + '/desc', 'wb').write(image(b'MTS-IR4', b'1.1\0', (0, 3), [300, 250, 200, 150], [[0, 1, 65535], [2, 3, 9]]))
open(d + '/badcal', 'wb').write(image(b'MTS-IR', b'1.1\0', (0, 3), [1, 2, 3, 4], [[0, 0, 0]], word=512))
open(d + '/short', 'wb').write(image(b'MTS-IR', b'1.1\0', (0, 3), [1, 2, 3, 4], [[0, 0, 0]], cut=200))
open(d + '/unknown', 'wb').write(image(b'MTS-ZZ', b'1.1\0', (0, 3), [1, 2, 3, 4], [[0, 0, 0]]))
PY

fail=0
check() { # name, python condition on the JSON j, wanted exit status
    out=$("$cli" info "$dir/$1" --json --calibration)
    status=$?
    if [ "$status" != "$3" ]; then echo "FAIL $1: exit $status, wanted $3"; fail=1; return; fi
    if ! printf '%s' "$out" | python3 -c "import json,sys,zlib,struct; j=json.load(sys.stdin); sys.exit(0 if ($2) else 1)"; then
        echo "FAIL $1: $out"; fail=1
    fi
}
check desc "j['imageType']==5 and j['typeName']=='I4' and j['flags']==257 and j['calibration']=={'size':256,'descending':True,'level1Value':150,'level2Value':300,'values':[150,200,250,300]} and j['pixels']=={'min':0,'max':3,'missing':1,'crc32':zlib.crc32(struct.pack('<6H',3,2,65535,1,0,0))} and j['header']['cutOut']==[0]*8 and j['header']['headerLength']==256" 0
check badcal "j=={'error':-4,'message':'キャリブレーション部が異常です'}" 2
check short "j['error']==-3" 2
check unknown "j['error']==-3" 2
check missing "j['error']==-2" 2
exit $fail
