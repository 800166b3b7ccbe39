#!/usr/bin/env bash
# link_layers.sh on two small areas: a call down passes, a call up is refused
# with the object and the symbol that make it, and a tool that fails fails it.
# Usage: link_layers_test.sh <link_layers.sh> <c++ compiler>
set -u
check=$1
cxx=$2
work=$(mktemp -d /tmp/tolvar-linklayers-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }

cd "$work" || exit 1
printf 'int Low() { return 1; }\nint Up();\nint CallsUp() { return Up(); }\n' > low_up.cpp
printf 'int Low() { return 1; }\n' > low.cpp
printf 'int Low();\nint Up() { return Low(); }\n' > high.cpp
for f in low_up low high; do "$cxx" -c "$f.cpp" -o "$f.o" || fail "cannot compile $f.cpp"; done
printf 'low dirs=src/low uses=\nhigh dirs=src/high uses=low\n' > layers.txt

printf 'low %s\nhigh %s\n' "$work/low.o" "$work/high.o" > objects.txt
"$check" layers.txt objects.txt > out 2>&1 || fail "a call down is refused"

printf 'low %s\nhigh %s\n' "$work/low_up.o" "$work/high.o" > objects.txt
"$check" layers.txt objects.txt > out 2>&1
[ $? -eq 1 ] || fail "a call up passes"
grep -q "^low: $work/low_up.o needs Up(), defined in high, which low may not use$" out ||
    fail "the refusal names no object and symbol"

printf 'low %s\nhigh %s\n' "$work/missing.o" "$work/high.o" > objects.txt
"$check" layers.txt objects.txt > out 2>&1
[ $? -eq 2 ] || fail "a missing object passes"
echo "the link check passes a call down and names a call up"
