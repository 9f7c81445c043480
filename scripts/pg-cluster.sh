#!/usr/bin/env bash
# A throwaway PostgreSQL 15 server for the test suite, on 127.0.0.1 only, with trust
# authentication, no fsync and its unix socket inside its own folder.
#
#   pg-cluster.sh start DIR   DIR: an existing empty folder. Creates the cluster in it, starts it
#                             on the first free port from 54329 up, prints the port on stdout.
#                             The superuser is "postgres". Fails (with the server log) otherwise.
#   pg-cluster.sh stop DIR    Stops the server and deletes DIR. Silent; never fails.
#
# PostgreSQL refuses to run as root, so under root the cluster belongs to the "postgres" system
# user (created when missing) and every server command runs as that user.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh"

PG_BIN=/usr/lib/postgresql/15/bin
FIRST_PORT=54329
LAST_PORT=54399
MARKER=.zev-test-cluster

# Runs a command as the cluster's owner, from inside the cluster folder (the owner may not be
# allowed into the caller's working directory).
as_owner() {
    if [[ $EUID -eq 0 ]]; then
        (cd "$dir" && runuser -u postgres -- "$@")
    else
        (cd "$dir" && "$@")
    fi
}

port_in_use() {
    (: <"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
    [[ -x $PG_BIN/initdb ]] || die "PostgreSQL 15 is not installed ($PG_BIN/initdb is missing)"
    [[ -d $dir ]] || die "no such folder: $dir"
    [[ -z "$(ls -A "$dir")" ]] || die "folder is not empty: $dir"
    touch "$dir/$MARKER"

    if [[ $EUID -eq 0 ]]; then
        if ! id -u postgres >/dev/null 2>&1; then
            useradd --system --user-group --home-dir /var/lib/postgresql --no-create-home \
                --shell /bin/bash postgres
        fi
        chown postgres: "$dir"
        chmod 0700 "$dir"
    fi

    if ! as_owner "$PG_BIN/initdb" -D "$dir/data" -U postgres --auth=trust --encoding=UTF8 \
        --locale=C.UTF-8 --no-sync --no-instructions >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        die "initdb failed"
    fi
    as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF

# Throwaway test cluster
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
CONF

    local port
    for ((port = FIRST_PORT; port <= LAST_PORT; port++)); do
        port_in_use "$port" && continue
        if as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "-p $port" \
            -w -t 60 -s start >/dev/null 2>&1; then
            echo "$port"
            return 0
        fi
        # Someone took the port between the check and the start: try the next one.
        grep -qE 'could not (bind|create listen socket)' "$dir/server.log" 2>/dev/null || break
    done
    tail -n 30 "$dir/server.log" >&2 2>/dev/null || true
    die "could not start PostgreSQL on any port from $FIRST_PORT to $LAST_PORT"
}

stop() {
    [[ -d $dir ]] || return 0
    if [[ -f $dir/data/postmaster.pid ]]; then
        as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w -t 60 -s stop >/dev/null 2>&1 ||
            as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m immediate -s stop >/dev/null 2>&1 || true
    fi
    # Only ever delete a folder that is ours (or still empty).
    if [[ -f $dir/$MARKER || -z "$(ls -A "$dir" 2>/dev/null)" ]]; then
        rm -rf -- "$dir"
    fi
}

[[ $# -eq 2 ]] || die "usage: $0 start|stop DIR"
dir="$(cd "$2" 2>/dev/null && pwd || echo "$2")"
case "$1" in
    start) start ;;
    stop) stop 2>/dev/null || true ;;
    *) die "usage: $0 start|stop DIR" ;;
esac
