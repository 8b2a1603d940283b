#!/bin/bash
# nephow-cli render --map against an outside rasterisation of the same map lines, over Japan and across
# 180 degrees.
BUILD=$1
SRC=$2
CLI=$BUILD/nephow-cli
[ -x "$CLI" ] || { echo "no nephow-cli in $BUILD"; exit 77; }
for tool in gdal_rasterize compare convert; do
    command -v $tool >/dev/null || { echo "$tool missing"; exit 77; }
done
[ -x /usr/bin/python3 ] || { echo "/usr/bin/python3 missing"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
/usr/bin/python3 "$SRC/tests/geo/map_render_cli.py" "$CLI" "$WORK" "$SRC"
