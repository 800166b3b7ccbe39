#!/usr/bin/env bash
# Runs the include order check on a scratch tree with planted faults, mends it
# with --fix, and checks the mended tree and what it kept.
# Usage: includeorder_test.sh <path to includeorder>
set -u
includeorder=$1
work=$(mktemp -d /tmp/tolvar-includeorder-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }
put() { mkdir -p "$(dirname "$work/$1")"; printf "$2" > "$work/$1"; }

# In order: the own header, <system>, "project"; an #if ends a run, whose own
# run (planted unsorted) is judged and mended where it stands.
put src/a/Good.cpp '#include "a/Good.h"\n\n#include <cstdio>\n#include <vector>\n\n#include "a/Other.h"\n#include "b/B.h"\n\n#ifdef X\n#include <zlib.h>\n#include <cmath>\n#endif\n'
put src/a/Good.h '#pragma once\n\n#include <string>\n\n#include "b/B.h"\n'
# Out of order: project before system; unsorted; own header not first; no blank line between groups.
put src/a/Project.cpp '#include "a/Project.h"\n\n#include "b/B.h"\n\n#include <vector>\n'
put src/a/Sorted.h '#pragma once\n#include <vector>\n#include <string>\n'
put src/a/Own.cpp '#include <cstdio>\n\n#include "a/Own.h"\n'
put src/b/Blank.cpp '#include <cstdio>\n#include "b/B.h"\nint x;\n'
# A test's header under test, first and alone, is its main header; XTest.cpp's X.h is found anywhere.
put tests/a/UnderTest.cpp '#include "a/Good.h"\n\n#include <vector>\n\n#include "b/B.h"\n'
put tests/a/OwnTest.cpp '#include <vector>\n\n#include "b/B.h"\n#include "a/Own.h"\n'

"$includeorder" "$work" src tests > "$work/out" 2>&1
[ $? -eq 1 ] || fail "planted faults: exit code"
grep ': includes out of order' "$work/out" | cut -d: -f1,2 | sort > "$work/found"
printf 'src/a/Good.cpp:10\nsrc/a/Own.cpp:1\nsrc/a/Project.cpp:1\nsrc/a/Sorted.h:2\nsrc/b/Blank.cpp:1\ntests/a/OwnTest.cpp:1\n' > "$work/expected"
diff "$work/expected" "$work/found" >&2 || fail "planted faults: not exactly the six planted runs"

"$includeorder" --fix "$work" src tests > "$work/out" 2>&1 || fail "--fix: exit code"
"$includeorder" "$work" src tests > "$work/out" 2>&1 || fail "the mended tree is not in order"
[ "$(cat "$work/src/a/Own.cpp")" = "$(printf '#include "a/Own.h"\n\n#include <cstdio>')" ] || fail "--fix: own header not first"
[ "$(head -1 "$work/tests/a/OwnTest.cpp")" = '#include "a/Own.h"' ] || fail "--fix: the test's own header not first"
[ "$(cat "$work/src/b/Blank.cpp")" = "$(printf '#include <cstdio>\n\n#include "b/B.h"\nint x;')" ] || fail "--fix: groups not set off"
# The conditional run is kept where it stands, sorted within itself.
grep -A3 '#ifdef X' "$work/src/a/Good.cpp" | tr '\n' ' ' | grep -qF '#ifdef X #include <cmath> #include <zlib.h> #endif' \
    || fail "--fix: the conditional run moved"

"$includeorder" "$work" missing > "$work/out" 2>&1
[ $? -eq 2 ] || fail "a missing folder: exit code"
echo "PASS"
