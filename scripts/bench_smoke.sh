#!/usr/bin/env bash
# Runs each benchmark once at its smallest size, so that they keep building and running; the
# figures mean nothing at this size. Full-size runs are by hand (README, Benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
b=build
"$b/tillora-dbbench" 1 >/dev/null
"$b/tillora-printbench" 200 >/dev/null
"$b/tillora-searchbench" --products 1000 --runs 1 >/dev/null
"$b/tillora-salebench" --lines 10000 --runs 1 >/dev/null
"$b/tillora-reportbench" --year 1200 --runs 1 >/dev/null
echo "benchmarks: each ran once at its smallest size"
