#!/bin/bash
# The relative vorticity of the demo run's 500 and 850 hPa winds (the real global forecast with the demo's
# low and tropical cyclone blended in) against CDO's uv2vr_cfd on the same winds: within 1 % away from the
# edges once CDO's meridian-convergence term is taken off (tests/gpv/cdo_vorticity.py).
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools cdo grib_get_data
need_python struct json
grib=/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2
[ -f "$grib" ] || die "$grib is missing (./test.sh installs python-grib-doc)"
export ASAN_OPTIONS=detect_leaks=0
/usr/bin/python3 "$src/tools/make_gpv_demo.py" --grib "$grib" "$work/demo" >/dev/null || die "demo conversion failed"
run="$work/demo/jp12/GL20261212.z0000"
for case in "500 12" "850 12" "500 0"; do
    set -- $case
    mkdir -p "$work/cdo-$1-$2"
    /usr/bin/python3 "$src/tests/gpv/cdo_vorticity.py" "$cli" "$run" "$1" "$2" "$work/cdo-$1-$2" ||
        failed "vorticity at $1 hPa, $2 h differs from CDO"
done
exit $fail
