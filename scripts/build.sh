#!/usr/bin/env bash
# Configures build/ on first use, then builds. Extra arguments go to `cmake --build`
# (for example `--target zevororoz`).
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh"

cd "$ZEV_ROOT"
if [[ ! -f $ZEV_BUILD_DIR/build.ninja ]]; then
    say "configuring $ZEV_BUILD_DIR"
    cmake -S . -B "$ZEV_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
say "building"
cmake --build "$ZEV_BUILD_DIR" -j"$(jobs_count)" "$@"
