#!/usr/bin/env bash
# Damaged files in copies of the tree: verify names each and exits 1 (never an
# abort or a hang), and the dedicated server started on the lake with one of them
# ends in order, naming what it refused, with no sanitizer report. A verify of the
# whole tree takes most of a minute under the sanitizers, so damages that do not
# hide one another share one copy and one verify, each named on its own line.
# Usage: damaged_test.sh <mkcontent> <tolvar> <content folder of the sources>
# TOLVAR_CONTENT names the tree the test fixture made; it is only read.
set -u
mkcontent=$1
tolvar=$2
content=$3
tree=${TOLVAR_CONTENT:?no tree}
work=$(mktemp -d /tmp/tolvar-damaged-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }
mkdir -p "$work/run"
export XDG_RUNTIME_DIR="$work/run" TOLVAR_REGISTRY="$work/registry" TOLVAR_NO_MESSAGEBOX=1 SDL_VIDEODRIVER=dummy

# A fresh copy of the tree in $work/T with one file damaged by the command given.
damaged() {
    rm -rf "$work/T"
    cp -r "$tree" "$work/T"
    (cd "$work/T/Tolvar" && eval "$1")
}

# One more damage in the copy made last.
also() { (cd "$work/T/Tolvar" && eval "$1"); }

# verify of the damaged tree: exit 1 and no sanitizer report; its output stays in $work/verified.
verify_tree() {
    timeout 120 "$mkcontent" verify --out "$work/T" > "$work/out" 2>&1
    status=$?
    cp "$work/out" "$work/verified"
    [ $status -eq 1 ] || fail "$1: verify exit code $status"
    grep -q "Sanitizer" "$work/out" && fail "$1: a sanitizer report in verify"
}
# The last verify_tree's output names the damage: the line given.
says() {
    grep -q -F -- "$2" "$work/verified" || { cp "$work/verified" "$work/out"; fail "$1: verify does not say '$2'"; }
}

# The dedicated server on the lake, Exit on its input: exit 0, the line given in its log.
game_names() {
    cp "$tolvar" "$work/T/bin/"
    (cd "$work/T/bin" && echo Exit | timeout 30 ./tolvar -dedicated -spmap sl > stdout.txt 2>&1)
    status=$?
    cp "$work/T/bin/debug.log" "$work/out"
    [ $status -eq 0 ] || fail "$1: the game's exit code $status"
    grep -q -F -- "$2" "$work/T/bin/debug.log" || fail "$1: the game does not say '$2'"
    grep -q "Sanitizer" "$work/T/bin/stdout.txt" && { cp "$work/T/bin/stdout.txt" "$work/out"; fail "$1: a sanitizer report"; }
    true
}

# The line a damage appends to a source: the one after its last.
next_line() { echo $(( $(wc -l < "$content/src/$1") + 1 )); }

# Damages each copy holds, named for the cases below.
# A pattern that backtracks for hours ends with the run's budget.
backtrack='echo '\''s = string.rep("a", 100000) s:gsub("a*a*a*a*b", "")'\'' >> scripts/items.lua'
# Levels without what no level can be played without.
cut_level() { head -c "$1" "$tree/Tolvar/Bsp/sl.bsp" > Bsp/sl.bsp; }
# A shader pack whose script part is damaged: its directory (two scripts now) takes the
# damage, and its names come out unreadable.
shader_pack="python3 -c \"import sys; d = bytearray(open('shaders.mtp', 'rb').read()); d[40::7] = bytes(b ^ 0x5A for b in d[40::7]); open('shaders.mtp', 'wb').write(d)\""
empty_scripts=": > scripts/maps.lua; : > scripts/misc.lua; : > scripts/Materials.lua"
# The bass's table left open: the species script stops there.
broken_bass="sed -i 's/^SetFishDims(18.0, 0.5, -0.15, 0.02)\$/SetFishDims(18.0, 0.5, -0.15, 0.02/' scripts/gamefishes.lua"
lbass=Objects/Fish/lbass
# The part count of the model's parts chunk, after its 12-byte header, set to 60000.
many_parts() {
    python3 -c "import struct; p = '$lbass/lbass.model'; d = bytearray(open(p, 'rb').read()); at = 12
while struct.unpack_from('<H', d, at)[0] != 0xEFE4: at += 6 + struct.unpack_from('<I', d, at + 2)[0]
struct.pack_into('<H', d, at + 6, 60000); open(p, 'wb').write(d)"
}
cut_skin="head -c $(( $(wc -c < "$tree/Tolvar/$lbass/lbass.skin") / 3 )) '$tree/Tolvar/$lbass/lbass.skin' > $lbass/lbass.skin"
# The weed's skin, which the boat's effects load at start-up.
weed=Objects/Static/weed_a
cut_weed="head -c $(( $(wc -c < "$tree/Tolvar/$weed/weed_a.skin") / 3 )) '$tree/Tolvar/$weed/weed_a.skin' > $weed/weed_a.skin"
next_items=$(next_line scripts/items.lua)

# In the game, one at a time: the backtracking data script, the same in a sound script.
damaged "$backtrack"
game_names "backtracking data script" "script 'scripts/items.lua' failed: scripts/items.lua:$next_items: the run passed its budget of"
damaged 'echo '\''s = string.rep("a", 100000) s:gsub("a*a*a*a*b", "")'\'' >> sound/tolvar.snd'
game_names "backtracking sound script" "SOUND/TOLVAR.SND:$(next_line sound/tolvar.snd): the run passed its budget of"
# A loop of pcall(error) in the lake's entity text: the time budget ends it.
damaged true
cp -r "$content/src" "$work/src"
echo 'while true do pcall(error) end' >> "$work/src/Bsp/sl.ents"
"$mkcontent" map sl --out "$work/T" --src "$work/src" > "$work/out" 2>&1 || fail "the lake with its loop: map failed"
game_names "endless pcall in the entity text" "Bsp\\sl.bsp:$(next_line Bsp/sl.ents): the run passed its budget of 5 seconds (lua_maxSeconds)"
grep -q "command 'spmap' failed" "$work/T/bin/debug.log" || fail "the lake with its loop started"
grep -q "loaded succesfully" "$work/T/bin/debug.log" && fail "the lake with its loop was announced as loaded"

# verify of the test level over an entity text that loops, or fills a table past the memory budget: exit 1 in 15 s.
for tail in 'while true do end' 't = {} for i = 1, 1e9 do t[i] = i end'; do
    damaged true
    rm -rf "$work/src" && cp -r "$content/src" "$work/src"
    echo "$tail" >> "$work/src/Bsp/t1.ents"
    "$mkcontent" map t1 --out "$work/T" --src "$work/src" > "$work/out" 2>&1 || fail "t1 with '$tail': map failed"
    timeout 15 "$mkcontent" verify Tolvar/Bsp/t1.bsp --out "$work/T" > "$work/out" 2>&1
    status=$?
    [ $status -eq 1 ] || fail "t1 with '$tail': verify exit code $status"
    grep -q -F "verify: Tolvar/Bsp/t1.bsp: its entity text does not run: " "$work/out" || fail "t1 with '$tail': not named"
    grep -q "Sanitizer" "$work/out" && fail "t1 with '$tail': a sanitizer report"
done

# The lake cut short is refused by the game and does not start.
for cut in 0 168; do
    damaged "cut_level $cut"
    game_names "sl.bsp of $cut bytes" "level 'Bsp\\sl.bsp' refused: it has no chunk 0 (CHUNK_PLANES)"
    grep -q "loaded succesfully" "$work/T/bin/debug.log" && fail "sl.bsp of $cut bytes: the map was loaded"
done
# Data scripts that register nothing: each is blamed by name in the game.
damaged "$empty_scripts"
game_names "empty maps.lua" "scripts/maps.lua registered no region"
for line in "scripts/misc.lua registered no angler profile" "MaterialManager: 'scripts/Materials.lua' defines no material"; do
    grep -q -F -- "$line" "$work/T/bin/debug.log" || fail "empty data scripts: the game does not say '$line'"
done
# The lake without its grass mask starts with no grass.
damaged "rm Bsp/sl_grass.msk"
game_names "missing grass mask" "Terrain grass mask file Bsp/sl_grass.msk couldn't be loaded"

# verify of the whole tree, the damages in four copies.
# The backtracking data script, the lake cut to nothing and the damaged shader pack.
damaged "$backtrack"
also "cut_level 0"
also "$shader_pack"
verify_tree "backtracking script, empty lake, shader pack"
says "backtracking data script" "scripts/items.lua:$next_items: the run passed its budget of"
says "sl.bsp of 0 bytes" "verify: Tolvar/Bsp/sl.bsp: logged: level 'Bsp\\sl.bsp' refused: it has no chunk 0 (CHUNK_PLANES)"
says "damaged shader pack" "verify: Tolvar/shaders.mtp: logged: unknown format for multi file"

# The lake cut to its header, data scripts that register nothing and a broken bass table.
damaged "cut_level 168"
also "$empty_scripts"
also "$broken_bass"
verify_tree "lake of 168 bytes, empty data scripts, broken bass table"
says "broken bass table" \
    "verify: Tolvar/scripts/gamefishes.lua: does not define a species the lake's fish set-up names: DailyRoutine: no fish species 'lbass'"
says "sl.bsp of 168 bytes" "verify: Tolvar/Bsp/sl.bsp: logged: level 'Bsp\\sl.bsp' refused: it has no chunk 0 (CHUNK_PLANES)"
for line in "verify: Tolvar/scripts/maps.lua: the data scripts registered no region" \
            "verify: Tolvar/scripts/misc.lua: the data scripts registered no profile" \
            "verify: Tolvar/scripts/Materials.lua: the script defined fewer than two materials"; do
    says "empty data scripts" "$line"
done

# A menu source that compiles to another project, and the bass's skin cut to a third, which the
# effects' start-up reaches.
damaged "sed -i 's/cMainMenu/cMainMenx/' scripts/MainMenu.scr"
also "$cut_weed"
verify_tree "changed menu source, cut skin"
says "changed menu source" "verify: Tolvar/scripts/MenuScr.spj: its sources compile to another project than"
says "cut skin" "verify: Tolvar/$weed/weed_a.skin: the game's start-up load of its sound, effects and models raised an error"

# The rest, one file each.
# A pack missing its last byte is refused by the pack reader.
damaged 'truncate -s -1 Packs/base.mtp'
# The framing of a wave file the readers pass over.
also "printf '\\071\\060\\000\\000' | dd of=sound/blip.wav bs=1 seek=4 conv=notrunc 2>/dev/null"
# A menu source that no longer compiles.
also "echo 'class broken {' >> scripts/MainMenu.scr"
# The main menu's credits read their text when the menus load; the main page leads to the
# save slots and their steps; its music is defined by a sound.
also "rm scripts/Credits.txt"
also "sed -i 's/mainmenu SlotMenu/mainmenu Options/' scripts/mainmenu.lua"
also "sed -i 's/^function action2/function action9/' sound/tolvar.snd"
# The angler's state classes and the lake's world class are checked alike.
also "sed -i 's/state Sit/state Sat/' scripts/models/Angler.scr"
also "echo 'class broken {' >> scripts/levels/sl/WorldSl.scr"
# What the data scripts name: a region's map, a tournament's map and info text, a tip's
# file, a species of a map's fish set-up.
also "rm Bsp/sr2.bsp"
also "sed -i 's/SetTournamentMap(\"sr1\")/SetTournamentMap(\"sr9\")/' scripts/tournaments.lua"
also "rm scripts/Load_des/info_4.txt"
also "rm scripts/Guide/Fish/lbass.txt"
also "sed -i 's/TipName(\"walleye\")/TipName(\"pike\")/' scripts/tips.lua"
also "sed -i 's/SpawnFishTable(\"walleye\", 4/SpawnFishTable(\"pike\", 4/' scripts/levels/sr1/SpawnSr1.scr"
# Textures: a colour-map length the written files do not carry; a file cut to 10 bytes.
also "printf '\\001' | dd of=textures/grey.tga bs=1 seek=5 conv=notrunc 2>/dev/null"
also "head -c 10 '$tree/Tolvar/textures/checker.tga' > textures/checker.tga"
# The bass's model counting 60000 parts.
also many_parts
# Without the water's skin the levels' water models do not instance.
also "rm Objects/Lake/water/water.skin"
verify_tree "files damaged one each"
says "cut pack" "verify: Tolvar/Packs/base.mtp: LoadMultiFile does not take it for a pack"
says "wave RIFF size" "verify: Tolvar/sound/blip.wav: its RIFF header counts 12345 bytes"
says "broken menu source" "verify: Tolvar/scripts/MenuScr.spj: the menu project does not compile"
says "missing credits text" "verify: Tolvar/scripts/mainmenu.lua: has no scrolling credits with lines on its page \"Credits\""
says "slots out of reach" "verify: Tolvar/scripts/mainmenu.lua: offers no way from \"main\" to the save slots"
says "missing music track" "verify: Tolvar/scripts/mainmenu.lua: plays the music track \"action2\" that no sound defines"
says "changed body-state source" \
    "verify: Tolvar/scripts/models/GameScr.spj: its sources compile to another project than Tolvar/scripts/models/GameScr.xsc"
says "broken world source" "verify: Tolvar/scripts/levels/sl/world.spj: the lake's world project does not compile"
says "river map gone" "verify: maps.lua: region 'sr' sub-region 2 needs map 'sr2', which Bsp/ lacks"
says "tournament map" "verify: tournaments.lua: tournament 3 needs map 'sr9', which Bsp/ lacks"
says "tournament text" "verify: tournaments.lua: tournament 4 needs its info text 'info_4.txt', which scripts/Load_des/ lacks"
says "tip file" "logged: scripts/tips.lua:$(grep -n 'TipFileName("lbass.txt")' "$content/src/scripts/tips.lua" | cut -d: -f1): tip 'lbass' refused: its file 'lbass.txt' is not in scripts/Guide/Fish/"
says "species without a tip" "verify: tips.lua: species 'walleye' has no species tip: the guide leaves it out"
says "unknown species" "verify: scripts/levels/sr1/SpawnSr1.scr: names species 'pike', which gamefishes.lua lacks"
says "colour-map length" "verify: Tolvar/textures/grey.tga: its header gives a colour map of 1 entries"
says "cut texture" "checker.tga: cTexture::ReadTga does not load it: invalid format: 10 bytes hold no targa header"
says "60000 model parts" "verify: Tolvar/$lbass/lbass.model: MESHMAN refused it: Model part count 60000"
says "missing water skin" "verify: Tolvar/Bsp/sl.bsp: a water model is not instanced or not marked as water"
says "missing water skin" "verify: Tolvar/Bsp/menu.bsp: a water model is not instanced or not marked as water"

# Damaged fields of the data scripts, one a line appended (a sub-region before any region
# leads maps.lua): each refuses its record with the script's line, in the game and in verify.
tours=$(next_line scripts/tournaments.lua)
maps=$(next_line scripts/maps.lua)
tips=$(next_line scripts/tips.lua)
damaged "cat >> scripts/tournaments.lua <<'END'
BeginTournament(1, \"Again\", \"cup9\")
BeginTournament(-1, \"Minus\", \"cup9\")
BeginTournament(2^31, \"Big\", \"cup9\")
BeginTournament(20, \"Zero\", \"cup9\") SetTimeLimit(0)
BeginTournament(21, \"Back\", \"cup9\") SetTimeLimit(-5)
BeginTournament(22, \"Huge\", \"cup9\") SetTimeLimit(1e39)
BeginTournament(23, \"Late\", \"cup9\") SetStartTime(25, 61)
BeginTournament(24, \"Odd\", \"cup9\") SetScoring(\"SPEED\")
BeginTournament(25, \"Long\", \"cup9\") SetTournamentMap(\"sl1234\")
END"
also "cat >> scripts/maps.lua <<'END'
BeginRegionSetup(\"Coded\", \"abc\")
BeginRegionSetup(\"Minus\", \"mf\") SetFlags(-1)
BeginRegionSetup(\"Big\", \"bf\") SetFlags(2^31)
END"
also "sed -i '1i BeginSubregionSetup(\"Early\")' scripts/maps.lua"
also "cat >> scripts/tips.lua <<'END'
AddTip(99)
AddTip(PRO_TIPS) TipName(\"Gone\") TipFileName(\"gone.txt\")
AddTip(PRO_TIPS) TipName(\"Out\") TipFileName(\"../../../../../etc/passwd\")
END"
refusals=(
    "scripts/tournaments.lua:$tours: tournament 'Again' refused: its id 1 is taken by tournament 'Sample Cup'"
    "scripts/tournaments.lua:$((tours + 1)): tournament 'Minus' refused: its id -1 is not 0 to 65535"
    "scripts/tournaments.lua:$((tours + 2)): tournament 'Big' refused: its id 2147483648 is not 0 to 65535"
    "scripts/tournaments.lua:$((tours + 3)): tournament 20 refused: its time limit 0 is not 1 to 24 hours"
    "scripts/tournaments.lua:$((tours + 4)): tournament 21 refused: its time limit -5 is not 1 to 24 hours"
    "scripts/tournaments.lua:$((tours + 5)): tournament 22 refused: its time limit 1e+39 is not 1 to 24 hours"
    "scripts/tournaments.lua:$((tours + 6)): tournament 23 refused: its start 25:61 is no time of day (0:0 to 23:59)"
    "scripts/tournaments.lua:$((tours + 7)): tournament 24 refused: its scoring 'SPEED' is none of WEIGHT, LENGTH, TIME and POINTS"
    "scripts/tournaments.lua:$((tours + 8)): tournament 25 refused: its map 'sl1234' is longer than 5 characters"
    "scripts/maps.lua:1: sub-region 'Early' refused: no region is begun before it"
    "scripts/maps.lua:$((maps + 1)): region 'Coded' refused: its code 'abc' is longer than 2 characters"
    "scripts/maps.lua:$((maps + 2)): region 'Minus' refused: its flags -1 are none of SHOW_MAP_FLAG, HIDE_MAP_FLAG and LOCK_MAP_FLAG"
    "scripts/maps.lua:$((maps + 3)): region 'Big' refused: its flags 2147483648 are none of SHOW_MAP_FLAG, HIDE_MAP_FLAG and LOCK_MAP_FLAG"
    "scripts/tips.lua:$tips: tip refused: its kind 99 is none of PRO_TIPS, TACKLE_TIPS, GAME_FISHES_TIPS and REGIONS_TIPS"
    "scripts/tips.lua:$((tips + 1)): tip 'Gone' refused: its file 'gone.txt' is not in scripts/Guide/ProTips/"
    "scripts/tips.lua:$((tips + 2)): tip 'Out' refused: its file '../../../../../etc/passwd' leads out of scripts/Guide/ProTips/"
)
game_names "damaged data-script fields" "${refusals[0]}"
for line in "${refusals[@]}"; do
    grep -q -F -- "$line" "$work/T/bin/debug.log" || fail "damaged data-script fields: the game does not say '$line'"
done
verify_tree "damaged data-script fields"
for line in "${refusals[@]}"; do
    says "damaged data-script fields" "logged: $line"
done

# Media fields: verify names each file by the game's own reason (the player's for a movie,
# the wave reader's and the stream's for sounds, the texture loader's for a JPEG).
wave_field() {
    python3 -c "import struct, sys; p, at, fmt, val = sys.argv[1:5]; d = bytearray(open(p, 'rb').read())
at = d.index(b'data') + 4 if at == 'data' else int(at); struct.pack_into('<' + fmt, d, at, int(val, 0)); open(p, 'wb').write(d)" "$@"
}
damaged "head -c 5000 '$tree/Tolvar/Movies/intro.avi' > Movies/intro.avi"
also "sed -i 's/vids/xxxx/' Movies/novl.avi"
# Cut short at 150000 bytes: the reader ends after frame 40 as at a whole file's end.
also "head -c 150000 '$tree/Tolvar/Movies/Quillmoor.avi' > Movies/Quillmoor.avi"
also ": > sound/menu.wav"
also "wave_field sound/blip.wav data I 0x7fffffff"
# The streams' ADPCM fields, the format body from byte 20: block, coefficient count, rate.
also "wave_field sound/ambience.wav 32 H 1000"
also "wave_field sound/river.wav 40 H 6"
also "wave_field sound/action1.wav 24 I 0x80000000"
# A stream cut inside its RIFF header's next chunk, before its format.
also "head -c 16 '$tree/Tolvar/sound/action2.wav' > sound/action2.wav"
media=(
    "verify: Tolvar/Movies/intro.avi: not played: not a movie file ("
    "verify: Tolvar/Movies/novl.avi: not played: it holds no video stream"
    "verify: Tolvar/Movies/Quillmoor.avi: not played: it ends after frame 40 of the 50 its header counts"
    "verify: Tolvar/sound/menu.wav: logged: Wave sound\\menu.wav refused: the file is empty"
    "verify: Tolvar/sound/blip.wav: logged: Wave sound\\blip.wav refused: its data chunk claims 2147483647 bytes, more than the file holds"
    "verify: Tolvar/sound/ambience.wav: logged: Wave sound\\ambience.wav refused: its ADPCM block of 1000 bytes does not hold the 2036 samples it names"
    "verify: Tolvar/sound/river.wav: logged: Wave sound\\river.wav refused: its ADPCM coefficient count 6 is not the standard 7"
    "verify: Tolvar/sound/action1.wav: logged: Wave sound\\action1.wav refused: its rate of 2147483648 Hz is past what the stream plays"
    "verify: Tolvar/sound/action2.wav: logged: Wave sound\\action2.wav refused: the file ends before its format chunk"
    "verify: Tolvar/sound/blip.wav: the wave walk refuses it: its data chunk claims 2147483647 bytes, more than the file holds"
)
if command -v convert > /dev/null 2>&1; then
    also "convert textures/bark.jpg -colorspace Gray -type grayscale textures/bark.jpg"
    also "convert textures/lake/weed.jpg -colorspace CMYK textures/lake/weed.jpg"
    media+=("verify: Tolvar/textures/bark.jpg: logged: JPG - textures\\bark.jpg is greyscale: only RGB files are read"
            "verify: Tolvar/textures/lake/weed.jpg: logged: JPG - textures\\lake\\weed.jpg is CMYK: only RGB files are read"
            "verify: Tolvar/textures/bark.jpg: cTextureDX::JPGLoadTexture does not load it: greyscale: only RGB files are read")
fi
verify_tree "damaged media fields"
for line in "${media[@]}"; do
    says "damaged media fields" "$line"
done

# verify of the bass's damaged file alone (its skin unless a third word says model) names
# the file, each damage in a copy of its own.
verify_one() {
    timeout 60 "$mkcontent" verify "Tolvar/$lbass/lbass.${3:-skin}" --out "$work/T" > "$work/out" 2>&1
    status=$?
    [ $status -eq 1 ] || fail "$1: verify of the bass's ${3:-skin}: exit code $status"
    grep -q -F -- "$2" "$work/out" || fail "$1: verify of the bass's ${3:-skin} does not say '$2'"
    grep -q "Sanitizer" "$work/out" && fail "$1: a sanitizer report in verify of the bass's ${3:-skin}"
}
damaged "$cut_skin"
verify_one "cut skin" "verify: Tolvar/$lbass/lbass.skin: MESHMAN refused it: Model file chunk efe3"
damaged many_parts
verify_one "60000 model parts" "verify: Tolvar/$lbass/lbass.model: MESHMAN refused it: Model part count 60000" model
# The high half of the bass's first vertex x (byte 92 of its skin) flipped: a NaN the mesh refuses.
skin_nan="python3 -c \"d = bytearray(open('$lbass/lbass.skin', 'rb').read()); d[92:94] = b'\\xff\\xff'; open('$lbass/lbass.skin', 'wb').write(d)\""
damaged "$skin_nan"
skin_line="Mesh in skin /objects/fish/lbass/lbass.skin refused: vertex 0 holds -nan in its position x"
game_names "NaN vertex in the bass's skin" "$skin_line"
verify_one "NaN vertex in the bass's skin" "verify: Tolvar/$lbass/lbass.skin: the model manager does not precache Objects/Fish/lbass/lbass.skin: $skin_line"
# The skin's levels-of-detail chunk named as a model's parts chunk: a word out of its place, skipped by name.
damaged "python3 -c \"d = bytearray(open('$lbass/lbass.skin', 'rb').read()); i = d.index(b'\\xe3\\xef'); d[i:i + 2] = b'\\xe4\\xef'; open('$lbass/lbass.skin', 'wb').write(d)\""
skin_line="Invalid chunk in skin file /objects/fish/lbass/lbass.skin: efe4"
game_names "parts chunk in the bass's skin" "$skin_line"
verify_one "parts chunk in the bass's skin" "logged: $skin_line"
# The second letter of the bass's make-up shader name garbled: the mesh it dresses takes the fallback, named.
damaged "python3 -c \"d = bytearray(open('$lbass/lbass.skin', 'rb').read()); d[d.index(b'LbassShader') + 1] = 0xb9; open('$lbass/lbass.skin', 'wb').write(d)\""
skin_line="Skin /objects/fish/lbass/lbass.skin: mesh 0 of level of detail 0: makeup Default shader name 'L\\xb9assShader' refused: it holds byte 0xb9 at 1; DefaultMESHShader is taken"
game_names "garbled make-up shader name" "$skin_line"
verify_one "garbled make-up shader name" "logged: $skin_line"

# Values of the dock mist's effect script no float holds (1/0, 1e39, -1e300): the place, the
# command, the argument and the value, in the game and in verify; the effect plays on with 0.
fx_file=fx/scripts/F1001.fx
fx_line() { grep -n -F "$1" "$tree/Tolvar/$fx_file" | cut -d: -f1; }
fx_life=$(fx_line "PSLife(") fx_size=$(fx_line "PSSize(") fx_vel=$(fx_line "PSVelBox(")
damaged "sed -i -e 's/^  PSLife(0, 3, 4)/  PSLife(0, 3, 1\/0)/' -e 's/^  PSSize(0, 0.5, 1, 1.5)/  PSSize(0, 0.5, 1e39, 1.5)/' \
    -e 's/^  PSVelBox(0, 0.1, 0,/  PSVelBox(-1e300, 0.1, 0,/' $fx_file"
fx_refusals=(
    "fx\\scripts\\F1001.fx:$fx_life: PSLife argument 3 of inf refused: no float holds it; 0 is taken"
    "fx\\scripts\\F1001.fx:$fx_size: PSSize argument 3 of 1e+39 refused: no float holds it; 0 is taken"
    "fx\\scripts\\F1001.fx:$fx_vel: PSVelBox argument 1 of -1e+300 refused: no float holds it; 0 is taken"
)
game_names "effect values no float holds" "${fx_refusals[0]}"
for line in "${fx_refusals[@]}"; do
    grep -q -F -- "$line" "$work/T/bin/debug.log" || fail "effect values: the game does not say '$line'"
done
timeout 60 "$mkcontent" verify Tolvar/$fx_file --out "$work/T" > "$work/out" 2>&1
[ $? -eq 1 ] || fail "effect values: verify of $fx_file passed"
for line in "${fx_refusals[@]}"; do
    grep -q -F -- "logged: $line" "$work/out" || fail "effect values: verify does not say '$line'"
done

# The menu font empty, and with a texture side of 0xffffffff: refused with a line, no text drawn from it.
side_bomb() {
    python3 -c "d = bytearray(open('Fonts/fontmod.fnt', 'rb').read()); at = d.index(0, 4) + 1 + 20
d[at:at + 4] = b'\xff\xff\xff\xff'; open('Fonts/fontmod.fnt', 'wb').write(d)"
}
# The menu font's first record's cell (code 33 at 0, 0) moved past the texture, its
# last record cut, its shader unknown or its name garbled, its first code outside the
# table, its first left offset past the cell, its records gone: the font, the one
# character or the table named by a line.
font_patch() {
    python3 -c "import sys; d = bytearray(open('Fonts/fontmod.fnt', 'rb').read()); exec(sys.argv[1]); open('Fonts/fontmod.fnt', 'wb').write(d)" "$1"
}
font_cases=(
    ": > Fonts/fontmod.fnt| refused: it does not begin with SFNT"
    "side_bomb| refused: its texture sides are not 2 to 16384"
    "font_patch \"at = d.index(0, 4) + 1 + 28; d[at + 1:at + 3] = b'\\xff\\xff'\"|: character 33 refused: its cell at (65535, 0) passes the texture's 256 x 128"
    "font_patch \"d[-3:] = b''\"|: its last record refused: it is cut short, 4 of 7 bytes"
    "font_patch \"d[4:11] = b'FontMox'\"| refused: its shader 'FontMox' does not load"
    "font_patch \"d[5] = 0xb9\"| refused: its shader name holds byte 0xb9 at 1"
    "font_patch \"d[d.index(0, 4) + 1 + 28] = 222\"|: 1 record code outside 33 to 127 skipped, the first 222 at byte 40"
    "font_patch \"d[d.index(0, 4) + 1 + 28 + 5] = 255\"|: character 33 refused: its left offset 255 passes its cell width 10"
    "font_patch \"del d[d.index(0, 4) + 1 + 28:]\"|: no character record follows its header"
)
# Each row: the damage, then the line after the font's name.
for row in "${font_cases[@]}"; do
    damage=${row%%|*} why=${row#*|}
    damaged "$damage"
    game_names "fontmod.fnt: $damage" "Font 'Fonts/fontmod.fnt'$why"
    timeout 60 "$mkcontent" verify Tolvar/Fonts/fontmod.fnt --out "$work/T" > "$work/out" 2>&1
    [ $? -eq 1 ] || fail "fontmod.fnt: $damage: verify of the file passed"
    grep -q -F -- "fontmod.fnt'$why" "$work/out" || fail "fontmod.fnt: $damage: verify does not say '$why'"
done

# Fields of the lake's binary files: a value packed into the body of a level chunk (id,
# offset in its body, struct format, value), the material map's first cell, and a NaN
# run over a vertex of the water's stream.
patch_chunk() {
    python3 -c "import struct, sys; p, cid, off, fmt, val = sys.argv[1:6]; d = bytearray(open(p, 'rb').read()); at = 0
while struct.unpack_from('<i', d, at)[0] != int(cid): at += 8 + struct.unpack_from('<i', d, at + 4)[0]
struct.pack_into('<' + fmt, d, at + 8 + int(off), float(val) if fmt == 'f' else int(val, 0)); open(p, 'wb').write(d)" "$@"
}
nan_vertex() {
    python3 -c "import struct; p = 'Objects/Lake/water/water.skin'; d = bytearray(open(p, 'rb').read())
at = d.index(b'RSDPertRRPC') + 11 + 4; bones = struct.unpack_from('<I', d, at)[0]; at += 4
for _ in range(bones): at += 1 + d[at]
at += 24 * bones + 8 + 5 * 32; d[at:at + 32] = struct.pack('<I', 0x7FC00000) * 8; open(p, 'wb').write(d)"
}
# The grass's blade width, the dir map's first tile, the bottom's first cell and the water's sixth vertex.
grass_nan="patch_chunk Bsp/sl.bsp 26 524 f nan"
tile_7ff0="patch_chunk Bsp/sl.bsp 42 28 H 0x7ff0"
mat_99="printf '\\143' | dd of=typemap/sl.mat bs=1 seek=56 conv=notrunc 2>/dev/null"
damaged "$grass_nan"
also "$tile_7ff0"
also "$mat_99"
also nan_vertex
game_names "grass blade width NaN" "Terrain grass: Bsp\\sl.bsp: a blade width of nan refused (above 0 up to the size 24)"
for line in "terrain: Bsp\\sl.bsp: dir map tile 0 of 0x7ff0 is refused: no record of" \
            "bottom material map 'typemap/sl.mat' refused: cell (0, 0) holds material 99, not one of 0 to 9; the level has none" \
            "refused: vertex 5 holds nan in its position x"; do
    grep -q -F -- "$line" "$work/T/bin/debug.log" || fail "damaged lake fields: the game does not say '$line'"
done
verify_tree "grass, dir map, material map and water stream fields"
says "grass blade width NaN" "verify: Tolvar/Bsp/sl.bsp: logged: Terrain grass: Bsp\\sl.bsp: a blade width of nan refused"
says "dir map tile 0x7ff0" "dir map tile 0 of 0x7ff0 is refused: no record of"
says "material 99" "verify: Tolvar/typemap/sl.mat: the material map refuses its grid: cell (0, 0) holds material 99, not one of 0 to 9"
says "water stream NaN" "refused: vertex 5 holds nan in its position x"
# A terrain cell of 0 and a water level of 1e30: the lake's terrain, then the whole lake, refused;
# a word of the level read as a float, flipped into a NaN or an infinity (the first plane's
# distance after the count, the environment point's position after its 10-letter name).
level_cases=(
    "patch_chunk Bsp/sl.bsp 41 28 f 0|terrain: Bsp\\sl.bsp: the cell size x of 0 is refused (1e-12 to 1e+12)"
    "patch_chunk Bsp/sl.bsp 43 0 f 1e30|level 'Bsp\\sl.bsp' refused: its water level of 1e+30 lies more than the level's height"
    "patch_chunk Bsp/sl.bsp 0 16 f nan|level 'Bsp\\sl.bsp': chunk 0 (CHUNK_PLANES) refused: a float of nan at byte 16 of its body"
    "patch_chunk Bsp/sl.bsp 20 22 f inf|level 'Bsp\\sl.bsp': chunk 20 (CHUNK_ENV) refused: a float of inf at byte 22 of its body"
)
# The terrain's visibility level 3 written over by 5: its rows read short of the chunk, and are dropped.
damaged "patch_chunk Bsp/sl.bsp 33 0 I 5"
game_names "terrain visibility level 5" \
    "level 'Bsp\\sl.bsp': chunk 33 (CHUNK_TER_VIS) refused: 352 bytes are left after rows of 4 bytes at visibility level 5"
grep -q "loaded succesfully" "$work/T/bin/debug.log" || fail "terrain visibility level 5: the lake did not start without the rows"
timeout 120 "$mkcontent" verify Tolvar/Bsp/sl.bsp --out "$work/T" > "$work/out" 2>&1
grep -q -F "logged: level 'Bsp\\sl.bsp': chunk 33 (CHUNK_TER_VIS) refused: 352 bytes are left" "$work/out" ||
    fail "terrain visibility level 5: verify does not say so"
for row in "${level_cases[@]}"; do
    damage=${row%%|*} why=${row#*|}
    damaged "$damage"
    game_names "sl.bsp: $damage" "$why"
    timeout 120 "$mkcontent" verify Tolvar/Bsp/sl.bsp --out "$work/T" > "$work/out" 2>&1
    [ $? -eq 1 ] || fail "sl.bsp: $damage: verify of the file passed"
    grep -q -F -- "$why" "$work/out" || fail "sl.bsp: $damage: verify does not say why"
done

echo "damaged ok"
