#!/usr/bin/env bash
# The layers at link time: every symbol an area's objects need is defined in that
# area or in one it may use, or outside every area (the system's libraries).
# A symbol defined only in an area out of reach is a call that runs back up,
# named with the object that makes it.
# Usage: link_layers.sh <layers.txt> <objects.txt>
#   layers.txt   "<area> dirs=... uses=<a>,<b>" lines (tolvar_write_layers)
#   objects.txt  "<area> <object>;<object>;..." lines, an area a line
set -euo pipefail
layers=$1
objects=$2
[ -s "$layers" ] && [ -s "$objects" ] || { echo "usage: $0 LAYERS OBJECTS" >&2; exit 2; }

work=$(mktemp -d /tmp/tolvar-linklayers-XXXXXX)
trap 'rm -rf "$work"' EXIT

# "<area> <object> <kind> <symbol>": kind U for needed, D for a strong definition,
# W for a weak one (inline functions and templates, which any area may hold).
while read -r area list; do
    [ -n "$list" ] || continue
    IFS=';' read -r -a files <<< "$list"
    for file in "${files[@]}"; do
        [ -f "$file" ] || { echo "$area: no object $file (build it first)" >&2; exit 2; }
    done
    if ! nm -A "${files[@]}" > "$work/nm" 2> "$work/nm.err"; then
        echo "nm failed on the objects of $area:" >&2
        head -5 "$work/nm.err" >&2
        exit 2
    fi
    awk -v area="$area" '
        # "file: U sym" for a need, "file:address K sym" for a definition.
        NF != 3 { next }
        { file = $1; sub(/:[0-9a-f]*$/, "", file) }
        $2 == "U" { print area, file, "U", $3; next }
        $2 ~ /^[TDBR]$/ { print area, file, "D", $3; next }
        $2 ~ /^[tdbrVvWwu]$/ { print area, file, "W", $3 }
    ' "$work/nm" >> "$work/symbols"
done < "$objects"
[ -s "$work/symbols" ] || { echo "no symbols read from $objects" >&2; exit 2; }

awk '
    FNR == NR {
        for (i = 2; i <= NF; i++)
            if ($i ~ /^uses=/) uses[$1] = substr($i, 6)
        next
    }
    { kind[NR] = $3; area[NR] = $1; file[NR] = $2; sym[NR] = $4
      if ($3 != "U") { defined[$1 SUBSEP $4] = 1 }
      if ($3 == "D") { owner[$4] = owner[$4] ? owner[$4] "," $1 : $1 } }
    # The areas reachable from a through uses, a included, as " a b c ".
    function reach(a,    todo, n, i, k, parts, seen, out, x) {
        if (a in closure) return closure[a]
        n = 1; todo[1] = a; out = " "
        for (i = 1; i <= n; i++) {
            x = todo[i]
            if (x in seen) continue
            seen[x] = 1; out = out x " "
            k = split(uses[x], parts, ",")
            for (j = 1; j <= k; j++) if (parts[j] != "") todo[++n] = parts[j]
        }
        return closure[a] = out
    }
    END {
        bad = 0
        for (r = 1; r <= NR; r++) {
            if (kind[r] != "U" || !(sym[r] in owner)) continue
            # The global allocation functions are replaceable: the one core
            # defines stands in for the standard library'"'"'s everywhere.
            if (sym[r] ~ /^_Z(nw|na|dl|da)/) continue
            ok = 0; mine = reach(area[r])
            k = split(mine, within, " ")
            for (j = 1; j <= k && !ok; j++) if ((within[j] SUBSEP sym[r]) in defined) ok = 1
            if (ok) continue
            printf "%s: %s needs %s, defined in %s, which %s may not use\n", area[r], file[r], sym[r], owner[sym[r]], area[r]
            bad++
        }
        exit bad ? 1 : 0
    }
' "$layers" "$work/symbols" > "$work/out" || status=$?
status=${status:-0}
if [ "$status" -ne 0 ]; then
    # Demangled, and a sorted list so that a run reads the same every time.
    c++filt < "$work/out" | sort -u
    echo "$(sort -u "$work/out" | wc -l) symbols needed across the layers"
    exit 1
fi
echo "every area links against itself and the areas it may use"
