#!/usr/bin/env bash
# Runs a command with a private PC/SC daemon whose one reader is the virtual reader (vpcd), and
# stops it afterwards. Private: the daemon runs in a mount namespace of its own with a folder of
# this run over /run/pcscd (its socket and pid file), reads only this run's reader.conf, and the
# virtual reader waits for a card on a port of this run. The command reaches it through
# PCSCLITE_CSOCK_NAME; the tests find the reader in TILLORA_TEST_VPCD_PORT and _READER.
set -euo pipefail
driver=/usr/lib/pcsc/drivers/serial/libifdvpcd.so
dir=$(mktemp -d /tmp/tillora-pcsc.XXXXXX)
pid=""
stop_pcscd() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap stop_pcscd EXIT
listening() {  # a socket in state LISTEN on the port, IPv4 or IPv6
  awk -v port=":$(printf '%04X' "$1")" '$4 == "0A" && substr($2, length($2) - 4) == port { found = 1 }
    END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}
mkdir "$dir/run"
export PCSCLITE_CSOCK_NAME=$dir/run/pcscd.comm
name="Tillora Test PCD"
namespace=(--mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace+=(--map-root-user)  # a user namespace lets anyone mount there

for attempt in 1 2 3 4 5; do
  port=$((20000 + 2 * (RANDOM % 10000)))  # the reader's second slot takes port + 1
  cat > "$dir/reader.conf" <<CONF
FRIENDLYNAME "$name"
DEVICENAME   /dev/null:$port
LIBPATH      $driver
CONF
  unshare "${namespace[@]}" sh -c \
    'mkdir -p /run/pcscd && mount --bind "$1/run" /run/pcscd && exec pcscd --foreground --config "$1/reader.conf"' \
    sh "$dir" >"$dir/pcscd.log" 2>&1 &
  pid=$!
  for _ in $(seq 50); do
    if [ -S "$PCSCLITE_CSOCK_NAME" ] && listening "$port"; then break 2; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""
  rm -f "$PCSCLITE_CSOCK_NAME"
done
if [ -z "$pid" ]; then
  echo "with_pcscd: the PC/SC daemon did not start" >&2
  cat "$dir/pcscd.log" >&2 || true
  exit 1
fi

export TILLORA_TEST_VPCD_PORT=$port TILLORA_TEST_VPCD_READER="$name 00 00"
"$@"
