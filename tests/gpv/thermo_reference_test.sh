#!/bin/bash
# nephow-cli thermo against references written in Python: the workbench's formulas written again (1e-6),
# Bolton 1980, IAPWS-IF97, a scipy RK45 pseudo-adiabat and the 1976 standard atmosphere.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python iapws scipy
export ASAN_OPTIONS=detect_leaks=0
/usr/bin/python3 "$src/tests/gpv/thermo_reference.py" "$cli" || failed "thermo values differ from the references"
exit $fail
