#!/usr/bin/env bash
# Runs the script compiler tool on a good and a broken project.
# Usage: xscc_test.sh <path to xscc>
set -u
xscc=$1
work=$(mktemp -d /tmp/tolvar-xscc-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }

# A little-endian word as printf escapes.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }

# The export file of a program whose root class exports nothing.
mkdir -p "$work/game/scripts/levels"
printf "$(le32 0)$(le32 0)$(le32 0)$(le32 10)$(le32 16)$(le32 0)$(le32 -1)cBaseClass$(le32 0)$(le32 0)" \
    > "$work/game/scripts/scripter.exp"
printf 'class A\n{\n    int i;\n    void f()\n    {\n        i = 2;\n    }\n}\n' > "$work/game/scripts/levels/a.scr"
printf 'scripts/levels/a.scr\n' > "$work/game/scripts/levels/good.spj"
printf 'class B\n{\n    void f()\n    {\n        break;\n    }\n}\n' > "$work/game/scripts/levels/b.scr"
printf 'scripts/levels/b.scr\n' > "$work/game/scripts/levels/bad.spj"

"$xscc" -d "$work/game" scripts/levels/good.spj > "$work/out" 2>&1 || fail "good project: exit $?"
grep -q -F "xscc: scripts/levels/good.spj compiled" "$work/out" || fail "no success line"
[ "$(head -c 2 "$work/game/scripts/levels/good.xsc")" = "FS" ] || fail "no compiled project"

"$xscc" -d "$work/game" scripts/levels/bad.spj > "$work/out" 2>&1
[ $? -eq 1 ] || fail "broken project: exit code"
grep -q -F "b.scr : LINE 5:  ERROR:  Breakable block not found" "$work/out" || fail "no error line"
[ ! -e "$work/game/scripts/levels/bad.xsc" ] || fail "a broken project left a compiled file"

# A chain of a million terms is refused with the compiler's line-numbered message.
{
    printf 'class D\n{\n    int i;\n    void f()\n    {\n        i = 1'
    yes '+1' | head -n 999999 | tr -d '\n'
    printf ';\n    }\n}\n'
} > "$work/game/scripts/levels/deep.scr"
printf 'scripts/levels/deep.scr\n' > "$work/game/scripts/levels/deep.spj"
"$xscc" -d "$work/game" scripts/levels/deep.spj > "$work/out" 2>&1
[ $? -eq 1 ] || fail "deep project: exit code"
grep -q -F "deep.scr : LINE 6:  ERROR:  expression nested too deeply" "$work/out" || fail "no depth error line"
grep -q -F "xscc: scripts/levels/deep.spj did not compile" "$work/out" || fail "no failure line"
grep -q -e "Sanitizer" -e "runtime error" "$work/out" && fail "a sanitizer report"
[ ! -e "$work/game/scripts/levels/deep.xsc" ] || fail "a refused project left a compiled file"

"$xscc" -d "$work/game" -e missing.exp scripts/levels/good.spj > "$work/out" 2>&1
[ $? -eq 2 ] || fail "missing export file: exit code"
"$xscc" > "$work/out" 2>&1
[ $? -eq 2 ] || fail "no arguments: exit code"
echo "xscc ok"
