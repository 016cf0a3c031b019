#!/usr/bin/env bash
# Benchmark of chamfer: bench/run.sh [--program PATH] [--reps N]
set -euo pipefail
exec python3 "$(dirname "$0")/bench.py" "$@"
