#!/usr/bin/env bash
# The folders inside the areas run one way: the real tree is clean against the
# folder list, every folder directly inside a listed area is on the list, and in a
# copy of src an include planted from each area's lowest folder into its highest is
# refused at its line, each plant alone.
# Usage: folders_test.sh <path to layercheck> <Folders.txt> <source root> [<area folder>...]
# The areas judged are those the list gives a line without a dot, and those named.
set -u
layercheck=$1
folders=$2
root=$3
shift 3
work=$(mktemp -d /tmp/tolvar-folders-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }

"$layercheck" "$folders" "$root" > "$work/out" 2>&1 || fail "the tree against $folders: exit $?"

# One copy of src; each plant is undone before the next.
cp -r "$root/src" "$work/src"

# name dir, one line a listed folder, in the list's order.
awk '!/^#/ && NF { for (i = 2; i <= NF; i++) if ($i ~ /^dirs=/) print $1, substr($i, 6) }' "$folders" > "$work/listed"
areas=$( (awk '$1 !~ /\./ { print $2 }' "$work/listed"; printf '%s\n' "$@") | sort -u)
for area in $areas; do
    [ -d "$root/$area" ] || fail "no area folder $area"
    grep -q " $area\$" "$work/listed" || fail "area $area has no line of its own in $folders"
    for dir in "$root/$area"/*/; do
        dir=${dir%/}
        dir=${dir#"$root/"}
        grep -q " $dir\$" "$work/listed" || fail "folder $dir is not in $folders"
    done

    # The area's first folder on the list is its lowest, the last its highest.
    low=$(grep " $area/" "$work/listed" | head -n 1 | cut -d' ' -f2)
    high=$(grep " $area/" "$work/listed" | tail -n 1)
    [ -n "$low" ] && [ "$low" != "${high#* }" ] || fail "area $area has fewer than two folders listed"
    file=$(cd "$root" && find "$low" -name '*.cpp' | sort | head -n 1)
    header=$(cd "$root" && find "${high#* }" -name '*.h' | sort | head -n 1)
    [ -n "$file" ] && [ -n "$header" ] || fail "no file to plant from $low into ${high#* }"
    cp "$work/$file" "$work/saved"
    printf '#include "%s"\n' "${header#src/}" >> "$work/$file"
    line=$(wc -l < "$work/$file")
    owner=$(grep " $low\$" "$work/listed" | cut -d' ' -f1)
    "$layercheck" "$folders" "$work" > "$work/out" 2>&1
    status=$?
    cp "$work/saved" "$work/$file"
    [ $status -eq 1 ] || fail "${header#src/} planted in $file: exit code $status"
    expected="$file:$line: $owner may not include \"${header#src/}\" (area ${high%% *})"
    [ "$(grep 'may not include' "$work/out")" = "$expected" ] || fail "${header#src/} in $file: not '$expected'"
done
echo "folders ok"
