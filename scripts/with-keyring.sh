#!/usr/bin/env bash
# Runs a command inside a private session bus with an unlocked keyring, so the
# credential-store tests talk to a real Secret Service. HOME and the runtime
# folder point at a temporary folder that is removed afterwards.
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/home" "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
# The keyring wants a non-empty password to create and unlock its login keyring.
KEYRING_PASSWORD=$(head -c 18 /dev/urandom | base64)
export KEYRING_PASSWORD
# The bus and the daemon write their chatter to a log; the command keeps stderr (fd 3).
exec 3>&2
dbus-run-session -- bash -c '
  printf %s "$KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  unset KEYRING_PASSWORD
  exec "$@" 2>&3 3>&-
' with-keyring "$@" 2>"$tmp/bus.log"
