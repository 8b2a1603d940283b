#!/bin/bash
# nephow-cli barb against matplotlib's barb rounding (Barbs._find_tails with rounding, half 5, full 10,
# flag 50): the same numbers of pennants, feathers and half feathers for 5 to 200 kt in half-knot steps and
# at random speeds, leaving out the exact ties (5k + 2.5), where the two roundings may part. Also the
# mirrored southern form with the same counts, and the issue's small cases below 5 kt, where matplotlib
# draws an empty circle and the plots a bare staff or the calm circle.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python numpy matplotlib

/usr/bin/python3 - "$cli" <<'PY' || fail=1
import json, random, subprocess, sys
import numpy as np
from matplotlib.quiver import Barbs

cli = sys.argv[1]
bad = 0

def barb(kt, south=False):
    args = [cli, 'barb', '--kt', repr(kt), '--json'] + (['--south'] if south else [])
    return json.loads(subprocess.run(args, check=True, capture_output=True, text=True).stdout)

def check(cond, what):
    global bad
    if not cond:
        print('FAIL:', what)
        bad += 1

random.seed(19)
speeds = [5 + 0.5 * k for k in range(391)] + [random.uniform(5, 200) for _ in range(120)]
speeds = [s for s in speeds if abs((s - 2.5) / 5 - round((s - 2.5) / 5)) > 1e-6]
flags, feathers, halves, empty = Barbs._find_tails(None, np.array(speeds), rounding=True, half=5, full=10, flag=50)
for i, kt in enumerate(speeds):
    b = barb(kt)
    want = (int(flags[i]), int(feathers[i]), int(bool(halves[i])))
    got = (b['pennants'], b['feathers'], b['halves'])
    check(got == want, f'{kt} kt: pennants, feathers, halves {got}, matplotlib {want}')
    check(not b['calm'] and not empty[i], f'{kt} kt: calm or empty')
    # Whatever the staff holds is drawn from the outer end in: pennants, then feathers, then the half.
    kinds = [m['kind'] for m in b['marks']]
    order = {'pennant': 0, 'feather': 1, 'half': 2}
    check(kinds == sorted(kinds, key=order.get), f'{kt} kt: marks out of order {kinds}')
    check(kinds.count('pennant') == want[0], f'{kt} kt: {kinds.count("pennant")} pennants drawn')

# The southern form: the same counts, every mark mirrored across the (northward) staff.
for kt in (5, 10, 15, 50, 65, 95, 110, 140):
    n, s = barb(kt), barb(kt, south=True)
    check((n['pennants'], n['feathers'], n['halves']) == (s['pennants'], s['feathers'], s['halves']),
          f'{kt} kt south: counts differ')
    check(s['south'] and not n['south'], f'{kt} kt: south flag')
    for a, b in zip(n['marks'], s['marks']):
        check(a['kind'] == b['kind'] and b['tip'] == [-a['tip'][0], a['tip'][1]] and b['base'] == a['base'],
              f'{kt} kt south: {b} is not the mirror of {a}')
        check(a['tip'][0] > 0, f'{kt} kt north: mark {a} not on the right of a northward staff')

# Below 5 kt: 3 kt a lone half feather one spacing (20 / 7 px) in, 1 kt the staff alone, 0.4 kt calm.
b = barb(3)
check(b['marks'] == [{'kind': 'half', 'base': [0, -17], 'tip': [5, -20]}], f'3 kt: {b["marks"]}')
b = barb(1)
check(not b['calm'] and b['marks'] == [] and b['staffEnd'] == [0, -20], f'1 kt: {b}')
b = barb(0.4)
check(b['calm'] and b['calmRadius'] == 3, f'0.4 kt: {b}')
print(f'{len(speeds)} speeds compared, {bad} failures')
sys.exit(1 if bad else 0)
PY
exit $fail
