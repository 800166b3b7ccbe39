#!/usr/bin/env bash
# The layers refuse an area whose folder lies inside another area's, whichever of
# the two is declared first.
# Usage: nesting_test.sh <cmake> <Layers.cmake>
set -u
cmake=$1
layers=$2
work=$(mktemp -d /tmp/tolvar-nesting-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }
mkdir -p "$work/src/a/b" "$work/src/ab"
touch "$work/src/a/A.cpp" "$work/src/a/b/B.cpp" "$work/src/ab/AB.cpp"

configure() {
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(nesting NONE)\ninclude(%s)\n%b' "$layers" "$1" \
        > "$work/CMakeLists.txt"
    rm -rf "$work/build"
    "$cmake" -S "$work" -B "$work/build" > "$work/out" 2>&1
}
while IFS='|' read -r areas message; do
    configure "$areas"
    [ $? -ne 0 ] || fail "'$areas' configured"
    grep -q -F "$message" "$work/out" || fail "'$areas': no message '$message'"
done <<'CASES'
tolvar_area(a DIRS src/a)\ntolvar_area(b DIRS src/a/b)\n|folder src/a/b of area b lies inside folder src/a of area a
tolvar_area(b DIRS src/a/b)\ntolvar_area(a DIRS src/a)\n|folder src/a/b of area b lies inside folder src/a of area a
tolvar_area(a DIRS src/a)\ntolvar_area(b DIRS src/a/)\n|folder src/a is owned by both a and b
CASES
# A folder whose name only begins with another's is beside it.
configure 'tolvar_area(a DIRS src/a)\ntolvar_area(ab DIRS src/ab)\n' || fail "src/ab beside src/a: exit $?"
echo "nesting ok"
