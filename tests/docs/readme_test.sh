#!/usr/bin/env bash
# Holds the README to the program: its size, its key table (through the key file test),
# the console commands its table names (against the running program's `help`), the ratios
# it quotes (against docs/performance.md) and its links into docs/.
# Usage: readme_test.sh <README.md> <tolvar> <game_tests>; TOLVAR_CONTENT names the tree.
#        readme_test.sh --planted <README.md> <tolvar> <game_tests>: the check on damaged copies.
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --planted ]; then
    # Each damaged copy must fail, naming what is wrong.
    shift
    readme=$1; shift
    work=$(mktemp -d /tmp/tolvar-readme-XXXXXX)
    trap 'rm -rf "$work"' EXIT
    cp -r "$(dirname "$readme")/docs" "$work/docs"
    planted() {
        local what=$1 expect=$2 edit=$3
        shift 3
        sed "$edit" "$readme" > "$work/README.md"
        cmp -s "$readme" "$work/README.md" && { echo "FAIL: $what: the edit changed nothing"; exit 1; }
        local out
        out=$("$0" "$work/README.md" "$@" 2>&1) && { echo "FAIL: $what: the check passed"; exit 1; }
        grep -q -F -e "$expect" <<<"$out" || { echo "FAIL: $what: no line naming '$expect':"; echo "$out"; exit 1; }
        echo "ok: $what"
    }
    planted "no reel" "controls drifted" '/^| `reel` |/d' "$@"
    planted "a command the program lacks" "sv_savex" 's/^| `sv_save NAME`/| `sv_savex NAME`/' "$@"
    planted "a ratio docs/performance.md lacks" "9.9x" '$a\
The pile runs at 9.9x Bullet.' "$@"
    planted "a link that leads nowhere" "docs/nothing.md" '$a\
See [docs/nothing.md](docs/nothing.md).' "$@"
    exit 0
fi

readme=$1
tolvar=$2
game_tests=$3
dir=$(dirname "$readme")
faults=0
work=$(mktemp -d /tmp/tolvar-readme-XXXXXX)
trap 'rm -rf "$work"' EXIT
fault() { echo "README: $*"; faults=$((faults + 1)); }

lines=$(wc -l < "$readme")
[ "$lines" -le 250 ] || fault "$lines lines, more than 250"
awk 'length > 300 { printf "README: line %d has %d characters, more than 300\n", NR, length }' "$readme" | grep . && faults=$((faults + 1))

# The key table is the key file the game writes.
TOLVAR_README=$readme "$game_tests" --gtest_filter=KeyFile.TheReadmeListsTheKeysOfTheKeyFile > "$work/keys.out" 2>&1 \
    || { fault "the controls drifted from the key file:"; sed -n '/drifted/,/^\[/p' "$work/keys.out"; }

# The commands of the console's table, the first word of each row's first cell, are in `help`.
commands=$(awk '/^### The console/ { on = 1; next } /^##/ { on = 0 } on && /^\| `/' "$readme" |
           sed -E 's/^[|] `([A-Za-z_][A-Za-z0-9_]*).*/\1/' | sort -u)
[ -n "$commands" ] || fault "the console part names no command"
tree=${TOLVAR_CONTENT:?no tree}
cp -r "$tree/Tolvar" "$work/Tolvar" && mkdir -p "$work/bin" "$work/run" || { echo "FAIL: no tree to copy"; exit 1; }
(cd "$work/bin" && printf 'help\nExit\n' |
    XDG_RUNTIME_DIR="$work/run" TOLVAR_REGISTRY="$work/registry" TOLVAR_NO_MESSAGEBOX=1 SDL_VIDEODRIVER=dummy \
    timeout 120 "$tolvar" -dedicated -developper -cheats > stdout.txt 2>&1)
grep -q "FUNCTIONS:" "$work/bin/stdout.txt" || { echo "FAIL: help printed no listing"; cat "$work/bin/stdout.txt"; exit 1; }
for c in $commands; do
    grep -q -E "^ ?$c - |(^| )$c( |$)" "$work/bin/stdout.txt" || fault "\`$c\` is not in the program's help listing"
done

# Every ratio quoted stands in the performance notes.
for r in $(grep -o -E '\b[0-9]+(\.[0-9]+)?x\b' "$readme" | sort -u); do
    grep -q -F -e "$r" "$dir/docs/performance.md" || fault "the ratio $r is not in docs/performance.md"
done

# Every link into docs/ resolves.
for l in $(grep -o -E '\]\(docs/[^)#]*' "$readme" | sed 's/^](//' | sort -u); do
    [ -e "$dir/$l" ] || fault "the link $l leads nowhere"
done

[ "$faults" -eq 0 ] || { echo "FAIL: $faults faults"; exit 1; }
echo "README holds: $lines lines, $(echo $commands | wc -w) commands found in help"
