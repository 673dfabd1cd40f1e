#!/usr/bin/env bash
# Stage: a bounded fuzz run of the whole conversion (about a minute) from the committed seed
# corpus; prints its executions and coverage. Any broken rule, crash or hang fails the stage.
set -euo pipefail
root=${SORRELIN_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
# A fixed seed makes the run repeatable, so a result here can be reproduced at home.
SORRELIN_FUZZ_SEED=${SORRELIN_FUZZ_SEED:-1} SORRELIN_FUZZ_SECONDS=${SORRELIN_FUZZ_SECONDS:-60} exec "$root/scripts/fuzz" --fresh
