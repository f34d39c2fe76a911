#!/usr/bin/env bash
# Sets up, builds and runs every test. The database tests run on SQLite and, against a
# throwaway PostgreSQL server that this script starts and stops, on PostgreSQL too; the card
# tests also run on a private PC/SC daemon with the virtual reader, and the printing tests print
# through a private CUPS server with a PDF queue, each started and stopped likewise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

log=$(mktemp /tmp/tillora-db-tests.XXXXXX)
trap 'rm -f "$log"' EXIT
chmod 666 "$log"
status=0
TILLORA_DB_TEST_LOG=$log QT_QPA_PLATFORM=offscreen bash scripts/with_postgres.sh bash scripts/with_pcscd.sh \
  bash scripts/with_cups.sh \
  ctest --test-dir build --output-on-failure --no-tests=error --timeout 120 -j "$(nproc)" || status=$?

sqlite_runs=$(grep -c '^sqlite$' "$log" || true)
pg_runs=$(grep -c '^postgresql$' "$log" || true)
echo "database tests: $sqlite_runs ran on SQLite, $pg_runs ran on PostgreSQL"
if [ "$sqlite_runs" -eq 0 ] || [ "$pg_runs" -eq 0 ]; then
  echo "database tests must run on both engines" >&2
  status=1
fi
QT_QPA_PLATFORM=offscreen bash scripts/with_postgres.sh bash scripts/bench_smoke.sh || status=1
exit $status
