#!/usr/bin/env bash
# The content generator's command line: two runs give the same tree and the
# reviewed manifest; a run over a played tree keeps the player's settings; verify names a file no reader knows, a file the manifest
# does not list, a cut skin and model, a damaged archive and a pack line taken
# off its list; a name the game cannot tell from another is refused; the game
# starts in a copy of the tree as `make run` starts it without a display.
# Usage: mkcontent_test.sh <mkcontent> <tolvar> <content folder of the sources>
# TOLVAR_CONTENT names the tree the test fixture made; it is only read.
set -u
mkcontent=$1
tolvar=$2
content=$3
tree=${TOLVAR_CONTENT:?no tree}
work=$(mktemp -d /tmp/tolvar-mkcontent-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }

# Wrong arguments.
for args in "" "bogus" "map" "map toolong" "map nosuch" "all extra" "all --out"; do
    "$mkcontent" $args > "$work/out" 2>&1
    [ $? -eq 2 ] || fail "'$args': exit code"
done
grep -q "at most 5 characters" <("$mkcontent" map toolong 2>&1) || fail "no length message"

# A second tree has the same bytes and the reviewed manifest.
"$mkcontent" all --out "$work/B" > "$work/out" 2>&1 || fail "all: exit code $?"
diff -r "$tree" "$work/B" > "$work/out" 2>&1 || fail "two trees differ"
diff -u "$content/manifest.txt" "$work/B/manifest.txt" > "$work/out" 2>&1 ||
    fail "the manifest differs from content/manifest.txt (update it with the change)"
"$mkcontent" verify --out "$work/B" > "$work/out" 2>&1 || fail "verify of a fresh tree: exit code $?"

# A run over a played tree keeps the player's settings and what the game wrote
# there, and gives the rest afresh: a file of its own that was changed is written
# again, and verify leaves the player's settings out. With none standing, the
# settings are written again.
cp -r "$work/B" "$work/P"
echo "addvar snd_volume float; snd_volume = 0.25" >> "$work/P/Tolvar/Cfg/console.cfg"
cp "$work/P/Tolvar/Cfg/console.cfg" "$work/played.cfg"
echo "bind w forward" > "$work/P/Tolvar/Cfg/keys.cfg"
echo changed > "$work/P/Tolvar/base.ARC"
"$mkcontent" all --out "$work/P" > "$work/out" 2>&1 || fail "all over a played tree: exit code $?"
cmp "$work/played.cfg" "$work/P/Tolvar/Cfg/console.cfg" > /dev/null || fail "the player's console.cfg was written over"
[ "$(cat "$work/P/Tolvar/Cfg/keys.cfg")" = "bind w forward" ] || fail "the game's keys.cfg was not kept"
diff -r -x console.cfg -x keys.cfg "$work/B" "$work/P" > "$work/out" 2>&1 || fail "the rest of a played tree is not the sources' own"
"$mkcontent" verify --out "$work/P" > "$work/out" 2>&1 || fail "verify of a played tree: exit code $?"
grep -q -x -F "verify: Tolvar/Cfg/console.cfg: the player's own, left unchecked" "$work/out" || fail "the player's settings are not named"
rm "$work/P/Tolvar/Cfg/console.cfg"
"$mkcontent" all --out "$work/P" > "$work/out" 2>&1 || fail "all without settings: exit code $?"
cmp "$work/B/Tolvar/Cfg/console.cfg" "$work/P/Tolvar/Cfg/console.cfg" > /dev/null || fail "no console.cfg written where none stood"

# A file no reader knows fails its own check; a file the manifest does not list
# fails the whole one, but what a game run writes there does not.
cp -r "$work/B" "$work/G"
echo stray > "$work/G/Tolvar/nosuch.bin"
"$mkcontent" verify Tolvar/nosuch.bin --out "$work/G" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "a file no reader knows: exit code"
grep -q -x -F "verify: Tolvar/nosuch.bin: no reader knows this file, and the manifest does not list it" "$work/out" || fail "the unknown file is not named"
rm "$work/G/Tolvar/nosuch.bin"
echo stray > "$work/G/Tolvar/stray.txt"
echo half > "$work/G/Tolvar/Cfg/console.cfg.tmp"
"$mkcontent" verify --out "$work/G" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "a stray file: exit code"
grep -q -x -F "verify: Tolvar/stray.txt: not in the manifest" "$work/out" || fail "the stray file is not named"
[ "$(grep -c 'not in the manifest' "$work/out")" = 1 ] || fail "a file the game writes is flagged"

# A skin cut before its end and a model cut after its header: each refusal names
# the reader's own reason, and the engine's back trace stands on a line of its own.
skin=Tolvar/Objects/Boats/boat/boat.skin
model=Tolvar/Objects/Boats/boat/boat.model
head -c $(($(stat -c %s "$work/B/$skin") - 6)) "$work/B/$skin" > "$work/G/$skin"
"$mkcontent" verify "$skin" --out "$work/G" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "a cut skin: exit code"
grep -q -F "verify: $skin: MESHMAN refused it: Unexpected end of file in skin " "$work/out" ||
    fail "the skin's reason is not named"
grep -q -x "Caught in function cModelSkin::Load<-.*<-cModelManager::Precache" "$work/out" || fail "the skin's back trace runs on"
cp "$work/B/$skin" "$work/G/$skin"
head -c 12 "$work/B/$model" > "$work/G/$model"
"$mkcontent" verify "$model" --out "$work/G" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "a cut model: exit code"
grep -q -F "verify: $model: MESHMAN refused it: Unexpected end of file in model " "$work/out" ||
    fail "the model's reason is not named"
grep -q -x "Caught in function cModelDef::Load" "$work/out" || fail "the model's back trace runs on"

# One byte of the compressed member at sector 0 of base.ARC changed: named beyond its CRC.
cp -r "$work/B" "$work/C"
byte=$(od -An -tu1 -j 10 -N 1 "$work/C/Tolvar/base.ARC" | tr -d ' ')
printf "\\$(printf '%03o' $((byte ^ 0x55)))" | dd of="$work/C/Tolvar/base.ARC" bs=1 seek=10 conv=notrunc 2>/dev/null
"$mkcontent" verify --out "$work/C" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "damaged member: exit code"
grep -q "^verify: Tolvar/base.ARC: crc " "$work/out" || fail "the CRC is not named"
[ "$(grep -c '^verify: Tolvar/base.ARC: ' "$work/out")" -ge 2 ] || fail "no reader named the damage"

# A declared line of the pack taken off its list; a line declared that is not logged.
line="file 'ANIMS/EARLY.AP' was skipped"
cp -r "$content/src" "$work/src"
grep -v -x -F "$line" "$content/src/Packs/base.mtp.declared" > "$work/src/Packs/base.mtp.declared"
"$mkcontent" verify --out "$work/B" --src "$work/src" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "undeclared line: exit code"
grep -q -x -F "verify: Tolvar/Packs/base.mtp: logged: $line" "$work/out" || fail "the undeclared line is not named"
cp "$content/src/Packs/base.mtp.declared" "$work/src/Packs/base.mtp.declared"
echo "file 'NOTHING.WAV' was skipped" >> "$work/src/Packs/base.mtp.declared"
"$mkcontent" verify --out "$work/B" --src "$work/src" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "declared line not logged: exit code"
grep -q -F "declared but not logged: file 'NOTHING.WAV' was skipped" "$work/out" || fail "the missing line is not named"

# A data script with a syntax error: its run with the real registrations names it.
cp -r "$content/src" "$work/broken"
echo 'RegisterItems(' >> "$work/broken/scripts/items.lua"
"$mkcontent" all --out "$work/E" --src "$work/broken" > /dev/null 2>&1 || fail "broken script: all failed"
"$mkcontent" verify --out "$work/E" --src "$work/broken" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "broken data script: exit code"
grep -q "logged: script 'scripts/items.lua' failed: scripts/items.lua:" "$work/out" || fail "the broken script is not named"

# A shader of the pack that never reaches EndShader: its load and its log line are named.
cp -r "$content/src" "$work/noend"
printf 'function Broken()\n    BeginShader()\nend\n' >> "$work/noend/scripts/base.script"
"$mkcontent" all --out "$work/F" --src "$work/noend" > /dev/null 2>&1 || fail "broken shader: all failed"
"$mkcontent" verify --out "$work/F" --src "$work/noend" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "broken shader: exit code"
grep -q -F "verify: Tolvar/shaders.mtp: the shader Broken does not load" "$work/out" || fail "the broken shader is not named"
grep -q -F "the shader system logged: Couldn't load shader 'Broken'" "$work/out" || fail "its log line is not named"

# Two sources the game would take for one: the second is refused and leaves no line.
cp "$content/src/Text/order.txt" "$work/src/Text/ORDER.txt"
"$mkcontent" base --out "$work/D" --src "$work/src" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "sources differing in case: exit code"
grep -q "Tolvar/Text/order.txt: refused: it differs only in case from 'Tolvar/Text/ORDER.txt'" "$work/out" ||
    fail "the refused name is not named"
[ "$(grep -ci 'Tolvar/Text/order.txt' "$work/D/manifest.txt")" = 1 ] || fail "a refused name has a manifest line"

# The game in a copy of the tree, headless; Ctrl-C ends it.
cp -r "$tree" "$work/game"
cp "$tolvar" "$work/game/bin/"
mkdir -p "$work/run"
cd "$work/game/bin"
export XDG_RUNTIME_DIR="$work/run" TOLVAR_REGISTRY="$work/registry" TOLVAR_NO_MESSAGEBOX=1 SDL_VIDEODRIVER=dummy
./tolvar -dedicated < /dev/null > stdout.txt 2>&1 &
pid=$!
for _ in $(seq 200); do
    grep -q -F "Entering main loop" debug.log 2>/dev/null && break
    sleep 0.1
done
if ! grep -q -F "Entering main loop" debug.log 2>/dev/null; then
    kill -KILL $pid
    cp debug.log "$work/out"
    fail "the main loop did not start"
fi
kill -INT $pid
wait $pid
status=$?
cp debug.log "$work/out"
[ $status -eq 0 ] || fail "exit code $status after Ctrl-C"
grep -q -F "Home Path = '.\\..\\Tolvar\\'" debug.log || fail "not started on the game directory"
grep -i "not found" debug.log | grep -q -i -F 'cfg\console.cfg' && fail "the console configuration was not found"
cmp ../Tolvar/Cfg/console.cfg "$tree/Tolvar/Cfg/console.cfg" > /dev/null || fail "the console configuration changed"
echo "mkcontent ok"
