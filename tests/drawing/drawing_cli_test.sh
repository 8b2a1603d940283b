#!/bin/bash
# nephow-cli drawing FILE --json on a drawing file written here in CP932 by Python's own codec: the
# keyword, options, points (absolute and relative) and text of every command, Japanese text whose trail
# bytes are '\', '{' or '}' coming back as the same characters in UTF-8, text spans, rejected lines with
# their line numbers (the overlong one named in its reason), blank lines skipped, CR LF and LF alike.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli

/usr/bin/python3 - "$cli" "$work" <<'PY' || fail=1
import json, subprocess, sys

cli, work = sys.argv[1], sys.argv[2]
bad = 0

def check(cond, what):
    global bad
    if not cond:
        print('FAIL:', what)
        bad += 1

long_line = '//LINE 35 135 36 136' + ' ' * 10300
lines = [
    '//LINE -BS -CRED- 35.000 135.000 36.000 136.000 37.000 135.500',  # 1
    '   //LINE 35 135 905 140',                                          # 2
    '',                                                                  # 3 blank: skipped
    '//STRING -CBLUE "ソ表{-CRED -DBU ボマ}\\{x\\}" -35.5 -140.25',       # 4
    'plain text',                                                        # 5 rejected
    '//LETTER -SL 表示 35 135',                                          # 6
    '//MARK -SH -M "EXTMARK2.BMP" 35 135',                               # 7
    '//WIND 270 55 -10 120',                                             # 8
    '//TRAJ -P 0 500 35 135 3 450 36 136 6',                             # 9
    '//NOSUCH 1 2',                                                      # 10 rejected
    long_line,                                                           # 11 rejected: too long
    '//LINE -5 140 -6 141',                                              # 12
    '//CFRONT 35 135 36 136',                                            # 13 too few points
    '//ZOOM 30,120,40,350',                                              # 14
    '//LINE 905 905 35 135',                                             # 15 relative first
]
raw = b''
for i, l in enumerate(lines):
    raw += l.encode('cp932') + (b'\n' if i % 3 == 0 else b'\r\n')
path = work + '/DRAWLINE'
with open(path, 'wb') as f:
    f.write(raw)

out = subprocess.run([cli, 'drawing', path, '--json'], check=True, capture_output=True).stdout
doc = json.loads(out.decode('utf-8'))
by_line = {o['line']: o for o in doc['lines']}
check(sorted(by_line) == [1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15], 'line numbers %s' % sorted(by_line))

o = by_line[1]
check(o['keyword'] == 'LINE' and o['options'] == [['B', 'S'], ['C', 'RED-']], 'line 1 options %s' % o)
check(o['colour'] == 10 and o['width'] == 2 and o['mode'] is None, 'line 1 style %s' % o)
check(o['points'] == [[35, 135], [36, 136], [37, 135.5]] and o['draws'], 'line 1 points %s' % o['points'])

o = by_line[2]
check(o['points'] == [[35, 135], {'dy': 5, 'x': 140}], 'line 2 relative %s' % o['points'])

o = by_line[4]
check(o['keyword'] == 'STRING' and o['colour'] == 1, 'line 4 %s' % o)
check(o['text'] == 'ソ表{-CRED -DBU ボマ}\\{x\\}', 'line 4 text %r' % o['text'])
check(o['points'] == [[-35.5, -140.25]], 'line 4 point %s' % o['points'])
check([(r['text'], r['marked'], r['colour'], r['decoration']) for r in o['runs']] ==
      [('ソ表', False, None, ''), ('ボマ', True, 2, 'BU'), ('{x}', False, None, '')], 'line 4 runs %s' % o['runs'])

for n in (5, 10, 11):
    check('reason' in by_line[n] and 'keyword' not in by_line[n], 'line %d should be rejected: %s' % (n, by_line[n]))
check('line 11' in by_line[11].get('reason', '') and '10240' in by_line[11].get('reason', ''),
      'line 11 reason %s' % by_line[11])
check('NOSUCH' in by_line[10].get('reason', ''), 'line 10 reason %s' % by_line[10])

o = by_line[6]
check(o['text'] == '表' and o['font'] == {'height': 24, 'bold': True}, 'line 6 letter %s' % o)
o = by_line[7]
check(o['text'] == 'EXTMARK2.BMP' and o['size'] == 4 and o['mode'] == 0, 'line 7 mark %s' % o)
o = by_line[8]
check(o['direction'] == 270 and o['speed'] == 55 and o['points'] == [[-10, 120]], 'line 8 wind %s' % o)
o = by_line[9]
check(o['labels'] and o['groups'] == [[0, 500, [35, 135]], [3, 450, [36, 136]]], 'line 9 traj %s' % o)
o = by_line[12]
check(o['options'] == [] and o['points'] == [[-5, 140], [-6, 141]], 'line 12 negative %s' % o)
o = by_line[13]
check(not o['draws'] and o['nothing'], 'line 13 too few %s' % o)
o = by_line[14]
check(o['keyword'] == 'ZOOM' and o['area'] == [300000, 1200000, 400000, -100000], 'line 14 zoom %s' % o)
o = by_line[15]
check(not o['draws'] and 'relative' in o['nothing'], 'line 15 %s' % o)

# Without --json: one line of text per input line; a missing file fails.
text = subprocess.run([cli, 'drawing', path], check=True, capture_output=True).stdout.decode()
check(len(text.splitlines()) == 14, 'text output %r' % text[:200])
r = subprocess.run([cli, 'drawing', work + '/missing', '--json'], capture_output=True)
check(r.returncode != 0 and 'error' in json.loads(r.stdout), 'missing file %r' % r.stdout)
sys.exit(1 if bad else 0)
PY
exit $fail
