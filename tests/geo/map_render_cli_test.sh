#!/bin/bash
# nephow-cli render --map against an outside rasterisation of the same map lines, over Japan and across
# 180 degrees.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools gdal_rasterize compare convert
need_python
/usr/bin/python3 "$src/tests/geo/map_render_cli.py" "$cli" "$work" "$src"
