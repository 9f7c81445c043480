# shellcheck shell=bash
# Shared helpers for ./run, ./test and the scripts in this folder. Source it; do not run it.

# Repository root, whatever the caller's working directory.
ZEV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck disable=SC2034  # used by the scripts that source this file
ZEV_BUILD_DIR="$ZEV_ROOT/build"
# The build with AddressSanitizer and UndefinedBehaviorSanitizer (./test --sanitize).
# shellcheck disable=SC2034
ZEV_SANITIZE_BUILD_DIR="$ZEV_ROOT/build-asan"

# Messages of our own go to stderr so that stdout stays the tools' own output.
say() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

jobs_count() { nproc 2>/dev/null || echo 2; }

# Runs a command as root: directly when we are root, through sudo otherwise.
as_root() {
    if [[ $EUID -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        die "root rights are needed for: $* (install sudo or run as root)"
    fi
}
