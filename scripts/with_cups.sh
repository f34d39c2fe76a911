#!/usr/bin/env bash
# Runs a command with a private CUPS server that has one PDF queue, and stops it afterwards.
# Private: the server listens on 127.0.0.1 at a port of this run and keeps its settings, spool,
# state, logs and programs in a folder of this run. The queue takes a job's PDF as the program
# sent it (the PostScript round trip of the stock PDF printer loses which characters the texts
# are) and its backend lays each job, whole, into a folder of this run as <job title>.pdf. The
# command reaches the server through CUPS_SERVER; the tests find the queue in
# TILLORA_TEST_CUPS_QUEUE and that folder in TILLORA_TEST_CUPS_OUT.
set -euo pipefail
dir=$(mktemp -d /tmp/tillora-cups.XXXXXX)
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
pid=""
stop_cups() {
  if [ -n "$pid" ]; then $sudo kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  $sudo rm -rf "$dir"
}
trap stop_cups EXIT
mkdir -p "$dir"/{conf,bin/backend,spool/tmp,cache,state,log,out}
chmod 755 "$dir"
chmod 1777 "$dir/out"  # the backend writes as the server's user

# CUPS' own programs, and the backend of the queue.
for entry in /usr/lib/cups/*; do
  [ "$(basename "$entry")" = backend ] || ln -s "$entry" "$dir/bin/"
done
cat > "$dir/bin/backend/pdffile" <<'BACKEND'
#!/bin/sh
# pdffile:/FOLDER — each job's file into FOLDER, named after the job's title.
umask 022
[ $# -eq 0 ] && { echo 'file pdffile "Unknown" "PDF file"'; exit 0; }
out=${DEVICE_URI#pdffile:}
title=$(printf '%s' "$3" | tr -c 'A-Za-z0-9_' '_')
[ -n "$title" ] || title=job_$1
part="$out/.$title.$$"
if [ $# -ge 6 ]; then cat "$6" > "$part"; else cat > "$part"; fi || exit 1
mv "$part" "$out/$title.pdf"
BACKEND
chmod 755 "$dir/bin/backend/pdffile"
# The PDF printer's page sizes, taking PDF as it is.
sed '/^\*TTRasterizer/a *cupsFilter2: "application/pdf application/pdf 0 -"' \
  /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd > "$dir/pdf.ppd"

cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
ServerBin $dir/bin
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
CONF

listening() { CUPS_SERVER=127.0.0.1:$1 lpstat -r >/dev/null 2>&1; }
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 20000))
  cat > "$dir/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
  $sudo /usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >"$dir/cupsd.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    if listening "$port"; then break 2; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  $sudo kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""
done
if [ -z "$pid" ]; then
  echo "with_cups: the CUPS server did not start" >&2
  cat "$dir/cupsd.log" "$dir/log/error_log" >&2 2>/dev/null || true
  exit 1
fi

export CUPS_SERVER=127.0.0.1:$port
queue=TilloraPDF
if ! lpadmin -p "$queue" -E -v "pdffile:$dir/out" -P "$dir/pdf.ppd" 2>"$dir/lpadmin.log"; then
  echo "with_cups: the PDF queue could not be made" >&2
  cat "$dir/lpadmin.log" "$dir/log/error_log" >&2 2>/dev/null || true
  exit 1
fi
export TILLORA_TEST_CUPS_QUEUE=$queue TILLORA_TEST_CUPS_OUT=$dir/out
"$@"
