#!/usr/bin/env bash
# Runs a command with a throwaway CUPS server on 127.0.0.1 (a random port, files of its own) that
# has one PDF queue, named to the tests by CUPS_SERVER, TILLORA_TEST_CUPS_QUEUE and
# TILLORA_TEST_CUPS_OUT (the folder where each job arrives as a PDF file), and stops it afterwards.
# The PDF backend only reads its settings from /etc/cups/cups-pdf-<instance>.conf, so each run
# lays one there under a name of its own and removes it again.
set -euo pipefail
cupsdir=$(mktemp -d /tmp/tillora-cups.XXXXXX)
instance=tillora-$(basename "$cupsdir" | cut -d. -f2)
instance=${instance,,}
pdfconf=/etc/cups/cups-pdf-$instance.conf
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
cupspid=""
stop_cups() {
  [ -n "$cupspid" ] && kill "$cupspid" 2>/dev/null && wait "$cupspid" 2>/dev/null || true
  $sudo rm -f "$pdfconf"
  $sudo rm -rf "$cupsdir"
}
trap stop_cups EXIT

mkdir -p "$cupsdir"/{conf/ppd,spool/tmp,cache,state,log,out,pdfspool}
# The jobs run as the submitting user and the PDF backend writes as that user: the folders stay
# open to them, as the system's own spool folders are.
chmod 755 "$cupsdir" "$cupsdir/conf"
chmod 1777 "$cupsdir/out" "$cupsdir/pdfspool"

start_cups() {
  port=$((20000 + RANDOM % 20000))
  cat >"$cupsdir/conf/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
Listen $cupsdir/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow 127.0.0.1
  Allow @LOCAL
</Location>
<Location /admin>
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
  cat >"$cupsdir/conf/cups-files.conf" <<EOF
ServerRoot $cupsdir/conf
RequestRoot $cupsdir/spool
TempDir $cupsdir/spool/tmp
CacheDir $cupsdir/cache
StateDir $cupsdir/state
AccessLog $cupsdir/log/access_log
ErrorLog $cupsdir/log/error_log
PageLog $cupsdir/log/page_log
SystemGroup root
EOF
  $sudo /usr/sbin/cupsd -f -c "$cupsdir/conf/cupsd.conf" -s "$cupsdir/conf/cups-files.conf" &
  cupspid=$!
  for _ in $(seq 1 100); do
    if CUPS_SERVER=127.0.0.1:$port lpstat -r >/dev/null 2>&1; then return 0; fi
    kill -0 "$cupspid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$cupspid" 2>/dev/null || true
  wait "$cupspid" 2>/dev/null || true
  cupspid=""
  return 1
}
# Another server may hold the port drawn: draw again.
for attempt in 1 2 3 4 5; do start_cups && break; [ "$attempt" -lt 5 ] || { echo "with_cups: cupsd did not start" >&2; cat "$cupsdir/log/error_log" >&2 2>/dev/null; exit 1; }; done

$sudo tee "$pdfconf" >/dev/null <<EOF
Out $cupsdir/out
AnonDirName $cupsdir/out
Spool $cupsdir/pdfspool
Log $cupsdir/log
Label 0
TitlePref 1
UserUMask 0022
AnonUMask 0022
Grp root
EOF
export CUPS_SERVER=127.0.0.1:$port
queue=TilloraPDF
lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
export TILLORA_TEST_CUPS_QUEUE=$queue TILLORA_TEST_CUPS_OUT=$cupsdir/out
"$@"
