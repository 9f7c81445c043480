#!/usr/bin/env bash
# Installs the Debian packages needed to build and run the program.
#   install-deps.sh            build and run
#   install-deps.sh --tests    also the PostgreSQL 15 server used by the test suite
# Does nothing (and needs no network) when every package is already installed.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh"

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-qpa-plugins
    libqt6opengl6-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev
    libsqlite3-dev libpq-dev libgtest-dev libxlsxwriter-dev zlib1g-dev
)
case "${1:-}" in
    --tests) packages+=(postgresql postgresql-contrib) ;;
    "") ;;
    *) die "usage: $0 [--tests]" ;;
esac

missing=()
for p in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)"
    [[ $status == installed ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

say "installing: ${missing[*]}"
as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
