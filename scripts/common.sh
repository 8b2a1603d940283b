# Shared set-up of run.sh and test.sh: install the Debian packages that are missing, then configure and
# build. Sourced, not run.

NEPHOW_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6svg6
  qt6-multimedia-dev qt6-translations-l10n
  libgl1-mesa-dev libxkbcommon-dev
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev libtiff-dev libopenjp2-7-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-liberation
)
NEPHOW_TEST_PACKAGES=(xvfb xauth xdotool imagemagick mscompress gzip x11-utils proj-bin geographiclib-tools python3 python3-ephem python3-pyorbital python3-numpy gdal-bin locales-all
  poppler-utils xclip pngcheck libjpeg-turbo-progs giflib-tools libtiff-tools libopenjp2-tools python3-pil emf2svg librsvg2-bin
  python3-scipy python3-matplotlib python3-iapws python3-contourpy cdo
  clang-14 libclang-rt-14-dev)
# What the demo volume's model runs are made from (tools/make_gpv_demo.py): run.sh needs them as well.
NEPHOW_PACKAGES+=(python3 libeccodes-tools python-grib-doc)
# Speech output: Qt's text-to-speech with the speech service's plugin, and the synthesizer program with
# its Japanese voice; sox measures the spoken WAV files in the tests.
# (qt6-speech-dev's headers include QtQmlIntegration, which qt6-declarative-dev holds.)
NEPHOW_PACKAGES+=(qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin espeak-ng)
NEPHOW_TEST_PACKAGES+=(sox)

nephow_install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# nephow_build BUILD_DIR BUILD_TYPE [extra cmake args...]
nephow_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$NEPHOW_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$(nproc)" || return 1
}

# nephow_make_demo BUILD_DIR [DEMO_DIR]: writes the demo data volume DEMO_DIR (default data/demo, a day of
# images, git-ignored) when it is missing or older than its generator or sources, then its model runs
# (nephow_make_gpv_demo). The generator (make_demo) is built in BUILD_DIR.
nephow_make_demo() {
  local dir=$1 demo=${2:-$NEPHOW_ROOT/data/demo} stamp f current=1
  stamp="$demo/jpinf/jinf2612"
  if [ -f "$stamp" ]; then
    for f in "$NEPHOW_ROOT/tools/make_demo/make_demo.cpp" "$NEPHOW_ROOT"/data/demo-sources/*.gz; do
      [ "$f" -nt "$stamp" ] && current=0
    done
  else
    current=0
  fi
  if [ "$current" -eq 0 ]; then
    [ -x "$dir/make_demo" ] || cmake --build "$dir" --target make_demo || return 1
    echo "Writing the demo data volume into $demo"
    rm -rf "$demo.partial"
    "$dir/make_demo" "$demo.partial" || { rm -rf "$demo.partial"; return 1; }
    rm -rf "$demo" && mv "$demo.partial" "$demo"
  fi
  nephow_make_gpv_demo "$demo" && nephow_make_demo_case "$demo"
}

# nephow_make_demo_case DEMO_DIR: the demo's case studies in DEMO_DIR/cases ("AUTOORB.ATC", "FRONT.ATC", the
# index "ORB.IDX", the terms and a figure), written again when their generator is newer.
nephow_make_demo_case() {
  local demo=$1
  if [ ! -f "$demo/cases/ORB.IDX" ] || [ "$NEPHOW_ROOT/tools/make_demo_case.py" -nt "$demo/cases/ORB.IDX" ]; then
    /usr/bin/python3 "$NEPHOW_ROOT/tools/make_demo_case.py" "$demo" || return 1
  fi
}

# nephow_make_gpv_demo DEMO_DIR: the demo day's model runs in a folder of their own, DEMO_DIR/gpv/jp12 (the
# volume registered whole keeps its images alone), and DEMO_DIR/day12, the folder run.sh registers: the
# runs beside a link to the day's images, so that one folder gives both. Written again when the generator
# is newer than the runs.
nephow_make_gpv_demo() {
  local demo=$1 gpv="$1/gpv" day="$1/day12" run
  local runs=(GL20261212.z0000 GL20261212.z1200)
  if [ ! -f "$gpv/jp12/${runs[1]}" ] || [ "$NEPHOW_ROOT/tools/make_gpv_demo.py" -nt "$gpv/jp12/${runs[1]}" ]; then
    echo "Writing the demo model runs into $gpv"
    rm -rf "$gpv.partial"
    /usr/bin/python3 "$NEPHOW_ROOT/tools/make_gpv_demo.py" "$gpv.partial" || { rm -rf "$gpv.partial"; return 1; }
    rm -rf "$gpv" && mv "$gpv.partial" "$gpv"
  fi
  # The external slot's grids of the day (the demo settings' pattern names them from the program folder).
  if [ ! -f "$gpv/ext/EX2026121223.bin" ] || [ "$NEPHOW_ROOT/tools/make_ext_demo.py" -nt "$gpv/ext/EX2026121223.bin" ]; then
    rm -rf "$gpv/ext.partial"
    /usr/bin/python3 "$NEPHOW_ROOT/tools/make_ext_demo.py" "$gpv/ext.partial" || { rm -rf "$gpv/ext.partial"; return 1; }
    rm -rf "$gpv/ext" && mv "$gpv/ext.partial" "$gpv/ext"
  fi
  rm -rf "$day" && mkdir -p "$day" || return 1
  ln -s ../jp12 "$day/jp12" || return 1
  for run in "${runs[@]}"; do ln -s "../gpv/jp12/$run" "$day/$run" || return 1; done
}
