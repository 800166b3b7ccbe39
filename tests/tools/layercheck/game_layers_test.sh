#!/usr/bin/env bash
# The game's three areas on the real layers: each owns a folder of its own under
# src/game, bottom up, and in a copy of src an actor that includes the server, or
# the game data that includes the angler, is refused at its line.
# Usage: game_layers_test.sh <path to layercheck> <layers.txt> <source root>
set -u
layercheck=$1
layers=$2
root=$3
work=$(mktemp -d /tmp/tolvar-gamelayers-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }

# Bottom up: gamebase, gameplay over it, gamemodule over that.
for line in '^gamebase dirs=src/game/base uses=' '^gameplay dirs=src/game/play uses=(.*,)?gamebase(,|$)' \
            '^gamemodule dirs=src/game/module uses=(.*,)?gameplay(,|$)'; do
    grep -qE "$line" "$layers" || fail "no area line like '$line' in $layers"
done
# No game area's folder lies inside another area's folder, nor another's inside a game area's.
awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^dirs=/) { n = split(substr($i, 6), d, ","); for (j = 1; j <= n; j++) print $1, d[j] } }' \
    "$layers" > "$work/dirs"
while read -r area dir; do
    while read -r other inner; do
        case "$dir $inner" in src/game/* | *" src/game/"*) ;; *) continue ;; esac
        case "$inner" in "$dir"/*) echo "$inner of $other lies inside $dir of $area" ;; esac
    done < "$work/dirs"
done < "$work/dirs" > "$work/out"
[ -s "$work/out" ] && fail "nested area folders"

# plant <file> <header> <expected message after "file:line: ">
plant() {
    rm -rf "$work/src"
    cp -r "$root/src" "$work/src"
    [ -f "$work/$1" ] || fail "no $1 to plant into"
    printf '#include "%s"\n' "$2" >> "$work/$1"
    local line
    line=$(wc -l < "$work/$1")
    "$layercheck" "$layers" "$work" > "$work/out" 2>&1
    [ $? -eq 1 ] || fail "$2 in $1: exit code"
    grep 'may not include' "$work/out" > "$work/found"
    printf '%s:%s: %s\n' "$1" "$line" "$3" | diff - "$work/found" > /dev/null \
        || fail "$2 in $1: not exactly the planted line"
}
plant src/game/play/fish/tasks/AiTaskAttack.cpp game/module/server/GameServer.h \
    'gameplay may not include "game/module/server/GameServer.h" (area gamemodule)'
plant src/game/base/data/GameDataManager.cpp game/play/angler/ObjPlayer.h \
    'gamebase may not include "game/play/angler/ObjPlayer.h" (area gameplay)'
echo "game layers ok"
