#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL server on 127.0.0.1, named to the tests by
# TILLORA_TEST_PG_HOST/PORT/USER/PASSWORD (a role with CREATEDB), and stops it afterwards.
# TILLORA_DB_TEST_LOG names the file where each database test row notes its engine.
set -euo pipefail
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
# A port another server already holds fails the start: take another one.
for attempt in 1 2 3 4 5; do
  if as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -w -l "$pgdir/log" \
    -o "-c listen_addresses=127.0.0.1 -p $pgport -k $pgdir -c fsync=off -c max_connections=300" start >/dev/null 2>&1; then
    break
  fi
  if [ "$attempt" -eq 5 ]; then
    echo "with_postgres: the PostgreSQL server did not start" >&2
    cat "$pgdir/log" >&2 || true
    exit 1
  fi
  pgport=$((20000 + RANDOM % 20000))
done
pgpass="tillora-test-$RANDOM$RANDOM"
as_pg "$pgbin/psql" -h "$pgdir" -p "$pgport" -U postgres -q -v ON_ERROR_STOP=1 \
  -c "CREATE ROLE tillora LOGIN CREATEDB PASSWORD '$pgpass'" >/dev/null

export TILLORA_TEST_PG_HOST=127.0.0.1 TILLORA_TEST_PG_PORT=$pgport
export TILLORA_TEST_PG_USER=tillora TILLORA_TEST_PG_PASSWORD=$pgpass
export TILLORA_DB_TEST_LOG=${TILLORA_DB_TEST_LOG:-$pgdir/db-tests.log}
"$@"
