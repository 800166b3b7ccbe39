#!/usr/bin/env bash
# The engine's own programs link no code of the modules: no strong symbol that an
# object of src/common, src/game or src/interface defines is defined in them.
# Usage: modules_unlinked_test.sh EXECUTABLE... -- MODULE_OBJECT...
set -euo pipefail

programs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do programs+=("$1"); shift; done
shift
[ ${#programs[@]} -gt 0 ] && [ $# -gt 0 ] || { echo "usage: $0 EXECUTABLE... -- OBJECT..." >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Strong text and data symbols only: inline functions and templates (weak) may be shared.
nm --defined-only "$@" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' | sort -u > "$scratch/modules"
[ -s "$scratch/modules" ] || { echo "no symbols in the module objects" >&2; exit 1; }

status=0
for program in "${programs[@]}"; do
    nm --defined-only "$program" | awk 'NF == 3 { print $3 }' | sort -u > "$scratch/program"
    if comm -12 "$scratch/modules" "$scratch/program" > "$scratch/both" && [ -s "$scratch/both" ]; then
        echo "$(basename "$program") holds $(wc -l < "$scratch/both") symbols of the modules, e.g.:"
        head -5 "$scratch/both" | c++filt
        status=1
    else
        echo "$(basename "$program"): no symbol of the modules"
    fi
done
exit $status
