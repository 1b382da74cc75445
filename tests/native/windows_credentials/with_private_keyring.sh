#!/usr/bin/env bash
# Runs a test program with a Secret Service of its own: a private session bus and an unlocked
# keyring whose files live in a temporary directory, all gone when the program ends. Tests that
# run at the same time never see each other's credentials.
set -euo pipefail

# Listing the tests needs no keyring, and the build lists them: a loaded machine starts a bus and a
# keyring too slowly for the build's listing time limit.
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exec "$@"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/data" "$scratch/runtime"

XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" \
  dbus-run-session -- bash -c '
    set -u
    # In the foreground, so that it is ours to stop: a daemonised keyring can outlive its bus.
    printf "torvane-test" | gnome-keyring-daemon --foreground --unlock --components=secrets \
      >/dev/null 2>&1 &
    keyring=$!
    trap "kill $keyring 2>/dev/null; wait $keyring 2>/dev/null" EXIT
    for _ in $(seq 1 300); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q "boolean true" && break
      sleep 0.1
    done
    "$@"' keyring-session "$@"
