#!/bin/bash
# nephow-cli info on files made here with Python (no code shared with the reader): the JSON keys, the
# normalised counts' CRC-32 and the error form; info and register --json of files whose folder and name
# hold CP932 bytes (a trail byte 0x5C, a byte that is no CP932 character) print strict UTF-8 with the
# whole name.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python

/usr/bin/python3 - "$work" <<'PY'
import struct, sys
d = sys.argv[1]
def image(ident, version, levels, table, lines, word=256, cut=None, hour=3):
    w, h = 3, len(lines)
    b = bytearray(256)
    struct.pack_into('<i', b, 0, 256)
    b[4:12] = ident.ljust(8, b'\0')
    b[12:20] = b'KESTR1\0\0'
    struct.pack_into('<7i', b, 24, 20, 26, 12, 12, hour, 0, 0)
    struct.pack_into('<7i', b, 56, 20, 26, 12, 12, hour, 10, 0)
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
# "表示" in CP932 is 95 5C 8E A6: its first trail byte is the byte of '\'. 0x80 and 0xFD are no CP932 character.
import os
folder = os.fsencode(d) + b'/' + '表示'.encode('cp932')
os.mkdir(folder)
ir = lambda hour: image(b'MTS-IR1', b'1.1\0', (0, 3), [1, 2, 3, 4], [[0, 1, 2]], hour=hour)
open(folder + b'/' + '表示.IR1'.encode('cp932'), 'wb').write(ir(3))
open(folder + b'/\x80X\xfd.IR1', 'wb').write(ir(4))
PY

check() { # name, python condition on the JSON j, wanted exit status
    out=$("$cli" info "$work/$1" --json --calibration)
    status=$?
    if [ "$status" != "$3" ]; then echo "FAIL $1: exit $status, wanted $3"; fail=1; return; fi
    if ! printf '%s' "$out" | /usr/bin/python3 -c "import json,sys,zlib,struct; j=json.load(sys.stdin); sys.exit(0 if ($2) else 1)"; then
        echo "FAIL $1: $out"; fail=1
    fi
}
check desc "j['imageType']==5 and j['typeName']=='I4' and j['flags']==257 and j['calibration']=={'size':256,'descending':True,'level1Value':150,'level2Value':300,'values':[150,200,250,300]} and j['pixels']=={'min':0,'max':3,'missing':1,'crc32':zlib.crc32(struct.pack('<6H',3,2,65535,1,0,0))} and j['header']['cutOut']==[0]*8 and j['header']['headerLength']==256" 0
check badcal "j=={'error':-4,'message':'キャリブレーション部が異常です'}" 2
check short "j['error']==-3" 2
check unknown "j['error']==-3" 2
check missing "j['error']==-2" 2

# Names holding CP932 bytes. The output must be strict UTF-8; a byte that is no character comes out as the
# escape \u00XX of that byte.
cp932dir=$(/usr/bin/python3 -c 'import os,sys; sys.stdout.buffer.write(os.fsencode(sys.argv[1]) + "表示".encode("cp932"))' "$work/")
named() { # label, python condition on the JSON j and the raw output text t, command...
    local label=$1 cond=$2
    shift 2
    "$@" >"$work/out.json" 2>/dev/null
    if ! /usr/bin/python3 - "$work/out.json" "$cond" <<'PY'
import json, sys
t = open(sys.argv[1], 'rb').read().decode('utf-8')  # strict: fails on any byte that is not UTF-8
j = json.loads(t)
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
    then
        echo "FAIL $label:"; cat "$work/out.json"; fail=1
    fi
}
named "info of a name with a trail byte 0x5C" "j['file'] == '表示.IR1' and j['typeName'] == 'IR'" \
    "$cli" info "$cp932dir/$(printf '\x95\x5c\x8e\xa6').IR1" --json
named "info of a name with bytes that are no character" \
    "j['file'] == '\x80X\xfd.IR1' and '\\\\u0080X\\\\u00fd.IR1' in t" \
    "$cli" info "$cp932dir/$(printf '\x80X\xfd').IR1" --json
named "register --json of the folder" \
    "sorted(r['file'] for r in j['registered']) == ['\x80X\xfd.IR1', '表示.IR1'] and all(r['path'].startswith(sys.argv[1][:-len('out.json')] + '表示/') for r in j['registered'])" \
    "$cli" register "$cp932dir" --json
named "register --json of a missing name" "j['failed'][0]['file'].endswith('/表示/表示.IR2')" \
    "$cli" register "$cp932dir/$(printf '\x95\x5c\x8e\xa6').IR2" --json
exit $fail
