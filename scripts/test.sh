#!/usr/bin/env bash
# Sets up, builds and runs every test. Starts a throwaway PostgreSQL server for the database
# tests (the same test bodies run on SQLite and on PostgreSQL) and stops it afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
pgdir=$(mktemp -d /tmp/tillora-pg.XXXXXX)
pgport=$((20000 + RANDOM % 20000))
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
stop_pg() {
  as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_pg EXIT
[ "$(id -u)" -eq 0 ] && chown postgres "$pgdir"
as_pg "$pgbin/initdb" -N -E UTF8 --locale=C.UTF-8 -U postgres --auth-local=trust --auth-host=scram-sha-256 \
  -D "$pgdir/data" >/dev/null
as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -w -l "$pgdir/log" \
  -o "-c listen_addresses=127.0.0.1 -p $pgport -k $pgdir -c fsync=off -c max_connections=200" start >/dev/null
pgpass="tillora-test-$RANDOM$RANDOM"
as_pg "$pgbin/psql" -h "$pgdir" -p "$pgport" -U postgres -q -v ON_ERROR_STOP=1 \
  -c "CREATE ROLE tillora LOGIN CREATEDB PASSWORD '$pgpass'" >/dev/null

export TILLORA_TEST_PG_HOST=127.0.0.1 TILLORA_TEST_PG_PORT=$pgport
export TILLORA_TEST_PG_USER=tillora TILLORA_TEST_PG_PASSWORD=$pgpass
export TILLORA_DB_TEST_LOG=$pgdir/db-tests.log QT_QPA_PLATFORM=offscreen
: > "$TILLORA_DB_TEST_LOG"; chmod 666 "$TILLORA_DB_TEST_LOG"

status=0
ctest --test-dir build --output-on-failure --no-tests=error --timeout 120 -j "$(nproc)" || status=$?

sqlite_runs=$(grep -c '^sqlite$' "$TILLORA_DB_TEST_LOG" || true)
pg_runs=$(grep -c '^postgresql$' "$TILLORA_DB_TEST_LOG" || true)
echo "database tests: $sqlite_runs ran on SQLite, $pg_runs ran on PostgreSQL"
if [ "$sqlite_runs" -eq 0 ] || [ "$pg_runs" -eq 0 ]; then
  echo "database tests must run on both engines" >&2
  status=1
fi
exit $status
