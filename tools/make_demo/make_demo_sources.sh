#!/usr/bin/env bash
# Derives the land/sea mask and the terrain of the demo region from GSHHG shorelines and ETOPO5 relief.
# Needs the Debian packages gmt, gmt-gshhg-high and ferret-datasets; the demo generator itself needs only
# the two files this writes (data/demo-sources/, committed).
#
#   tools/make_demo/make_demo_sources.sh [OUTPUT_DIR]
#
# Grid: 1276 x 960 nodes, 1/16 degree, longitude 100 .. 179.6875 E, latitude 60 .. 0.0625 N, north row
# first, west to east: the same nodes as the pixels of the demo images.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/data/demo-sources}
etopo=/usr/share/ferret-vis/data/etopo5.cdf
region=-R100/179.6875/0.0625/60
inc=-I0.0625

command -v gmt >/dev/null || { echo "gmt is missing: apt-get install gmt gmt-gshhg-high" >&2; exit 1; }
[ -r "$etopo" ] || { echo "$etopo is missing: apt-get install ferret-datasets" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$work"  # gmt leaves its history file in the current folder

# Land 1, water (sea and lakes) 0, from the high-resolution shorelines.
gmt grdlandmask "$region" "$inc" -Dh -N0/1 -G"$work/mask.nc"
gmt grd2xyz "$work/mask.nc" -ZTLc >"$work/landmask.u8"

# Relief in metres (sea floor negative), bilinear from the 5-minute grid.
gmt grdsample "$etopo?ROSE" "$region" "$inc" -G"$work/elev.nc"
gmt grd2xyz "$work/elev.nc" -ZTLh >"$work/elevation.i16le"

for f in landmask.u8 elevation.i16le; do
  gzip -9 -n -c "$work/$f" >"$out/$f.gz"
done
echo "wrote $out/landmask.u8.gz and $out/elevation.i16le.gz"
