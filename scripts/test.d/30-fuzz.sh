#!/usr/bin/env bash
# Stage: a bounded fuzz run of the whole conversion (about a minute) from the committed seed
# corpus; prints its executions and coverage. Any broken rule, crash or hang fails the stage.
set -euo pipefail
root=${SORRELIN_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
SORRELIN_FUZZ_SECONDS=${SORRELIN_FUZZ_SECONDS:-60} exec "$root/scripts/fuzz" --fresh
