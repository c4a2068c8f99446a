#!/usr/bin/env bash
# Installs what is missing, builds the tool, the simulator, the screenshot
# tool and the benchmarks (build/tools/), and starts the tool from its run
# folder. Without a display it starts under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target velmora velmora_tools

cd build/run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./velmora "$@"
fi
exec ./velmora "$@"
