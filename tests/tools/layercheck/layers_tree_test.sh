#!/usr/bin/env bash
# The layer check on a copy of the real tree: includes planted against the layers
# are found with file and line, and the documented layer list is held to the build's.
# Usage: layers_tree_test.sh <path to layercheck> <layers.txt> <source root>
set -u
layercheck=$1
layers=$2
root=$3
work=$(mktemp -d /tmp/tolvar-layertree-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }
cp -r "$root/src" "$work/src"
cp "$root/README.md" "$work/README.md"

"$layercheck" "$layers" "$work" > "$work/out" 2>&1 || fail "the copy is not clean: exit $?"

# file|include|area it belongs to|area of the file: each planted alone at the file's end.
while IFS='|' read -r file header owner area; do
    cp "$work/$file" "$work/saved"
    printf '#include "%s"\n' "$header" >> "$work/$file"
    line=$(wc -l < "$work/$file")
    "$layercheck" "$layers" "$work" > "$work/out" 2>&1
    status=$?
    cp "$work/saved" "$work/$file"
    [ $status -eq 1 ] || fail "$header in $file: exit code $status"
    expected="$file:$line: $area may not include \"$header\" (area $owner)"
    [ "$(grep 'may not include' "$work/out")" = "$expected" ] || fail "$header in $file: not '$expected'"
done <<'PLANTS'
src/engine/script/vm/VMachineFast.cpp|engine/world/bsp/BspTree.h|world|script
src/engine/sound/SndManager.cpp|engine/script/compiler/ScrGlobals.h|script|sound
PLANTS

"$layercheck" "$layers" --list "$work/README.md" > "$work/out" 2>&1 || fail "the documented layer list: exit $?"
grep -v '^    lua  ' "$work/README.md" > "$work/NoLua.md"
cmp -s "$work/README.md" "$work/NoLua.md" && fail "the documented layer list has no lua line"
"$layercheck" "$layers" --list "$work/NoLua.md" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "the list without lua: exit code"
grep -q -F "area lua is not in the layer list" "$work/out" || fail "the list without lua: lua not named"
echo "layers tree ok"
