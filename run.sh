#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts NEPHOW.
set -euo pipefail
NEPHOW_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$NEPHOW_ROOT/scripts/common.sh"

nephow_install_missing "${NEPHOW_PACKAGES[@]}"
nephow_build "$NEPHOW_ROOT/build/release" Release -DNEPHOW_TESTS=OFF
nephow_make_demo "$NEPHOW_ROOT/build/release" || echo "warning: the demo data volume data/demo could not be written" >&2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "NEPHOW needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  echo "Start it from a desktop session, or under Xvfb: xvfb-run -a ./run.sh" >&2
  exit 1
fi

# Options alone (such as -jst) still open the demo: its case study of the day (data/demo/cases/AUTOORB.ATC,
# which registers the day's images and model runs and starts on the typhoon), else the demo day with its
# model runs (data/demo/day12), else the image volume alone; a file or folder given replaces it.
args=("$@")
demo="$NEPHOW_ROOT/data/demo"
if [ -f "$demo/cases/AUTOORB.ATC" ]; then
  demo="$demo/cases/AUTOORB.ATC"
elif [ -d "$demo/day12" ]; then
  demo="$demo/day12"
fi
given=0
for a in "${args[@]}"; do [ -e "$a" ] && given=1; done
if [ "$given" -eq 0 ] && [ -e "$demo" ]; then
  # The demo day is registered with the difference images ("差分", "差分2") unless an option says otherwise.
  dif=0
  for a in "${args[@]}"; do case "${a^^}" in -DIF* | /DIF*) dif=1 ;; esac; done
  [ "$dif" -eq 1 ] || args+=("-DIF")
  args+=("$demo")
  # A first start of the demo begins with the demo's settings (data/demo-sources/NEPHOW.INI: the model's
  # 500 hPa heights and winds over the clouds); a settings file the user already has is left alone.
  ini=0
  for a in "${args[@]}"; do case "${a^^}" in -INI* | /INI*) ini=1 ;; esac; done
  config="${XDG_CONFIG_HOME:-$HOME/.config}/nephow"
  seed="$NEPHOW_ROOT/data/demo-sources/NEPHOW.INI"
  if [ "$ini" -eq 0 ] && [ -f "$seed" ] && [ ! -e "$config/NEPHOW.INI" ] &&
    [ ! -e "$NEPHOW_ROOT/build/release/NEPHOW.INI" ]; then
    mkdir -p "$config" && cp "$seed" "$config/NEPHOW.INI"
  fi
fi
exec "$NEPHOW_ROOT/build/release/nephow" "${args[@]}"
