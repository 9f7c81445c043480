#!/usr/bin/env bash
# Configures build/ on first use, then builds. Extra arguments go to `cmake --build`
# (for example `--target zevororoz`). With ZEV_SANITIZE=1 the same for build-asan/, built with
# AddressSanitizer and UndefinedBehaviorSanitizer at a light optimisation and without debug
# information, which keeps that second build affordable.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh"

cd "$ZEV_ROOT"
# Compilers are given absolute paths; under a base directory ccache keys them relative to the
# repository root, so every clone or worktree of it on this machine shares one cache. The
# working directory stays out of the key for the same reason (debug information then names the
# clone that compiled an object first).
export CCACHE_BASEDIR="$ZEV_ROOT" CCACHE_NOHASHDIR=true
dir="$ZEV_BUILD_DIR"
options=()
if [[ ${ZEV_SANITIZE:-0} == 1 ]]; then
    dir="$ZEV_SANITIZE_BUILD_DIR"
    options=(-DZEV_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g0 -DNDEBUG")
fi
if [[ ! -f $dir/build.ninja ]]; then
    say "configuring $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
say "building $dir"
cmake --build "$dir" -j"$(jobs_count)" "$@"
