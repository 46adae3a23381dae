#!/usr/bin/env bash
# Installs what the app needs, builds it and starts it (under a virtual X
# display when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./build/tarvo "$@"
fi
exec ./build/tarvo "$@"
