#!/usr/bin/env bash
# Runs a command with a private CUPS server that has one PDF queue, and stops it afterwards.
# Private: the server listens on 127.0.0.1 at a port of this run and keeps its settings, spool,
# state and logs in a folder of this run; it runs in a mount namespace of its own where a folder
# of this run lies over /etc/cups, the one place the PDF backend reads its settings from, so its
# files land in this run's folder. The command reaches the server through CUPS_SERVER; the tests
# find the queue in TILLORA_TEST_CUPS_QUEUE and the folder its jobs arrive in (one PDF file a
# job, named after the job's title) in TILLORA_TEST_CUPS_OUT.
set -euo pipefail
dir=$(mktemp -d /tmp/tillora-cups.XXXXXX)
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
pid=""
stop_cups() {
  if [ -n "$pid" ]; then $sudo kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  $sudo rm -rf "$dir"
}
trap stop_cups EXIT
mkdir -p "$dir"/{conf,etc,spool/tmp,cache,state,log,out,pdfspool}
# The backend writes a job's file as the user who printed it.
chmod 755 "$dir"
chmod 1777 "$dir/out" "$dir/pdfspool"

cat > "$dir/etc/cups-pdf.conf" <<CONF
Out $dir/out
AnonDirName $dir/out
Spool $dir/pdfspool
Log $dir/log
TitlePref 1
UserUMask 0022
AnonUMask 0022
CONF
cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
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
  $sudo unshare --mount --propagation private sh -c \
    'mount --bind "$1/etc" /etc/cups && exec /usr/sbin/cupsd -f -c "$1/conf/cupsd.conf" -s "$1/conf/cups-files.conf"' \
    sh "$dir" >"$dir/cupsd.log" 2>&1 &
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
# PostScript from cairo keeps what characters the texts are, so the tests can read them back.
lpadmin -p "$queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd \
  -o pdftops-renderer-default=pdftocairo 2>/dev/null
export TILLORA_TEST_CUPS_QUEUE=$queue TILLORA_TEST_CUPS_OUT=$dir/out
"$@"
