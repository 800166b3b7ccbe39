#!/usr/bin/env bash
# Runs the include layering check on a scratch tree with planted includes, then
# on the same tree without them, then on broken layer descriptions.
# Usage: layercheck_test.sh <path to layercheck>
set -u
layercheck=$1
work=$(mktemp -d /tmp/tolvar-layercheck-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }
put() { mkdir -p "$(dirname "$work/$1")"; printf "$2" > "$work/$1"; }

# base < core < app; tool lies inside core's folder and stands above app.
printf 'base dirs=src/base uses=\ncore dirs=src/core uses=base\napp dirs=src/app/ uses=core\ntool dirs=src/core/tool uses=app\n' \
    > "$work/layers.txt"
put src/base/Base.h   '#pragma once\n'
put src/core/Core.h   '#pragma once\n#include "base/Base.h"\n'
# A missing header, a header under no area and a commented include are not judged.
put src/core/Core.cpp '#include "core/Core.h"\n#include "Missing.h"\n#include "main/Main.h"\n#include "app/App.h"\n// #include "app/App.h"\n'
put src/core/Shell.cpp '#include "core/tool/Tool.h"\n'
put src/core/io/Stream.cpp '#include "../Core.h"\n  #  include "../../app/App.h"\n'
put src/core/tool/Tool.h '#pragma once\n#include "app/App.h"\n#include "base/Base.h"\n#include "../Core.h"\n'
put src/app/App.h     '#pragma once\n#include "core/Core.h"\n#include "base/Base.h"\n'
put src/app/App.cpp   '#include "App.h"\n'
put src/main/Main.h   '#pragma once\n'
put src/main/Main.cpp '#include "app/App.h"\n#include "core/tool/Tool.h"\n'

"$layercheck" "$work/layers.txt" "$work" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "planted includes: exit code"
grep 'may not include' "$work/out" | sort > "$work/found"
cat > "$work/expected" <<'LINES'
src/core/Core.cpp:4: core may not include "app/App.h" (area app)
src/core/Shell.cpp:1: core may not include "core/tool/Tool.h" (area tool)
src/core/io/Stream.cpp:2: core may not include "../../app/App.h" (area app)
LINES
diff "$work/expected" "$work/found" > /dev/null || fail "planted includes: not exactly the three planted lines"

# Without the plants the tree is clean.
put src/core/Core.cpp '#include "core/Core.h"\n#include "Missing.h"\n#include "main/Main.h"\n// #include "app/App.h"\n'
put src/core/Shell.cpp '#include "core/Core.h"\n'
put src/core/io/Stream.cpp '#include "../Core.h"\n'
"$layercheck" "$work/layers.txt" "$work" "$work/src" > "$work/out" 2>&1 || fail "clean tree: exit $?"
grep -q -F "layercheck: 10 includes in 8 files keep to the layers of 4 areas" "$work/out" || fail "clean tree: no summary"

# Broken layer descriptions are refused before any file is read.
bad() {
    printf "$1" > "$work/bad.txt"
    "$layercheck" "$work/bad.txt" "$work" > "$work/out" 2>&1
    [ $? -eq 2 ] || fail "layers '$1': exit code"
    grep -q -F "$2" "$work/out" || fail "layers '$1': no message '$2'"
}
bad 'base dirs=src/base uses=app\ncore dirs=src/core uses=base\napp dirs=src/app uses=core\n' \
    'the uses of the areas run in a cycle: base -> app -> core -> base'
bad 'core dirs=src/core uses=core\n' 'cycle: core -> core'
bad 'core dirs=src/core uses=nowhere\n' 'area core uses nowhere, which is no area'
bad 'core dirs=src/core\napp dirs=src/app,src/core/\n' 'folder src/core is owned by both core and app'
bad 'core dirs=src/gone\n' 'folder src/gone of area core does not exist'
bad 'core dirs=src/core ueses=base\n' 'unknown field "ueses=base"'
bad 'core uses=base\n' 'area core owns no folder'
"$layercheck" "$work/nothing.txt" "$work" > "$work/out" 2>&1
[ $? -eq 2 ] || fail "missing layers file: exit code"
# The documented layer list, top down, against the same layers.
doc() {
    printf '# Tree\n\n    base  src/base  not the list\n\n## Layout\n\nText:\n\n%b\nMore text.\n\n    tests/  not the list\n' "$1" \
        > "$work/doc.md"
    "$layercheck" "$work/layers.txt" --list "$work/doc.md" > "$work/out" 2>&1
}
good='    tool  src/core/tool  the tool\n    app   src/app        the shell\n              over core\n    core  src/core       the core\n    base  src/base\n'
doc "$good" || fail "documented list: exit $?"
grep -q -F "holds the 4 areas" "$work/out" || fail "documented list: no summary"
listed() {
    doc "$1"
    [ $? -eq 1 ] || fail "list '$1': exit code"
    grep -q -F "$2" "$work/out" || fail "list '$1': no message '$2'"
}
listed "${good/    base  src\/base\\n/}" 'doc.md: area base is not in the layer list'
listed "$good    main  src/main\n" 'doc.md:14: layer main is no area'
listed "${good/src\/core /src\/base }" 'doc.md:12: area core is listed with src/base but owns src/core'
listed "    base  src/base\n${good/    base  src\/base\\n/}" 'doc.md:13: area core is listed below base, which it uses'
listed "$good    core  src/core\n" 'doc.md:14: area core is listed twice'
printf 'sys dirs=src/sys/a,src/sys/b uses=\n' > "$work/sys.txt"
printf '## Layout\n\n    sys  src/sys/{a,b}  both\n' > "$work/sys.md"
"$layercheck" "$work/sys.txt" --list "$work/sys.md" > "$work/out" 2>&1 || fail "folders in braces: exit $?"
printf '## Layout\n\nNo list.\n' > "$work/none.md"
"$layercheck" "$work/layers.txt" --list "$work/none.md" > "$work/out" 2>&1
[ $? -eq 2 ] || fail "no list: exit code"
echo "layercheck ok"
