#!/usr/bin/env bash
# Runs the real executable through its start-up and shutdown paths.
# Usage: startup_test.sh <path to tolvar> <case> <mklevel> <mkcontent> [<xscc> [<interface tests>]]
set -u
. "$(dirname "$0")/log_order.sh"
tolvar=$1
case_name=$2
mklevel=$3
mkcontent=$4
xscc=${5:-}
interface_tests=${6:-}
work=$(mktemp -d /tmp/tolvar-startup-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/Tolvar" "$work/run"
cd "$work/bin"
export XDG_RUNTIME_DIR="$work/run" TOLVAR_REGISTRY="$work/registry" TOLVAR_NO_MESSAGEBOX=1 SDL_VIDEODRIVER=dummy

fail() { echo "FAIL: $*"; echo "--- debug.log"; cat debug.log 2>/dev/null; exit 1; }


# Waits up to 20 s for a text to appear in the log.
wait_for() {
    for _ in $(seq 200); do
        grep -q -F -e "$1" debug.log 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to 20 s for the log to hold a text at least so many times.
wait_count() {
    for _ in $(seq 200); do
        local n
        n=$(grep -c -F -e "$1" debug.log 2>/dev/null)
        [ "${n:-0}" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to two minutes for a text to appear in the log.
wait_long() {
    for _ in 1 2 3 4 5 6; do wait_for "$1" && return 0; done
    return 1
}

# Waits up to 20 s for a file to appear.
wait_for_file() {
    for _ in $(seq 200); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# The bytes of a file as " xx xx ... ", one blank before each byte and one at the end.
hex_of() {
    printf ' %s ' "$(od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')"
}

# One slot record of a saved game: the 16-bit slot and the level name with its terminator.
slot_hex() {
    printf ' %02x 00%s 00' "$1" "$(printf '%s' "$2" | od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/ $//')"
}

# One of the generator's maps into the game directory.
write_map() {
    mkdir -p "$work/Tolvar/Bsp"
    "$mkcontent" --out "$work/content" map "$1" > mkcontent.txt 2>&1 || fail "mkcontent map $1: $(cat mkcontent.txt)"
    cp "$work/content/Tolvar/Bsp/$1.bsp" "$work/Tolvar/Bsp/"
}
# The generator's t1: three spawn points apart, the world's properties, then a scripted
# box, a scripted player and a scripted door, the train's two path ends and the train, the
# conveyor's pivot, the conveyor and its crate, whose classes come from the generator's base
# content, a pivot point with its rotating door, a ladder and a human standing in it.
write_t1() {
    write_map t1
    "$mkcontent" --out "$work/base" base > mkbase.txt 2>&1 || fail "mkcontent base: $(cat mkbase.txt)"
    mkdir -p "$work/Tolvar/scripts/levels"
    cp -r "$work/base/Tolvar/scripts/levels/t1" "$work/Tolvar/scripts/levels/" || fail "no t1 scripts to copy"
}
# Starts the game with these arguments, its console fed through descriptor 3, its
# output in the file given first; the process id in pid.
start_fed() {
    local out=$1
    shift
    mkfifo input
    "$tolvar" "$@" <input >"$out" 2>&1 &
    pid=$!
    exec 3>input
}
# The whole generated tree on the dedicated server, on the map named, run from its bin directory.
start_generated() {
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    [ -z "${2:-}" ] || cp "$(dirname "$0")"/road/*.txt ../Tolvar/ || fail "no replays to copy"
    start_fed stdout.txt -dedicated -spmap "$1"
}
# Casts again ("again.txt") once the replays played number ends: the lure wound in with no fish.
recast_when_played() {
    if [ "$(grep -c "cl_replay: '[a-z]*.txt' played to its end" debug.log)" -ge "$ends" ]; then
        echo "cl_replay again.txt" >&3
        ends=$((ends + 1))
    fi
}
# Saves the running game under the name and loads it again.
save_and_load() {
    echo "sv_save $1" >&3
    wait_for_file "../Saves/$1" || { kill -KILL $pid; fail "no saved game $1"; }
    echo "sv_load $1" >&3
}
# The generated lake, or the river's stretch named, with the first fish's replays.
start_road() {
    start_generated "${1:-sl}" replays
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
}
# Saves the running game under the first name, loads it and saves it again under the
# second, then stops the game; a load that fails fails the case.
save_load_stop() {
    echo "sv_save $1" >&3
    wait_for_file "$work/Saves/$1" || { kill -KILL $pid; fail "no saved game $1"; }
    echo "sv_load $1; sv_save $2" >&3
    wait_for_file "$work/Saves/$2" || { kill -KILL $pid; fail "no saved game $2 after loading $1"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -q "command 'sv_load' failed" debug.log && fail "the saved game $1 did not load"
}
# The first fish's road from the replays (see the "road" case): cast, worked, struck,
# reeled in and kept, a fish of the kinds given; its kind in fish.
land_a_fish() {
    local kinds=$1
    echo "cl_replay road.txt" >&3
    cast_start=$SECONDS
    wait_for "[AI      ] OnEndCast" || wait_for "[AI      ] OnEndCast" || { kill -KILL $pid; fail "the cast did not end"; }
    echo "sv_save cast" >&3
    wait_for_file "../Saves/cast" || { kill -KILL $pid; fail "no saved game after the cast"; }
    # At the game's own pace and bite settings a bass bites within three minutes of game
    # time; a cast may go by without one: when the replay has reeled its last with none, the
    # angler winds in and casts again ("again.txt": the reel held 15 s, the cast, the same
    # slow reel). The game's clock never runs ahead of the wall's, so three minutes of the
    # wall's bound it.
    # A hitch of a loaded machine in the swing's fifth of a second throws the lure short of
    # the bass's shyness of the boat: such a cast is wound in and thrown again at once.
    ends=1
    first=$(grep -m 1 -o "OnEndCast [0-9]*" debug.log | cut -d' ' -f2)
    if [ "${first:-0}" -lt 500 ]; then
        echo "cl_replay again.txt" >&3
    fi
    fish=
    until [ -n "$fish" ]; do
        for kind in $kinds; do
            grep -q -F "[AI      ] OnBite $kind" debug.log && fish=$kind
        done
        [ -n "$fish" ] && break
        kill -0 $pid 2>/dev/null || fail "the game ended before a fish bit"
        [ $((SECONDS - cast_start)) -le 180 ] || { kill -KILL $pid; fail "no fish bit within three minutes"; }
        recast_when_played
        sleep 0.2
    done
    # The taut line sets the hook at the strike. A fish struck on a slack line, as when a
    # loaded machine's hitch threw the cast far, spits the lure, and another may bite.
    wait_long "[AI      ] OnHook" || { kill -KILL $pid; fail "the hook did not set"; }
    fish=$(sed -n "/\[AI      \] OnHook/q; s/.*\[AI      \] OnBite \([a-z]*\).*/\1/p" debug.log | tail -n 1)
    # The angler reels the fish in; it runs against the line, tires and is landed.
    echo "cl_replay land.txt" >&3
    # A fight may last two minutes and more on a loaded machine: up to four.
    wait_long "[AI      ] OnCatch $fish" || wait_long "[AI      ] OnCatch $fish" ||
        { kill -KILL $pid; fail "the $fish was not landed"; }
    wait_for "[AI      ] OnLivewell $fish" || { kill -KILL $pid; fail "the $fish did not reach the livewell"; }
}
t1_slots="$(slot_hex 0 info_spawn_point)$(slot_hex 1 info_spawn_point)$(slot_hex 2 info_spawn_point)$(slot_hex 3 world_properties)$(slot_hex 4 obj_scripted_entity)$(slot_hex 5 obj_scripted_entity)$(slot_hex 6 obj_scripted_entity)$(slot_hex 7 obj_scripted_entity)$(slot_hex 8 obj_scripted_entity)$(slot_hex 9 obj_train)$(slot_hex 10 info_pivot_point)$(slot_hex 11 obj_conveyor)$(slot_hex 12 obj_scripted_model)$(slot_hex 13 info_pivot_point)$(slot_hex 14 obj_rotating)$(slot_hex 15 func_ladder)$(slot_hex 16 obj_human)$(slot_hex 17 obj_timecontroller)$(slot_hex 18 obj_simple_boat)$(slot_hex 19 obj_player)$(slot_hex 20 obj_guide)$(slot_hex 21 obj_simple_rod)"

# What the run counted went back by its end: no block, as many deletions as creations.
expect_all_given_back() {
    grep -q -F "Total allocated memory 0 (0Kb)" debug.log || fail "$1: blocks outlived the shutdown: $(grep -F 'Total allocated' debug.log)"
    local news deletes
    news=$(sed -n 's/.* snew called \([0-9]*\) times$/\1/p' debug.log)
    deletes=$(sed -n 's/.* sdelete called \([0-9]*\) times$/\1/p' debug.log)
    [ -n "$news" ] && [ "$news" = "$deletes" ] || fail "$1: $news objects made, $deletes deleted"
}

# Levels draw with the generator's shaders: its shader pack and the textures they name.
write_shaders() {
    "$mkcontent" --out "$work/shaders" base > mkshaders.txt 2>&1 || fail "mkcontent base: $(cat mkshaders.txt)"
    mkdir -p "$work/Tolvar/textures"
    cp "$work/shaders/Tolvar/shaders.mtp" "$work/Tolvar/" && cp "$work/shaders/Tolvar/textures/"*.tga "$work/Tolvar/textures/" ||
        fail "no shader pack to copy"
}
# The class export file as lines: "class <name> <base name>", "function <class> <name> <latent>",
# "constant <name> <value>" and "static <name> <latent>", in the order of the file.
export_lines() {
    local -a b
    read -r -a b <<< "$(od -An -v -tu1 "$1" | tr -s ' \n' ' ')"
    local at=0 w t
    word() {
        w=$((b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24))
        ((w >= 2147483648)) && w=$((w - 4294967296))
        at=$((at + 4))
    }
    text() {
        local i h=""
        for ((i = 0; i < $1; i++)); do printf -v h '%s\\x%02x' "$h" "${b[at + i]}"; done
        printf -v t '%b' "$h"
        at=$((at + $1))
    }
    var() {
        local len count i value=""
        word; word; len=$w; word; word; word; count=$w; text $len
        for ((i = 0; i < count; i++)); do word; ((i == 0)) && value=$w; done
        echo "$1 $t $value"
    }
    fnc() {
        local count len latent i
        word; count=$w; word; word; len=$w; word; word; word; word; latent=$w; text $len
        for ((i = 0; i < count; i++)); do word; done
        echo "$1 $t $latent"
    }
    local classes nf nv len c i
    local -a names bases
    word; classes=$w
    # A class may name a base written after it: the class lines come once all names are read.
    for ((c = 0; c <= classes; c++)); do
        word; nf=$w; word; nv=$w; word; len=$w; word; word; word; bases[c]=$w; text $len; names[c]=$t
        for ((i = 0; i < nv; i++)); do var "variable ${names[c]}"; done
        for ((i = 0; i < nf; i++)); do fnc "function ${names[c]}"; done
    done
    for ((c = 0; c <= classes; c++)); do
        ((bases[c] >= 0)) && echo "class ${names[c]} ${names[bases[c]]}" || echo "class ${names[c]} none"
    done
    word; nf=$w; word; nv=$w
    for ((i = 0; i < nv; i++)); do var constant; done
    for ((i = 0; i < nf; i++)); do fnc static; done
}

case $case_name in
spmap | badgrid | placed | scripted | lake | ctb | menucommands | physrestart | mappack | startgame | budget | budgetquit | deepscript | mapversion | dropbox | door | profile | train | trainsound | rotating | flyers) write_shaders ;;
esac

case $case_name in
txd)
    "$tolvar" -txd >stdout.txt 2>&1 || fail "exit code $?"
    [ -s debug.log ] || fail "no debug.log"
    # Banner first, then the engine entry, then the shutdown block, then the statistics.
    head -n 1 debug.log | grep -q '^\[SYSTEM  \] ####' || fail "banner is not first"
    order=$(grep -n -e 'CURENT BUILD' -e 'InitEngineDll Ok' -e '> Shutting Down' -e '< Shutting Down' -e 'Allocation Statistics' debug.log | cut -d: -f1 | tr '\n' ' ')
    sorted=$(echo $order | tr ' ' '\n' | sort -n | tr '\n' ' ')
    [ "$order" = "$sorted" ] && [ $(echo $order | wc -w) = 5 ] || fail "start-up and shutdown lines out of order: $order"
    calls=$(sed -n "s/^\[SHUTDOWN\] call '\(.*\)'$/\1/p" debug.log | tr '\n' ' ')
    tail=$(echo $calls | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }')
    [ "$tail" = "DoneCmd DoneCommonDll DoneEngineDll DoneSystem" ] || fail "shutdown ends with '$tail' (all: $calls)"
    [ $(echo $calls | tr ' ' '\n' | sort | uniq -d | wc -l) = 0 ] || fail "a shutdown record ran twice: $calls"
    head=$(echo $calls | awk '{ print $1, $2, $3 }')
    [ "$head" = "DoneSound InputDone DoneRenderInterface" ] || fail "shutdown starts with '$head' (all: $calls)"
    # Everything was brought up, and the loop never ran.
    grep -q "'InterfaceDll' interface version 1.0" debug.log || fail "the modules were not bound"
    grep -q "Entering main loop" debug.log && fail "-txd entered the main loop"
    ;;
nointro)
    mkdir -p "$work/Tolvar/Cfg"
    # A value configured before the start wins over the default.
    printf 'addvar input_mouse_speed float; input_mouse_speed = 2\r\n' > "$work/Tolvar/Cfg/console.cfg"
    "$tolvar" -nointro >stdout.txt 2>&1 &
    pid=$!
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    expect_in_order "Application 'Tolvar Pro Fishing' started" "'GameDll' game version 1.0" \
        "'InterfaceDll' interface version 1.0" "Entering main loop" "Main loop finished" "Application finished"
    grep -q "movie" debug.log && fail "-nointro looked for movies"
    # A first run has no registry yet: the default root, and no error for it.
    grep -q "Registry error" debug.log && fail "a first run logged its missing registry: $(grep "Registry error" debug.log)"
    [ -s "$work/Tolvar/Cfg/console.cfg" ] || fail "Cfg/console.cfg not written"
    for var in input_use input_mouse_swapbuttons input_mouse_swapyaxis input_mouse_speed input_mouse_acc \
               input_joy_tresh input_mouse_doubleclick input_kb_wait input_kb_repeat; do
        grep -q "^addvar $var " "$work/Tolvar/Cfg/console.cfg" || fail "$var not saved: $(cat "$work/Tolvar/Cfg/console.cfg")"
    done
    grep -Eq "^addvar input_mouse_speed float; input_mouse_speed = 2(\.0*)?"$'\r'"?$" "$work/Tolvar/Cfg/console.cfg" ||
        fail "the configured mouse speed was not kept: $(grep input_mouse_speed "$work/Tolvar/Cfg/console.cfg")"
    ;;
dedicated)
    # The typed line lowers the tick rate: the statistics show that it ran as one command.
    # The server asks for no sound: the sound manager runs on the null driver.
    printf 'sv_fps 10\nsnd_useSound\n' > input.txt
    "$tolvar" -dedicated <input.txt >stdout.txt 2>&1 &
    pid=$!
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start"; }
    wait_for "fn=" || { kill -KILL $pid; fail "no statistics line"; }
    # The render option tree is made by now, from a description that needs no GL.
    if grep -Eq '/lib(GL|GLX|EGL|OpenGL|epoxy)[^/]*\.so' /proc/$pid/maps; then
        kill -KILL $pid
        fail "a dedicated server loaded a GL library: $(grep -Eo '/[^ ]*lib(GL|GLX|EGL|OpenGL|epoxy)[^/ ]*' /proc/$pid/maps | sort -u)"
    fi
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -q "Application '" debug.log && fail "a dedicated server opened a window"
    grep -q "Main loop finished" debug.log || fail "the loop did not end through the quit request"
    grep -q "call 'InputDone'" debug.log || fail "the input system was not ended"
    grep -q -i "^snd_useSound = 0 " stdout.txt || fail "snd_useSound is not 0: $(grep -i snd_useSound stdout.txt)"
    # It asks for no device, so it has no device's failure to tell, nor a sound to close.
    expect_in_order "[SOUND   ] Initializing sound..." "Entering main loop" "call 'DoneSound'"
    grep -q -F -e "[DS      ]" -e "Closing sound" -e "Sound closed" debug.log &&
        fail "the server's log tells of a sound device: $(grep -F -e "[DS      ]" -e "Closing sound" -e "Sound closed" debug.log)"
    # The modules are bound, started and tested before the loop, and released after it.
    expect_in_order "'GameDll' game version 1.0" "'InterfaceDll' interface version 1.0" \
        "Interface DLL is Ok" "Game DLL is Ok" "Entering main loop" "Main loop finished" "DoneGameDll Ok"
    for fps in $(sed -n 's/.*fn=[0-9]*, fps=\([0-9]*\);.*/\1/p' debug.log); do
        [ "$fps" -le 10 ] || fail "fps=$fps above the typed tick rate of 10"
    done
    ;;
savedoptions)
    # The interface's four options are saved at the end of a run, and a saved 0 survives the next start.
    mkdir -p "$work/Tolvar/Cfg"
    cfg="$work/Tolvar/Cfg/console.cfg"
    run_to_loop() {
        rm -f debug.log
        "$tolvar" "$@" </dev/null >stdout.txt 2>&1 &
        pid=$!
        wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start ($*)"; }
        kill -TERM $pid
        wait $pid || fail "exit code $? after SIGTERM ($*)"
    }
    saved_as() {
        grep -Eq "^addvar $1 byte; $1 = $2"$'\r'"?$" "$cfg" || fail "$1 is not saved as $2: $(grep mod_ "$cfg")"
    }
    run_to_loop -nointro
    for var in mod_dof mod_advsky mod_rays mod_dirt; do saved_as $var 1; done
    sed -i 's/mod_advsky = 1/mod_advsky = 0/; s/mod_dirt = 1/mod_dirt = 0/' "$cfg"
    run_to_loop -nointro
    saved_as mod_dof 1; saved_as mod_advsky 0; saved_as mod_rays 1; saved_as mod_dirt 0
    # A dedicated server reads the configuration and writes none.
    cp "$cfg" before.cfg
    run_to_loop -dedicated
    cmp -s "$cfg" before.cfg || fail "a dedicated server rewrote the configuration"
    ;;
typedlines)
    # 200 lines piped at once, where a frame's queue holds 32: every one runs, in order.
    # Each names no slot, so the console answers each in the log.
    seq -f 'typed_%03g' 1 200 > input.txt
    "$tolvar" -dedicated <input.txt >stdout.txt 2>&1 &
    pid=$!
    wait_for "symbol 'typed_200' not found!" || { kill -KILL $pid; fail "the last line did not run"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -q "overflow" debug.log && fail "a line was refused"
    ran=$(sed -n "s/.*symbol 'typed_\([0-9]*\)' not found!$/\1/p" debug.log | tr '\n' ' ')
    [ "$ran" = "$(seq -f '%03g' 1 200 | tr '\n' ' ')" ] || fail "the lines ran as: $ran"
    ;;
hiddencommand)
    # "spmap t1;Exit" would be two console commands: the map name is refused, and the server stays up.
    mkdir -p "$work/Tolvar/Bsp"
    printf 'entity("base_entity")\n' | "$mklevel" "$work/Tolvar/Bsp/t1.bsp" || fail "mklevel: exit code $?"
    "$tolvar" -dedicated -spmap "t1;Exit" </dev/null >stdout.txt 2>&1 &
    pid=$!
    wait_for "-spmap 't1;Exit' refused" || { kill -KILL $pid; fail "the map name was not refused"; }
    wait_for "fn=" || { kill -KILL $pid; fail "no statistics line"; }
    kill -0 $pid 2>/dev/null || fail "the server ended by itself"
    grep -q "Main loop finished" debug.log && { kill -KILL $pid; fail "the loop ended before SIGTERM"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -q "loading time : " debug.log && fail "a map started"
    ;;
terminal)
    # The dedicated server's terminal, where standard output and error meet: each log line once,
    # the typed text echoed once, what a command prints shown there; SIGHUP ends the run in order.
    start_fed terminal.txt -dedicated
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start"; }
    printf 'help\nAppVersion\n' >&3
    for _ in $(seq 200); do
        grep -q -x -F "Tolvar Pro Fishing 1.0" terminal.txt && break
        sleep 0.1
    done
    kill -HUP $pid
    wait $pid || fail "exit code $? after SIGHUP"
    grep -q "Main loop finished" debug.log || fail "SIGHUP did not end the loop"
    grep -q "call 'DoneSystem'" debug.log || fail "SIGHUP did not run the shutdown records"
    count() { grep -c -x -F -e "$1" terminal.txt; }
    [ "$(count '[APP     ] Entering main loop')" = 1 ] ||
        fail "a log line reached the terminal $(count '[APP     ] Entering main loop') times"
    [ "$(count 'help')" = 1 ] && [ "$(count 'AppVersion')" = 1 ] ||
        fail "the typed lines were not echoed once: $(grep -i -e help -e version terminal.txt | head -n 4)"
    [ "$(count ' AppVersion - (no params)')" = 1 ] || fail "help printed $(count ' AppVersion - (no params)') times"
    [ "$(count 'Tolvar Pro Fishing 1.0')" = 1 ] || fail "AppVersion printed $(count 'Tolvar Pro Fishing 1.0') times"
    ;;
second)
    # A running instance holds the lock; a second one says so in one line and ends at once with
    # 1, touching nothing.
    lock="$XDG_RUNTIME_DIR/tolvar-ZU_UNIQUE_MUTEX.lock"
    echo "first instance's log" > debug.log
    status=0
    flock "$lock" -c "\"$tolvar\" -txd > second.txt 2>&1" || status=$?
    [ "$status" = 1 ] || fail "refused second instance exit code $status"
    [ "$(cat debug.log)" = "first instance's log" ] || fail "the refused instance touched the log"
    [ "$(cat second.txt)" = "another copy is already running (lock $lock)" ] ||
        fail "the refused instance printed: $(cat second.txt)"
    # A dedicated server or a joining client may run beside it.
    for option in "-dedicated" "-join x"; do
        rm -f debug.log
        flock "$lock" -c "\"$tolvar\" -txd $option > beside.txt 2>&1" || fail "'$option' beside a running instance: exit code $?"
        grep -q "call 'DoneSystem'" debug.log || fail "'$option' did not run the whole sequence"
    done
    ;;
beside)
    # A dedicated server holds no lock: a game started elsewhere while it runs comes up.
    lock="$XDG_RUNTIME_DIR/tolvar-ZU_UNIQUE_MUTEX.lock"
    start_fed server.txt -dedicated
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the server did not start"; }
    first=$pid
    head -n 3 debug.log > first.txt
    mkdir -p "$work/elsewhere/bin"
    (cd "$work/elsewhere/bin" && "$tolvar" -txd > game.txt 2>&1) || { kill -KILL $first; fail "the game beside a server: exit code $?"; }
    grep -q "call 'DoneSystem'" "$work/elsewhere/bin/debug.log" || { kill -KILL $first; fail "the game beside a server did not run through"; }
    [ -e "$lock" ] && ! flock -n "$lock" true && { kill -KILL $first; fail "the server holds the lock"; }
    # A second server in the same directory logs beside the first, whose log keeps its lines.
    "$tolvar" -dedicated </dev/null > second.txt 2>&1 &
    second=$!
    wait_for_file debug.1.log || { kill -KILL $first $second; fail "the second server wrote no log of its own"; }
    for _ in $(seq 200); do grep -q "Entering main loop" debug.1.log && break; sleep 0.1; done
    grep -q "Entering main loop" debug.1.log || { kill -KILL $first $second; fail "the second server did not start"; }
    kill -TERM $second
    wait $second || fail "the second server: exit code $? after SIGTERM"
    [ "$(head -n 3 debug.log)" = "$(cat first.txt)" ] || { kill -KILL $first; fail "the first server's log lost its first lines"; }
    grep -q -F "another copy writes 'debug.log' in this directory: this one logs to 'debug.1.log'" debug.1.log ||
        { kill -KILL $first; fail "the second server did not tell where it logs"; }
    kill -TERM $first
    wait $first || fail "the first server: exit code $? after SIGTERM"
    grep -q "Main loop finished" debug.log || fail "the first server's log does not run to its end"
    grep -q "another copy" debug.log && fail "the first server logged as a second copy"
    ;;
options)
    # A value option as the last token counts as absent and is logged.
    "$tolvar" -txd +mod >stdout.txt 2>&1 || fail "exit code $?"
    grep -q "Home Path = '.\\\\..\\\\Tolvar\\\\'" debug.log || fail "+mod without a value changed the game directory"
    grep -q "+mod" debug.log || fail "the missing value of +mod was not logged"
    # "+mod" names one directory below the root.
    "$tolvar" -txd +mod ../../etc >stdout.txt 2>&1 || fail "exit code $?"
    grep -q "Home Path = '.\\\\..\\\\Tolvar\\\\'" debug.log || fail "+mod with a path was accepted"
    "$tolvar" -txd +mod Other +path Extra >stdout.txt 2>&1 || fail "exit code $?"
    grep -q "Home Path = '.\\\\..\\\\Other\\\\'" debug.log || fail "+mod Other not used"
    grep -q "+path 'Extra'" debug.log || fail "+path not logged"
    ;;
shaderdup)
    printf 'function Foo()\nend\n' > "$work/Tolvar/A.script"
    printf 'function Foo()\nend\nfunction Bar()\nend\n' > "$work/Tolvar/B.script"
    "$tolvar" -shaderdup >stdout.txt 2>&1 || fail "exit code $?"
    # The reports are named after the extension, dot included.
    [ -s .script_out.xml ] && [ -s .script_index.html ] || fail "no .script report: $(ls -a)"
    [ -s .snd_out.xml ] || fail "no .snd report: $(ls -a)"
    grep -q 'Foo' .script_out.xml || fail "Foo not reported"
    grep -q 'Bar' .script_out.xml && fail "Bar reported as a duplicate"
    grep -q 'A.SCRIPT' .script_out.xml && grep -q 'B.SCRIPT' .script_out.xml || fail "files of the duplicate not named"
    grep -q "call 'DoneConsole'" debug.log && fail "the console was started"
    grep -q "call 'DoneSystem'" debug.log || fail "no shutdown"
    ;;
buildai)
    "$tolvar" -buildai >stdout.txt 2>&1 || fail "exit code $?"
    [ -s ai.lua ] || fail "no ai.lua: $(ls -a)"
    sed -n 2p ai.lua | grep -qx -- '-- File generated automatically' || fail "no header"
    sed -n 3p ai.lua | grep -Eqx -- '-- Build date [0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}' || fail "no date line"
    grep -q '^id = create_class("base_entity", ' ai.lua || fail "no class line of the root class"
    [ $(grep -c "^-- keys for 'cObjEntity'$" ai.lua) = 1 ] || fail "the root class is not written once"
    [ "$(sed -n 1p ai.lua)" = "$(sed -n 4p ai.lua)" ] && sed -n 1p ai.lua | grep -qx -- '-*' || fail "no rule lines"
    base=$(grep -n -x -F -- "-- keys for 'cObjBaseEntity'" ai.lua | cut -d: -f1)
    [ -n "$base" ] || fail "no block of the base entity"
    sed -n "$((base + 1))p" ai.lua | grep -qxF 'id = create_class("obj_base_entity", {0.00, 0.00, 0.00, 0.00, 0.00, 0.00}, {0, 0, 0}, "base entity", "base_entity",' ||
        fail "the base entity's class line: $(sed -n "$((base + 1))p" ai.lua)"
    sed -n "$((base + 2))p" ai.lua | grep -qxF "$(printf '\t1, "target,target_name")')" || fail "the base entity's kind and keys"
    sed -n "$((base + 3))p" ai.lua | grep -qxF "$(printf '\tdeclare_property(id, "target", "object to be activated", "")')" ||
        fail "the base entity's first key"
    # The world properties, a trigger and a static model under their bases.
    grep -qxF 'id = create_class("world_properties", {2.00, 2.00, 2.00, -2.00, -2.00, -2.00}, {173, 141, 109}, "World properties", "obj_scripted_entity",' ai.lua ||
        fail "the world properties' class line: $(grep -F '"world_properties"' ai.lua)"
    grep -q '^id = create_class("trigger_hit", .*"Trigger activated on collision", "obj_trigger",$' ai.lua ||
        fail "the hit trigger's class line: $(grep -F '"trigger_hit"' ai.lua)"
    grep -q '^id = create_class("obj_static", .*"base_entity",$' ai.lua || fail "the static entity's class line"
    # The spot light under the point light, once, after it.
    point=$(grep -n -F "exporting 'cObjLightPointRadial' (extends 'cObjBaseEntity')" debug.log | cut -d: -f1)
    spots=$(grep -n -F "exporting 'cObjLightPointSpot' (extends 'cObjLightPointRadial')" debug.log | cut -d: -f1)
    [ -n "$point" ] && [ "$(echo "$spots" | grep -c .)" = 1 ] && [ "$spots" -gt "$point" ] ||
        fail "the spot light's export line: '$point' '$spots'"
    # The shaft, steam, zone, dummy vehicle, pivot point and grass entities.
    for row in '"vol_light", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {0, 255, 0}, "volumetric light", "obj_scripted_entity",' \
        '"vol_steam", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {0, 255, 0}, "volumetric steam", "obj_scripted_entity",' \
        '"zone_props", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 255}, "Zone properties", "obj_scripted_entity",' \
        '"dummy_vehicle", {0.50, 0.50, 0.50, -0.50, -0.50, -0.50}, {255, 127, 127}, "object used to display vehicles on clients", "base_entity",' \
        '"info_pivot_point", {0.50, 0.50, 0.50, -0.50, -0.50, -0.50}, {255, 127, 127}, "object used by other objects to rotete around", "obj_base_entity",' \
        '"info_terrain_grass", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 0}, "info terrain grass", "base_entity",'; do
        grep -qxF "id = create_class($row" ai.lua || fail "no class line: $row"
    done
    scripted=$(grep -n -x -F -- "-- keys for 'cObjScriptedEntity'" ai.lua | cut -d: -f1)
    [ -n "$scripted" ] && [ "$scripted" -gt "$base" ] || fail "no block of the scripted entity after its base"
    sed -n "$((scripted + 6))p" ai.lua | grep -qxF "$(printf '\tdeclare_property(id, "health", "initial health value", 100.000000)')" ||
        fail "the scripted entity's last key: $(sed -n "$((scripted + 6))p" ai.lua)"
    for class in Character Item; do
        lower=$(echo "$class" | tr 'A-Z' 'a-z')
        line=$(grep -n -x -F -- "-- keys for 'cObj$class'" ai.lua | cut -d: -f1)
        [ -n "$line" ] && [ "$line" -gt "$scripted" ] || fail "no block of the $lower after the scripted entity's"
        sed -n "$((line + 1))p" ai.lua | grep -qxF "id = create_class(\"obj_$lower\", {1.20, 3.60, 1.20, -1.20, -3.60, -1.20}, {0, 255, 0}, \"generic $lower\", \"obj_scripted_entity\"," ||
            fail "the $lower's class line: $(sed -n "$((line + 1))p" ai.lua)"
    done
    character=$(grep -n -x -F -- "-- keys for 'cObjCharacter'" ai.lua | cut -d: -f1)
    sed -n "$((character + 2))p" ai.lua | grep -qxF "$(printf '\t2, "model_name,script class name,target,target_name,link_to")')" ||
        fail "the character's kind and keys: $(sed -n "$((character + 2))p" ai.lua)"
    human=$(grep -n -x -F -- "-- keys for 'cObjHuman'" ai.lua | cut -d: -f1)
    [ -n "$human" ] && [ "$human" -gt "$character" ] || fail "no block of the human after the character's"
    sed -n "$((human + 1))p" ai.lua | grep -qxF 'id = create_class("obj_human", {1.20, 3.60, 1.20, -1.20, -3.60, -1.20}, {0, 255, 0}, "generic human", "obj_character",' ||
        fail "the human's class line: $(sed -n "$((human + 1))p" ai.lua)"
    sed -n "$((human + 2))p" ai.lua | grep -qxF "$(printf '\t2, "model_name,script class name,target,target_name")')" ||
        fail "the human's kind and keys: $(sed -n "$((human + 2))p" ai.lua)"
    item=$(grep -n -x -F -- "-- keys for 'cObjItem'" ai.lua | cut -d: -f1)
    sed -n "$((item + 2))p" ai.lua | grep -qxF "$(printf '\t2, "an item")')" || fail "the item's kind and keys"
    # The game's own classes stand under the common ones they extend.
    for pair in character_mod:character dyna_item_mod:item; do
        grep -qF "id = create_class(\"obj_${pair%%:*}\", {0.00, 0.00, 0.00, 0.00, 0.00, 0.00}, {0, 0, 0}, \"\", \"obj_${pair#*:}\"," ai.lua ||
            fail "no class line of obj_${pair%%:*} under obj_${pair#*:}"
    done
    # The brush entities under the scripted entity, with their kinds and key lists.
    for row in 'obj_scripted_model:{1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 255}, "generic scripted entity":script class name,target,target_name,link_to' \
        'obj_train:{0.00, 0.00, 0.00, 0.00, 0.00, 0.00}, {0, 0, 0}, "generic train":attenuation,target,target_name,script class name,collision type,sound stop,sound start,sound loop' \
        'obj_conveyor:{1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 255}, "conveyor":target,speed'; do
        IFS=: read -r name shape keys <<< "$row"
        line=$(grep -n -x -F "id = create_class(\"$name\", $shape, \"obj_scripted_entity\"," ai.lua | cut -d: -f1)
        [ -n "$line" ] || fail "no class line of $name under obj_scripted_entity"
        sed -n "$((line + 1))p" ai.lua | grep -qxF "$(printf '\t4, "%s")' "$keys")" ||
            fail "the kind and keys of $name: $(sed -n "$((line + 1))p" ai.lua)"
    done
    # The rotating object, way point, hint node and ladder, each with its kind and key list.
    for row in '"obj_rotating", {0.00, 0.00, 0.00, 0.00, 0.00, 0.00}, {0, 0, 0}, "generic rotating object", "obj_scripted_entity",:4, "target,target_name,script class name")' \
        '"info_way_point", {0.50, 0.50, 0.50, -0.50, -0.50, -0.50}, {255, 127, 127}, "node used to create paths for objects", "obj_scripted_entity",:2, "target,target_name,speed,wait,type,path type,end tangent,start tangent,lock in/out tangents,camera mode,roll angle,roll transition,wait,look on path")' \
        '"info_hintnode", {0.50, 0.50, 0.50, -0.50, -0.50, -0.50}, {255, 0, 0}, "stores a hint for NPCs", "obj_scripted_entity",:2, "flags,params,script class name,target,target_name")' \
        '"func_ladder", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 255}, "ladder function", "obj_base_entity",:4, "none")'; do
        line=$(grep -n -x -F "id = create_class(${row%%:*}" ai.lua | cut -d: -f1)
        [ -n "$line" ] || fail "no class line: ${row%%:*}"
        sed -n "$((line + 1))p" ai.lua | grep -qxF "$(printf '\t%s' "${row#*:}")" || fail "the kind and keys of ${row%%,*}: $(sed -n "$((line + 1))p" ai.lua)"
    done
    grep -qxF "$(printf '\tdeclare_property(id, "pivot", "object to rotate around", "")')" ai.lua || fail "no pivot key"
    grep -q "Exporting classes only from EXE" debug.log || fail "the tool did not say what it exports"
    grep -q "exporting 'cObjEntity' (BASE CLASS)" debug.log || fail "the export of the root class was not logged"
    grep -q "call 'DoneConsole'" debug.log || fail "the console was not started"
    grep -q "call 'DoneSystem'" debug.log || fail "no shutdown"
    ;;
exp)
    # Without -exp no class export file; with it, written once the file manager exists.
    mkdir -p "$work/Tolvar/Scripts"
    "$tolvar" -txd >stdout.txt 2>&1 || fail "exit code $?"
    [ -e "$work/Tolvar/Scripts/scripter.exp" ] && fail "export file written without -exp"
    grep -q "WILL BE exported" debug.log && fail "export announced without -exp"
    "$tolvar" -txd -exp >stdout.txt 2>&1 || fail "exit code $? with -exp"
    [ -s "$work/Tolvar/Scripts/scripter.exp" ] || fail "no export file with -exp"
    [ $(grep -c -F "Scripter.exp WILL BE exported !" debug.log) = 2 ] || fail "the export is not announced twice"
    # The profile scripts' class and its 28 functions, in order.
    lines=$(export_lines "$work/Tolvar/Scripts/scripter.exp")
    # The train's script class under the entity's, its wait for the stop latent.
    grep -qx "class cScrTrain cScrEntity" <<< "$lines" || fail "no cScrTrain under cScrEntity"
    [ "$(grep "^function cScrTrain " <<< "$lines" | cut -d' ' -f3,4 | tr '\n' ' ')" = \
      "Stop 0 Translate 0 Teleport 0 Move 0 MoveToEntity 0 TargetReached 0 PlayerIn 0 WaitForStop 1 " ] ||
        fail "the train's functions: $(grep "^function cScrTrain " <<< "$lines" | tr '\n' ' ')"
    grep -qx "class cScrProfileClass cScrBaseGameClass" <<< "$lines" || fail "no cScrProfileClass under cScrBaseGameClass"
    profile=$(grep "^static " <<< "$lines" | sed -n '/^static GetPlayedTournaments /,/^static GameOver /p' | cut -d' ' -f2 | tr '\n' ' ')
    [ "$profile" = "GetPlayedTournaments GetTourPlace GetTourScore GetTournamentPlace GetTournamentScore GetLwCount \
GetLwWeight GetLwFishName GetLwFishWeight GetLwFishLen GetLwFishTropy GetLwFishLure RemoveLwFish GetLwTopLen \
GetLwCatchTime GetFishNr GetTrophyNr LogItem LogTour GetLastTournament GetNoLineBrakesCount UnlockTour UnlockMap \
UnlockItem LockAllItems LockAllTours LogDesc GameOver " ] || fail "the profile functions are $profile"
    ;;
bsmexport)
    # The body-state machines in the export file, and a script class on them compiled with it.
    mkdir -p "$work/Tolvar/Scripts"
    "$tolvar" -txd -exp >stdout.txt 2>&1 || fail "exit code $? with -exp"
    export_lines "$work/Tolvar/Scripts/scripter.exp" > lines.txt || fail "the export file does not read"
    grep -q -x "class cBodyStateMachine cBaseClass" lines.txt || fail "no cBodyStateMachine: $(grep ^class lines.txt)"
    grep -q -x "class cScriptedBodyStateMachine cBodyStateMachine" lines.txt || fail "no cScriptedBodyStateMachine"
    grep -q "^function cBodyStateMachine " lines.txt && fail "cBodyStateMachine exports functions"
    expected="TestBodyCmd 0 TestBodyCmdOr 0 TestExtBodyCmd 0 TestExtBodyCmdOr 0 StopAnim 0 SetAnim 0 SetAnimOnPart 0
SetAnimBlend 0 CopyAnimFromPart 0 SetSpeedFromAnim 0 SetAnimSmooth 0 SetAnimSpeedFactor 0 GetAnimStatus 0
GetAnimElapsedTime 0 SetAnimStatus 0 SetAnimElapsedTime 0 GetAnimLength 0 GetPartIndex 0 WaitForAnim 1 WaitForAnimFix 1"
    [ "$(grep "^function cScriptedBodyStateMachine " lines.txt | cut -d' ' -f3,4 | tr '\n' ' ')" = "$(echo $expected) " ] ||
        fail "the machine's functions: $(grep "^function cScriptedBodyStateMachine " lines.txt | tr '\n' ' ')"
    [ "$(grep -c -x "static Random 0" lines.txt)" = 1 ] || fail "no one Random: $(grep ^static lines.txt | tr '\n' ' ')"
    # The engine's 20, then the angler machine's 19 ("BODYCMD_REEL" twice).
    [ "$(grep -c "^constant BODYCMD_" lines.txt)" = 39 ] || fail "not 39 body commands"
    grep -q -x "class cExtHumanBSM cScriptedBodyStateMachine" lines.txt || fail "no cExtHumanBSM"
    [ "$(grep "^function cExtHumanBSM " lines.txt | cut -d' ' -f3 | tr '\n' ' ')" = "GetParentAnimTime GetHandMove \
GetHandSideMove BeginCasting EndCasting Launch Brake GetHandSpeed GetCurrentAnim ReelLine ReelOff Reset IsReelComplete \
SetLaunchParams SetActionType CatchFish HoldFish HoldInHand BlockTurn ChCast IsFighting AddInLivewell SyncParts GetInBoat \
GetArcadeThrow PrepareCast CanLaunch GetArcadeSpeed SetCustomAnim SetTurning SetPlayerOpt " ] ||
        fail "the angler machine's functions: $(grep "^function cExtHumanBSM " lines.txt | tr '\n' ' ')"
    grep -E "^constant BODYCMD_(SECFIRE|RELOAD) " lines.txt | tr '\n' ' ' |
        grep -q -x "constant BODYCMD_SECFIRE 1024 constant BODYCMD_RELOAD 512 " || fail "SECFIRE does not come before RELOAD"
    grep -q "^constant BODYCMD_[A-Z]* 262144$" lines.txt && fail "a constant 0x40000"
    for part in Torso Legs Hand Head; do
        grep -q -x "class cExtHuman$part cExtHumanBSM" lines.txt || fail "no cExtHuman$part under cExtHumanBSM"
    done
    [ "$(grep "^function cExtHumanTorso " lines.txt | cut -d' ' -f3 | tr '\n' ' ')" = "BlendHand WaitHand SetBaseAnim \
HasStickActivity LinkLimbBone CanSetLimit UseAnimTable AddTableValue UseStatusTable AddStatusValue " ] ||
        fail "the torso's functions: $(grep "^function cExtHumanTorso " lines.txt | tr '\n' ' ')"
    [ "$(grep "^function cExtHumanHand " lines.txt | cut -d' ' -f3)" = SyncWithTorso ] || fail "the hand's functions"
    grep -q "^function cExtHuman\(Legs\|Head\) " lines.txt && fail "the legs or the head export functions"
    grep -q -x "class cExtRodBSM cScriptedBodyStateMachine" lines.txt || fail "no cExtRodBSM"
    [ "$(grep "^function cExtRodBSM " lines.txt | cut -d' ' -f3)" = GetReelSpeed ] || fail "the rod machine's functions"
    # The lure machine's 24 functions ("SetMass" twice), 28 variables and 15 constants, in order.
    grep -q -x "class cBSMBait cScriptedBodyStateMachine" lines.txt || fail "no cBSMBait"
    [ "$(grep "^function cBSMBait " lines.txt | cut -d' ' -f3 | tr '\n' ' ')" = "Init AddIdleForce AddDiveForce \
AddSwimForce AddOrientation GetYPos GetSpeed GetPosZSpd GetLineForce SetMass SetArchimedicC SetForceOrientCoeficient \
SetForceOrientClamp SetMass setIdleOrient setDiveOrient setSwimOrient setFastSwimOrient LoadSound LoadFX PlayFX StopFX \
SetAnim UpdateStackedAnim " ] || fail "the lure machine's functions: $(grep "^function cBSMBait " lines.txt | tr '\n' ' ')"
    [ "$(grep "^variable cBSMBait " lines.txt | cut -d' ' -f3 | tr '\n' ' ')" = "currentState minForce swimSpeed \
fastSwimSpeed idleOrient idleOrientY idleOrientZ diveOrient diveOrientY diveOrientZ swimOrient swimOrientY swimOrientZ \
fastSwimOrient fastSwimOrientY fastSwimOrientZ idleForceX idleForceY idleForceZ diveForceX diveForceY diveForceZ \
swimForceX swimForceY swimForceZ fastSwimForceX fastSwimForceY fastSwimForceZ " ] ||
        fail "the lure machine's variables: $(grep "^variable cBSMBait " lines.txt | tr '\n' ' ')"
    [ "$(grep -E "^constant (CS_|FXPOS_|FXTOPWATER|FXUNDERWATER)" lines.txt | cut -d' ' -f2,3 | tr '\n' ' ')" = "CS_ERROR 0 \
CS_ACTIVATE 1 CS_DEACTIVATE 2 CS_INACTIVE 3 CS_IDLE 4 CS_DIVE 5 CS_REEL 6 CS_PULL 7 CS_BITE 8 CS_HOOKED 9 FXPOS_FRONT 0 \
FXPOS_CENTER 1 FXPOS_BACK 2 FXTOPWATER 1 FXUNDERWATER 0 " ] || fail "the lure machine's constants"
    # The tackle's script classes: the lure's adds nothing to the entity's, the rod's attaches.
    grep -q -x "class cScrBait cScrEntity" lines.txt || fail "no cScrBait under cScrEntity"
    grep -q "^function cScrBait " lines.txt && fail "cScrBait exports functions"
    grep -q -x "class cScrBaseRod cScrEntity" lines.txt || fail "no cScrBaseRod under cScrEntity"
    [ "$(grep "^function cScrBaseRod " lines.txt | cut -d' ' -f3,4 | tr '\n' ' ')" = "AttachToParent 0 DettachFromParent 0 " ] ||
        fail "the rod's functions: $(grep "^function cScrBaseRod " lines.txt | tr '\n' ' ')"
    grep -q -x "class cExtFishScr cScriptedBodyStateMachine" lines.txt || fail "no cExtFishScr"
    [ "$(grep "^function cExtFishScr " lines.txt | cut -d' ' -f3 | tr '\n' ' ')" = "GetAnimVelocity GetFishSpeed \
GetRandomNum GetFishEnergy GetRandomFloat GetAnimSpeedFactor IsAnimLoopable MakeJump GetWalkType SetCanUpdateWalk \
BiteLure ShouldSetHook BeginJump EndTask EndAnim GetParam TargetLure CanBite RejectLure " ] ||
        fail "the fish machine's functions: $(grep "^function cExtFishScr " lines.txt | tr '\n' ' ')"
    # The fish machine's 29; the spawner's daily routines and the world's fight directions are counted apart.
    [ "$(grep "^constant FISH_" lines.txt | grep -c -v -e "^constant FISH_ROUTINE_" -e "^constant FISH_FIGHT_")" = 29 ] || fail "not 29 fish constants"
    grep -E "^constant FISH_BODYCMD_(JUMPFAR|LAYOUT) " lines.txt | tr '\n' ' ' |
        grep -q -x "constant FISH_BODYCMD_JUMPFAR 16384 constant FISH_BODYCMD_LAYOUT 8192 " || fail "JUMPFAR does not come before LAYOUT"
    [ -x "$xscc" ] || fail "no script compiler given"
    printf 'class cTestBsm extends cScriptedBodyStateMachine { void Evaluate() { if (TestBodyCmd(BODYCMD_FORWARD)) SetAnim("walk"); } state Walk { } }\n' \
        > "$work/Tolvar/Scripts/bsm.scr"
    printf 'Scripts/bsm.scr\n' > "$work/Tolvar/Scripts/bsm.spj"
    "$xscc" -d "$work/Tolvar" -e Scripts/scripter.exp Scripts/bsm.spj > xscc.txt 2>&1 || fail "xscc: exit code $?: $(cat xscc.txt)"
    grep -q -F "xscc: Scripts/bsm.spj compiled" xscc.txt || fail "no success line: $(cat xscc.txt)"
    printf 'class cGuideRod extends cScrBaseRod\n{\n    void OnTake()\n    {\n        AttachToParent("hrod");\n        DettachFromParent();\n        SetVisible(true);\n    }\n}\n' \
        > "$work/Tolvar/Scripts/rod.scr"
    printf 'Scripts/rod.scr\n' > "$work/Tolvar/Scripts/rod.spj"
    "$xscc" -d "$work/Tolvar" -e Scripts/scripter.exp Scripts/rod.spj > xscc.txt 2>&1 || fail "xscc: exit code $?: $(cat xscc.txt)"
    grep -q -F "xscc: Scripts/rod.spj compiled" xscc.txt || fail "no success line: $(cat xscc.txt)"
    grep -q -i -e "error" -e "warning" xscc.txt && fail "xscc gave a diagnostic: $(cat xscc.txt)"
    ;;
menuexport)
    # The game's script classes in the export file a dedicated server writes, and the
    # sample menu project compiled against it.
    mkdir -p "$work/Tolvar/Scripts" "$work/Tolvar/scripts"
    "$tolvar" -dedicated -exp </dev/null >stdout.txt 2>&1 &
    pid=$!
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    export_lines "$work/Tolvar/Scripts/scripter.exp" > lines.txt || fail "the export file does not read"
    grep -q -x "class cScrBaseGameClass cScrEntity" lines.txt || fail "no cScrBaseGameClass: $(grep ^class lines.txt)"
    grep -q -x "class cScrBaseMenuClass cScrBaseGameClass" lines.txt || fail "no cScrBaseMenuClass"
    for constant in "MAP_WEATHER_RAIN 1" "MAP_WEATHER_OVERCAST 2" "__PLATFORM 2" "CARD_SAVE_PROCESS 306"; do
        grep -q -x "constant $constant" lines.txt || fail "no constant $constant"
    done
    grep -q -x "function cScrBaseGameClass WaitFrame 1" lines.txt || fail "WaitFrame is not latent"
    grep -q -x "class cScrGameWorld cScrBaseGameClass" lines.txt || fail "no cScrGameWorld"
    for function in SetBoatAndGuide SetTutorialLevel PrepareGuide; do
        grep -q -x "function cScrGameWorld $function 0" lines.txt || fail "no function $function"
    done
    grep -q -x "static PlayMessage 0" lines.txt || fail "no static PlayMessage"
    grep -q -x "constant HUD_TEXT_POSITION_LCORNER 2" lines.txt || fail "no HUD position constants"
    [ -x "$xscc" ] || fail "no script compiler given"
    sources=$(dirname "$0")/../../content/src/scripts
    cp "$sources/MenuScr.spj" "$sources/MainMenu.scr" "$sources/GameMenu.scr" "$sources/Profile.scr" "$work/Tolvar/scripts/"
    "$xscc" -d "$work/Tolvar" -e Scripts/scripter.exp scripts/MenuScr.spj > xscc.txt 2>&1 || fail "xscc: exit code $?: $(cat xscc.txt)"
    grep -q -x -F "xscc: scripts/MenuScr.spj compiled" xscc.txt || fail "no success line: $(cat xscc.txt)"
    grep -q -i -e "error" -e "warning" xscc.txt && fail "xscc gave a diagnostic: $(cat xscc.txt)"
    ;;
meditems)
    # The menu editor's files beside the game directory, written on request; start-up goes on.
    "$tolvar" -dedicated -exportMenuItems </dev/null >stdout.txt 2>&1 &
    pid=$!
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    golden=$(dirname "$0")/../interface/menu/items/MedItems.golden
    sed 's/$/\r/' "$golden" | cmp -s - "$work/Tolvar/Med/MedItems.med" || fail "MedItems.med differs from the golden file"
    for name in Hud.med Maps.med HudItems.med MapItem.med; do
        [ -f "$work/Tolvar/Med/$name" ] && [ ! -s "$work/Tolvar/Med/$name" ] || fail "$name is not there empty"
    done
    ;;
entityexport)
    # The entity script class in the export file, and a script class on it compiled with it.
    mkdir -p "$work/Tolvar/Scripts"
    "$tolvar" -txd -exp >stdout.txt 2>&1 || fail "exit code $? with -exp"
    export_lines "$work/Tolvar/Scripts/scripter.exp" > lines.txt || fail "the export file does not read"
    grep -q -x "class cScrEntity cBaseClass" lines.txt || fail "no cScrEntity: $(grep ^class lines.txt)"
    [ "$(grep -c "^function cScrEntity " lines.txt)" = 58 ] || fail "not 58 functions: $(grep -c "^function cScrEntity " lines.txt)"
    [ "$(grep "^function cScrEntity " lines.txt | awk '$4 == 1 { print $3 }')" = WaitForAnim ] || fail "the latent functions"
    grep -q -x "function cScrEntity Phys_TestColision 0" lines.txt || fail "no Phys_TestColision"
    grep -q -x "function cScrEntity LantentKill 0" lines.txt || fail "no LantentKill"
    for static in ConsoleExec ConsoleRealExec DebugMessage; do
        grep -q -x "static $static 0" lines.txt || fail "no static $static"
    done
    [ "$(grep -E "^constant (USE|HURT)_" lines.txt | tr '\n' ' ')" = \
        "constant USE_ON 1 constant USE_OFF 2 constant USE_TOGGLE 3 constant HURT_ABS 1 constant HURT_PROC 2 " ] ||
        fail "the constants: $(grep -E "^constant (USE|HURT)_" lines.txt | tr '\n' ' ')"
    [ -x "$xscc" ] || fail "no script compiler given"
    printf 'class cDoor extends cScrEntity\n{\n    void Update(float dt)\n    {\n        Hurt(-1, 50, HURT_PROC);\n        Phys_CreateHinge(1.0, 2.0, 3.0, 0.0, 0.0, 1.0, 0.0);\n        WaitForAnim(0.5);\n    }\n}\n' \
        > "$work/Tolvar/Scripts/door.scr"
    printf 'Scripts/door.scr\n' > "$work/Tolvar/Scripts/door.spj"
    "$xscc" -d "$work/Tolvar" -e Scripts/scripter.exp Scripts/door.spj > xscc.txt 2>&1 || fail "xscc: exit code $?: $(cat xscc.txt)"
    grep -q -F "xscc: Scripts/door.spj compiled" xscc.txt || fail "no success line: $(cat xscc.txt)"
    ;;
characterexport)
    # The script classes of characters and humans under the entity's, and a human class calling them all.
    mkdir -p "$work/Tolvar/Scripts"
    "$tolvar" -txd -exp >stdout.txt 2>&1 || fail "exit code $? with -exp"
    export_lines "$work/Tolvar/Scripts/scripter.exp" > lines.txt || fail "the export file does not read"
    grep -q -x "class cScrCharacter cScrEntity" lines.txt || fail "no cScrCharacter: $(grep ^class lines.txt)"
    grep -q -x "class cScrHuman cScrCharacter" lines.txt || fail "no cScrHuman: $(grep ^class lines.txt)"
    # The rotating object's and the way point's script classes under the entity's.
    grep -q -x "class cScrRotating cScrEntity" lines.txt || fail "no cScrRotating: $(grep ^class lines.txt)"
    grep -q -x "class cScrWayPoint cScrEntity" lines.txt || fail "no cScrWayPoint: $(grep ^class lines.txt)"
    [ "$(grep "^function cScrRotating " lines.txt | cut -d' ' -f3,4 | tr '\n' ' ')" = "Stop 0 Move 0 TargetReached 0 WaitForStop 1 " ] ||
        fail "the rotating object's functions: $(grep "^function cScrRotating " lines.txt | tr '\n' ' ')"
    [ "$(grep "^function cScrWayPoint " lines.txt | cut -d' ' -f3,4 | tr '\n' ' ')" = "GetSpeed 0 GetWait 0 " ] ||
        fail "the way point's functions: $(grep "^function cScrWayPoint " lines.txt | tr '\n' ' ')"
    [ "$(grep "^function cScrCharacter " lines.txt | awk '$4 == 1 { print $3 }')" = WaitForTask ] || fail "the latent functions"
    [ "$(grep -c "^function cScrCharacter " lines.txt)" = 25 ] || fail "not 25 functions: $(grep -c "^function cScrCharacter " lines.txt)"
    [ "$(grep "^function cScrHuman " lines.txt | awk '{ print $3 }' | tr '\n' ' ')" = "SetHumanSize IsCrouched SetCrouched " ] ||
        fail "the human's functions: $(grep "^function cScrHuman " lines.txt)"
    [ -x "$xscc" ] || fail "no script compiler given"
    # The character test's human class, calling every character native.
    cp "$(dirname "$0")/../common/objects/data/CharacterNatives.scr" "$work/Tolvar/Scripts/man.scr" || fail "no script to copy"
    printf 'Scripts/man.scr\n' > "$work/Tolvar/Scripts/man.spj"
    "$xscc" -d "$work/Tolvar" -e Scripts/scripter.exp Scripts/man.spj > xscc.txt 2>&1 || fail "xscc: exit code $?: $(cat xscc.txt)"
    grep -q -F "xscc: Scripts/man.spj compiled" xscc.txt || fail "no success line: $(cat xscc.txt)"
    grep -q -i -e "error" -e "warning" xscc.txt && fail "xscc gave a diagnostic: $(cat xscc.txt)"
    ;;
badgrid)
    # hsky whose path grid names a link past its nodes, a node of a cluster past its
    # clusters, a node linked to itself, then no nodes at all: the grid is refused, the map plays without a path finder and the server stops
    # clean; then t1 whose area grid has areas of side 0, and one whose first area names a
    # height block past its blocks: refused alike.
    mkdir -p "$work/Tolvar/Bsp"
    int_at() { od -An -t d4 -j "$1" -N 4 "$bsp" | tr -d ' '; }
    put_int() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($2 & 255)) $((($2 >> 8) & 255)) $((($2 >> 16) & 255)) $((($2 >> 24) & 255)))" |
        dd of="$bsp" bs=1 seek="$1" conv=notrunc status=none; }
    # The offset of the body of the chunk of the id in $bsp, in body.
    find_chunk() {
        local at=0 size
        size=$(wc -c < "$bsp")
        body=-1
        while [ $at -lt "$size" ]; do
            [ "$(int_at $at)" = "$1" ] && { body=$((at + 8)); return; }
            at=$((at + 8 + $(int_at $((at + 4)))))
        done
    }
    for spoil in link cluster self empty side block; do
        case $spoil in
        link | cluster) map=hsky id=11 refusal="the path grid is refused: the level runs without path finding" ;;
        self) map=hsky id=11 refusal="the path grid is refused: a node links to itself" ;;
        empty) map=hsky id=11 refusal="' is refused: it has no nodes; the level runs without path finding" ;;
        *) map=t1 id=18 refusal="WARNING: failed loading new pathgrid !" ;;
        esac
        write_map $map
        bsp="$work/Tolvar/Bsp/$map.bsp"
        find_chunk $id
        [ $body -ge 0 ] || fail "$map holds no chunk $id"
        case $spoil in
        link) nodes=$(int_at $((body + 12))); put_int $((body + 16 + 36 * nodes + 4)) "$nodes" ;;
        cluster) put_int $((body + 16 + 36 + 20)) 32767 ;;
        self) nodes=$(int_at $((body + 12))); first=$(int_at $((body + 16 + 36 + 16)))
            put_int $((body + 16 + 36 * nodes + 4 + 4 * first)) 1 ;;
        empty) put_int $((body + 12)) 0 ;;
        side) put_int $((body + 56)) 0 ;;
        block) put_int $((body + 76 + 12)) 65535 ;;
        esac
        rm -f debug.log input
        start_fed stdout.txt -dedicated -spmap $map
        wait_for "loading time : " || { kill -KILL $pid; fail "$spoil: the map did not start"; }
        kill -TERM $pid
        wait $pid || fail "$spoil: exit code $? after SIGTERM"
        exec 3>&-
        grep -qF "$refusal" debug.log || fail "$spoil: no refusal logged"
        grep -q "Main loop finished" debug.log || fail "$spoil: the loop did not end in order"
    done
    ;;
fishschool)
    # The generated lake with its schools: the fish models load, the developer's fish
    # commands run clean on the console, and a save holds the schools as entities.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    start_fed stdout.txt -dedicated -spmap sl
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
    for line in "DrawAi 2" "BringFish lbass" "SetFishAnim swim" "sv_save a"; do
        echo "$line" >&3
    done
    wait_for_file "$work/content/Saves/a" || { kill -KILL $pid; fail "no saved game a"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $?"
    exec 3>&-
    grep -Ei "(sunfish|arcadearrow|fishind)\.skin not found" debug.log && fail "a fish model is missing"
    grep -F "Unable to find the model" debug.log && fail "a school has no model"
    grep -Eq "symbol '(DrawAi|BringFish|SetFishAnim)' not found|command '(BringFish|SetFishAnim)' failed" debug.log &&
        fail "a fish command did not run"
    grep -aq "obj_fish_bank" "$work/content/Saves/a" || fail "the save holds no school"
    grep -q "Main loop finished" debug.log || fail "the loop did not end in order"
    ;;
menupictures)
    # The menus' pictures from the terminal on the generated lake: without a pack the map
    # pictures load at once and their file list is written again; loading twice and freeing
    # a family never loaded are quiet.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    start_fed stdout.txt -dedicated -spmap sl -dumplists -logfiles
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
    [ -e MapsShaders.list ] || { kill -KILL $pid; fail "the start-up lists wrote no MapsShaders.list"; }
    rm MapsShaders.list
    echo "LoadAsyncMapsShaders" >&3
    wait_for_file MapsShaders.list || { kill -KILL $pid; fail "LoadAsyncMapsShaders wrote no list"; }
    for line in "LoadAsyncMapsShaders" "ClearTournamentsMapShaders" "ClearMapsShaders" "Exit"; do
        echo "$line" >&3
    done
    wait $pid || fail "exit code $?"
    [ "$(head -n 1 MapsShaders.list)" = "; log file generater for 'MapsShaders.list'" ] ||
        fail "MapsShaders.list begins with '$(head -n 1 MapsShaders.list)'"
    grep -Eq "symbol '(LoadAsyncMapsShaders|ClearTournamentsMapShaders)' not found" debug.log &&
        fail "a picture command is unknown"
    grep -F "Couldn't load shader 'map_sl'" debug.log && fail "the lake's map picture did not load"
    grep -q "Main loop finished" debug.log || fail "the loop did not end in order"
    ;;
dropbox)
    # The level's box falls 1 m onto the floor and comes to rest there within 2 s, and its
    # player mover (1 m high, placed at 3.2, 1.0, 0.64) drops 0.5 m and stands on the floor
    # within 1 s, straight below where it was; the server stops clean once both scripts
    # have said where their bodies are.
    write_t1
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "the player mover stands at" || { kill -KILL $pid; fail "the player's script did not report"; }
    wait_for "the box rests at height" || { kill -KILL $pid; fail "the box's script did not report"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    line=$(grep -F "the box rests at height" debug.log)
    height=$(sed -E 's/.*height ([-0-9.]+), speed ([-0-9.]+).*/\1/' <<< "$line")
    speed=$(sed -E 's/.*height ([-0-9.]+), speed ([-0-9.]+).*/\2/' <<< "$line")
    awk -v h="$height" -v s="$speed" 'BEGIN { exit !(h > 0.48 && h < 0.52 && s < 0.01) }' ||
        fail "the box is not at rest on the floor: $line"
    line=$(grep -F "the player mover stands at" debug.log)
    read -r x y z <<< "$(sed -E 's/.*at x ([-0-9.]+), height ([-0-9.]+), z ([-0-9.]+).*/\1 \2 \3/' <<< "$line")"
    awk -v x="$x" -v y="$y" -v z="$z" \
        'function off(a, b) { return a > b ? a - b : b - a }
         BEGIN { exit !(off(y, 0.5) <= 0.01 && off(x, 3.2) <= 0.001 && off(z, 0.64) <= 0.001) }' ||
        fail "the player mover does not stand on the floor below its place: $line"
    grep -q "Main loop finished" debug.log || fail "the loop did not end in order"
    ;;
trainsound)
    # The train's sounds on its client side in this process, at a tenth of the game's pace:
    # while it runs the sound report lists a source of its loop, one after a save and load
    # mid-run, none once it stands.
    write_t1
    cp -r "$work/base/Tolvar/sound" "$work/Tolvar/" || fail "no sounds to copy"
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "loading time : " || { kill -KILL $pid; fail "t1 did not load"; }
    echo "frameTime 0.1" >&3
    # The report's source lines of the nth report.
    report() {
        wait_count "End Sound Engine Report" "$1" || { kill -KILL $pid; fail "no sound report $1"; }
        awk -v n="$1" '/Begin Sound Engine Report/ { k++ } k == n && /source +[0-9]+: / { print }' debug.log
    }
    # The start sound plays once first: reports until the loop's.
    reports=0
    while [ $reports -lt 30 ]; do
        reports=$((reports + 1))
        echo "snd_Report" >&3
        report $reports | grep -q " train_loop" && break
        grep -q "TargetReached: the train stops at" debug.log && break
        sleep 0.3
    done
    [ "$(report $reports | grep -c " train_loop")" = 1 ] || { kill -KILL $pid; fail "no one loop source while the train runs: $(report $reports)"; }
    echo "sv_save a" >&3
    wait_for_file "$work/Saves/a" || { kill -KILL $pid; fail "no saved game a"; }
    echo "sv_load a" >&3
    sleep 1
    echo "snd_Report" >&3
    reports=$((reports + 1))
    [ "$(report $reports | grep -c " train_loop")" = 1 ] || { kill -KILL $pid; fail "not one loop source after the load: $(report $reports)"; }
    grep -q "TargetReached: the train stops at" debug.log && { kill -KILL $pid; fail "the train stopped before the report"; }
    echo "frameTime 1" >&3
    wait_for "TargetReached: the train stops at" || { kill -KILL $pid; fail "the train did not stop"; }
    sleep 2
    echo "snd_Report" >&3
    reports=$((reports + 1))
    report $reports | grep -q " train_loop" && { kill -KILL $pid; fail "a loop source after the stop: $(report $reports)"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -q "Could not load sound" debug.log && fail "the train's client side did not load its sounds"
    grep -q "command 'sv_load' failed" debug.log && fail "the saved game did not load"
    ;;
train)
    # The level's train runs 2.5 m along x from its first path end to the second and stops
    # on it, its sounds precached as config strings; the conveyor's crate rides the 2 m/s
    # belt towards the belt's pivot, no faster than the belt, slides off its end and comes to
    # rest with its centre in the belt's room (x 5.12 to 10.24). The game saves and loads
    # with both, and stops clean.
    write_t1
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "TargetReached: the train stops at" || { kill -KILL $pid; fail "the train's script did not report"; }
    wait_for "the crate moved from" || { kill -KILL $pid; fail "the crate's script did not report"; }
    wait_for "the crate rests at" || { kill -KILL $pid; fail "the crate's script did not report its rest"; }
    save_load_stop a c
    line=$(grep -F "TargetReached: the train stops at" debug.log)
    read -r x y z <<< "$(sed -E 's/.*at x ([-0-9.]+), height ([-0-9.]+), z ([-0-9.]+).*/\1 \2 \3/' <<< "$line")"
    awk -v x="$x" -v y="$y" -v z="$z" \
        'function off(a, b) { return a > b ? a - b : b - a }
         BEGIN { exit !(off(x, 9.5) <= 0.001 && off(y, 1.0) <= 0.001 && off(z, 1.5) <= 0.001) }' ||
        fail "the train did not stop on its far path end: $line"
    line=$(grep -F "the crate moved from" debug.log)
    read -r from to <<< "$(sed -E 's/.*from x ([-0-9.]+) to x ([-0-9.]+).*/\1 \2/' <<< "$line")"
    awk -v a="$from" -v b="$to" 'BEGIN { exit !(b > a + 0.5 && b <= 8.3) }' ||
        fail "the crate did not ride towards the pivot at the belt's speed: $line"
    line=$(grep -F "the crate rests at" debug.log)
    read -r x y v <<< "$(sed -E 's/.*at x ([-0-9.]+), height ([-0-9.]+), speed ([-0-9.]+).*/\1 \2 \3/' <<< "$line")"
    awk -v x="$x" -v y="$y" -v v="$v" 'BEGIN { exit !(x > 5.12 && x < 10.24 && y > 0.2 && y < 0.4 && v < 0.01) }' ||
        fail "the crate is not at rest in its room: $line"
    grep -q "Conveyor pivot" debug.log && fail "the conveyor did not find its pivot"
    grep -q "No joint created for train path" debug.log && fail "the train had no rail"
    for save in a c; do
        for sound in train_start train_loop train_stop; do
            grep -qaF "$sound" "$work/Saves/$save" || fail "$save holds no config string of $sound"
        done
    done
    grep -q "Main loop finished" debug.log || fail "the loop did not end in order"
    ;;
door)
    # The level's door is pushed 45 degrees open as it is made and its hinge swings it back
    # shut; a saved game holds the hinge's body slots (none for the fixed body the hinge made
    # itself) and its 72-byte record beside the rotating door's, and the game loaded from it
    # saves the same joints again.
    write_t1
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "the door rests at angle" || { kill -KILL $pid; fail "the door's script did not report"; }
    save_load_stop a c
    angle_of() { sed -E 's/.*angle ([-0-9.]+).*/\1/' <<< "$(grep -F "$1" debug.log)"; }
    pushed=$(angle_of "the door is pushed to angle")
    rests=$(angle_of "the door rests at angle")
    awk -v p="$pushed" -v r="$rests" 'BEGIN { exit !(p > 44.9 && p < 45.1 && r > -0.1 && r < 0.1) }' ||
        fail "the door was not pushed open and swung shut: pushed to $pushed, rests at $rests"
    text_hex() { printf '%s' "$1" | od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/ $//'; printf ' 00 '; }
    # The bytes a saved game holds between two of the physics manager's block names.
    between() { hex_of "$1" | sed -E "s/.*$(text_hex "$2")(.*)$(text_hex "$3").*/ \1 /"; }
    for save in a c; do
        slots=$(between "$work/Saves/$save" "PhysMan types out" "PhysMan jnt indices out")
        [ "$(echo $slots | cut -d' ' -f1-4)" = "ff ff 00 00" ] || fail "$save: the door's hinge saves a slot for its own body:$slots"
        # The door's hinge, then the rotating door's: each owns its first body, its axis straight up.
        record=$(between "$work/Saves/$save" "PhysMan objects out" "PhysMan joints out")
        # The door's hinge, the train's rail and the rotating door's hinge: 72 bytes each.
        [ "$(echo $record | wc -w)" = 216 ] || fail "$save: the joints' records are not two hinges' and a rail's 72 bytes:$record"
        # Each hinge owns its first body, and its axis is straight up.
        for first in 1 145; do
            [ "$(echo $record | cut -d' ' -f$first-$((first + 15)))" = "01 00 00 00 00 00 00 00 00 00 80 3f 00 00 00 00" ] ||
                fail "$save: a hinge's record does not begin with its own body and an upright axis:$record"
        done
    done
    [ "$(between "$work/Saves/a" "PhysMan objects out" "PhysMan joints out")" = \
      "$(between "$work/Saves/c" "PhysMan objects out" "PhysMan joints out")" ] || fail "c does not hold a's hinge"
    grep -q "Main loop finished" debug.log || fail "the loop did not end in order"
    ;;
rotating)
    # The level's rotating door swings open to 90 degrees at its script's ask and back shut;
    # the human standing in the ladder's brush is marked on the ladder.
    write_t1
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "the rotating door closes to angle" || { kill -KILL $pid; fail "the rotating door did not come back"; }
    wait_for "the human is on the ladder" || { kill -KILL $pid; fail "the ladder did not hold the human"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    angle_of() { sed -E 's/.*angle ([-0-9.]+).*/\1/' <<< "$(grep -F "$1" debug.log)"; }
    open=$(angle_of "the rotating door opens to angle")
    shut=$(angle_of "the rotating door closes to angle")
    awk -v o="$open" -v s="$shut" 'BEGIN { exit !(o > 85 && o < 95 && s > -5 && s < 5) }' ||
        fail "the rotating door did not swing open and back: open at $open, shut at $shut"
    grep -q "Main loop finished" debug.log || fail "the loop did not end in order"
    ;;
spmap)
    # Three spawn points apart, then the world's properties: the join adds the time
    # controller, the boat, the angler and the guide behind them.
    mkdir -p "$work/Tolvar/Bsp"
    write_t1
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "loading time : " || { kill -KILL $pid; fail "the map did not start"; }
    echo "sv_save a" >&3
    wait_for_file "$work/Saves/a" || { kill -KILL $pid; fail "no saved game"; }
    # A map that does not exist leaves the game as it was.
    echo "spmap nosuch" >&3
    echo "sv_save s2" >&3
    wait_for_file "$work/Saves/s2" || { kill -KILL $pid; fail "no second saved game"; }
    # The running map started again from the console loads afresh: its boat and people come back.
    echo "spmap t1" >&3
    echo "sv_save d" >&3
    wait_for_file "$work/Saves/d" || { kill -KILL $pid; fail "no saved game after spmap t1"; }
    # A restart mid-game spawns the client's boat, angler and guide again, once each.
    echo "sv_restart" >&3
    wait_count "loading time : " 3
    echo "sv_save b" >&3
    wait_for_file "$work/Saves/b" || { kill -KILL $pid; fail "no saved game after the restart"; }
    echo "sv_load a; sv_save c" >&3
    wait_for_file "$work/Saves/c" || { kill -KILL $pid; fail "no saved game after the load"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -Eq '\[SERVER  \] loading time : [0-9]+ms \(map : [0-9]+ms, client: [0-9]+ms\)$' debug.log ||
        fail "no loading-time line"
    expect_in_order "[BSP     ] reading chunk 12 (CHUNK_INFO); size = 160; pos = 8" "[APP     ] map 't1' loaded succesfully"
    # The model precache pass of the game start closes once per map start, after the level is read.
    expect_in_order "[BSP     ] reading chunk 12 (CHUNK_INFO)" "[MESHMAN ] EndPrecache."
    for save in a s2 d c; do
        hex_of "$work/Saves/$save" | grep -qF -- "$t1_slots" || fail "$save does not hold the level's and the client's slots"
        grep -qaF "cfMapName 't1'" "$work/Saves/$save" || fail "$save is not of map t1"
    done
    for class in obj_simple_boat obj_player obj_guide obj_simple_rod; do
        name=$(slot_hex 0 "$class" | cut -c7-)
        [ "$(hex_of "$work/Saves/b" | grep -oF -- "$name" | wc -l)" = 1 ] || fail "b does not hold $class once"
    done
    # The client's record ends 62 bytes before the end (the game server's part follows it):
    # its entity and its view entity are the boat's slot, 18.
    for save in a c; do
        size=$(wc -c < "$work/Saves/$save")
        entities=$(od -An -tx1 -j $((size - 478)) -N 8 "$work/Saves/$save" | tr -s ' \n' ' ')
        [ "$entities" = " 12 00 00 00 12 00 00 00 " ] || fail "$save: the client's entity and view are$entities"
    done
    # The game server's part: the client's record (id, name, slots, profile, tackle, line breaks,
    # livewell), then the clock. The client that joins the loaded game uploads its data again,
    # so its tackle (12 bytes at 33) is the client's: none chosen, -1 each. The rest is a's.
    part() { tail -c 62 "$1" | od -An -v -tx1 | tr -s ' \n' ' '; }
    without_tackle() { echo "$1" | cut -d' ' -f2-34,47-; }
    [ "$(without_tackle "$(part "$work/Saves/a")")" = "$(without_tackle "$(part "$work/Saves/c")")" ] ||
        fail "c does not hold a's game-server part"
    [ "$(echo "$(part "$work/Saves/c")" | cut -d' ' -f35-46)" = "ff ff ff ff ff ff ff ff ff ff ff ff" ] ||
        fail "c's record does not hold the tackle the client uploaded"
    ;;
scripted)
    # A scripted entity whose parent and model are missing says so, and the cheat
    # switches refuse a user's line (led by '%', as the drawn console's lines run) outside cheat mode.
    mkdir -p "$work/Tolvar/Bsp"
    printf 'entity("obj_scripted_entity") property("link_to","x") property("model_name","m  ")\n' |
        "$mklevel" "$work/Tolvar/Bsp/t1.bsp" || fail "mklevel: exit code $?"
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "loading time : " || { kill -KILL $pid; fail "t1 did not start"; }
    echo "%noClip 1" >&3
    echo "noClip" >&3
    wait_for_file stdout.txt
    for _ in $(seq 200); do
        grep -qF "noClip = " stdout.txt && break
        sleep 0.1
    done
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -qF "[AI      ] Warning: entity x not found for 'link' relationship!" debug.log ||
        fail "the missing parent was not logged"
    grep -qF "Model 'm' not found!" debug.log || fail "the missing model was not logged"
    grep -qF "noClip = 0" stdout.txt || fail "noClip was set outside cheat mode: $(grep -F noClip stdout.txt)"
    expect_in_order "InitCommonDll Ok" "call 'DoneCommonDll'" "DoneCommonDll Ok"
    ;;
aimap)
    # The generator's AI level in the whole generated tree, the client's boat spawned in the
    # second room: a's human brain follows b round the wall between them by the path grid,
    # and b falls once a is within 1.5 m, which ends the follow and passes a's wait; the
    # flyer's brain flies n1, n2, n3 twice between n1 and n3, a watcher on n3 counting its
    # arrivals, and its wait passes on n3. The game is saved and loaded in mid-follow and
    # mid-flight, and both go on from where they were; Exit stops it clean.
    start_generated ai
    wait_for "the follower follows b" || { kill -KILL $pid; fail "the follower's script did not start its follow"; }
    follow_start=$SECONDS
    wait_for "the flyer flies" || { kill -KILL $pid; fail "the flyer's script did not start its flight"; }
    save_and_load mid
    wait_for "the follower reached b at" || { kill -KILL $pid; fail "the follower did not reach b"; }
    [ $((SECONDS - follow_start)) -le 15 ] || { kill -KILL $pid; fail "the follower took $((SECONDS - follow_start)) s to reach b"; }
    wait_for "the follower's wait passed" || { kill -KILL $pid; fail "the follower's wait did not pass"; }
    wait_for "the flyer's flight ended" || { kill -KILL $pid; fail "the flyer's wait did not pass"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "command 'sv_load' failed" debug.log && fail "the saved game mid did not load"
    expect_in_order "the follower follows b" "sv_load" "the follower reached b at" "the follower's wait passed" \
        "Main loop finished"
    [ "$(grep -c -F "the follower follows b" debug.log)" = 1 ] || fail "the load started the follower's script afresh"
    line=$(grep -F "the follower reached b at" debug.log)
    d=$(sed -E 's/.*reached b at ([-0-9.]+).*/\1/' <<< "$line")
    awk -v d="$d" 'BEGIN { exit !(d < 1.5) }' || fail "the follower's leader logged no reach within 1.5: $line"
    line=$(grep -F "the follower's wait passed" debug.log)
    d=$(sed -E 's/.*passed ([-0-9.]+) from b.*/\1/' <<< "$line")
    awk -v d="$d" 'BEGIN { exit !(d < 1.5) }' || fail "the follower did not end within 1.5 of b: $line"
    expect_in_order "the flyer flies" "sv_load" "the flyer passed n3: 1" "the flyer passed n3: 2" "the flyer's flight ended"
    grep -q -F "the flyer passed n3: 3" debug.log && fail "the flyer went on past its second arrival"
    line=$(grep -F "the flyer's flight ended" debug.log)
    d=$(sed -E 's/.*ended ([-0-9.]+) from n3.*/\1/' <<< "$line")
    awk -v d="$d" 'BEGIN { exit !(d < 0.3) }' || fail "the flyer did not stop on n3: $line"
    ;;
gull)
    # The lake's gull on the flyer brain: it sweeps over the water along its way points,
    # comes in to the dock and lands on the crate by its end, standing on its top. Saved
    # and loaded on the crate, it flies out and lands again: its script goes on.
    start_generated sl
    wait_long "the gull landed on the crate" || { kill -KILL $pid; fail "the gull did not land: $(grep -F 'the gull' debug.log)"; }
    save_and_load gull
    wait_count "loading time : " 2 || { kill -KILL $pid; fail "the saved game gull did not load"; }
    n=$(grep -c -F "the gull landed on the crate" debug.log)
    # Out over the water and back: two minutes at most.
    for _ in $(seq 1200); do
        [ "$(grep -c -F "the gull landed on the crate" debug.log)" -gt "$n" ] && break
        sleep 0.1
    done
    [ "$(grep -c -F "the gull landed on the crate" debug.log)" -gt "$n" ] ||
        { kill -KILL $pid; fail "the gull did not land again after the load: $(grep -F 'the gull' debug.log)"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "command 'sv_load' failed" debug.log && fail "the saved game gull did not load"
    grep -q "Sanitizer\|runtime error" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    [ "$(grep -c -F "the gull takes wing" debug.log)" = 1 ] || fail "the load started the gull's script afresh"
    grep -F "the gull stands" debug.log | sed -E 's/.*crate by ([-0-9.]+).*/\1/' | awk '
        { n++; if ($1 > 0.25) bad = bad " " $1 } END { exit !(n >= 2 && bad == "") }' ||
        fail "the gull did not stand on the crate: $(grep -F -e 'the gull stands' -e 'the gull missed' debug.log)"
    ;;
sr1life)
    # The upper river's life on the generated tree: the level's area grid is read from chunk
    # 18; the walker crosses the footbridge by his path and the heron flies the bends to its
    # post, both within 40 s. Saved and loaded, each goes on from where it was (its script is
    # not started afresh) and arrives again.
    start_road sr1
    grep -q -F "reading chunk 18 (CHUNK_NEWPATHGRID)" debug.log || { kill -KILL $pid; fail "the river's area grid was not read"; }
    for text in "the walker crossed the bridge" "the heron landed on post"; do
        wait_for "$text" || wait_for "$text" || { kill -KILL $pid; fail "not within 40 s: $text"; }
    done
    echo "sv_save life" >&3
    wait_for_file "../Saves/life" || { kill -KILL $pid; fail "no saved game life"; }
    echo "sv_load life" >&3
    for text in "the walker crossed the bridge" "the heron landed on post"; do
        n=$(grep -c -F "$text" debug.log)
        wait_count "$text" $((n + 1)) || wait_count "$text" $((n + 1)) || { kill -KILL $pid; fail "not again after the load: $text"; }
    done
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "command 'sv_load' failed" debug.log && fail "the saved game life did not load"
    # Each arrives again after the load: its last line follows the load's.
    load=$(grep -n -F "sv_load" debug.log | head -n 1 | cut -d: -f1)
    for text in "the walker crossed the bridge" "the heron landed on post"; do
        [ "$(grep -n -F "$text" debug.log | tail -n 1 | cut -d: -f1)" -gt "$load" ] || fail "not after the load: $text"
    done
    for text in "the walker sets out" "the heron takes wing"; do
        [ "$(grep -c -F "$text" debug.log)" = 1 ] || fail "the load started a script afresh: $text"
    done
    # Each landing stands the heron on its place over the post's top.
    grep -F "the heron stands" debug.log | sed -E 's/.*post by ([-0-9.]+).*/\1/' | awk '
        { n++; if ($1 > 0.15) bad = bad " " $1 } END { exit !(n >= 2 && bad == "") }' ||
        fail "the heron did not stand on its post: $(grep -F -e 'the heron stands' -e 'the heron missed' debug.log)"
    # The heron's wing beats and down ride its model, the rings lie at its post: each loads.
    grep -F -e "couldn't load FX" -e "FX: the preload list" debug.log && fail "an effect of the river did not load"
    ;;
shore)
    # The generated lake's shore anglers on the path grid behind the boat's start: the
    # walker goes from the car park round the shed out to the dock's end by Task_GoTo,
    # rests and walks back; the second angler follows him down, steps aside on the shore
    # and idles there. The boat is driven astern past the buoys to the dock ("past.txt"):
    # its wash lifts them, and the walker resting on the dock looks at it. A save and load
    # in mid-walk and another in mid-look each go on from where they were, and the walker
    # reaches both targets.
    start_generated sl replays
    wait_for "the walker walks to dock" || { kill -KILL $pid; fail "the walker's script did not start his walk"; }
    walk_start=$SECONDS
    echo "cl_replay past.txt" >&3
    save_and_load m
    wait_for "the walker reached dock" || { kill -KILL $pid; fail "the walker did not reach the dock: $(grep -F 'the walker' debug.log)"; }
    [ $((SECONDS - walk_start)) -le 20 ] || { kill -KILL $pid; fail "the walker took $((SECONDS - walk_start)) s to the dock"; }
    wait_for "the walker looks at the boat" || { kill -KILL $pid; fail "the walker did not look at the boat: $(grep -F -e 'the walker' -e 'buoy 1' debug.log)"; }
    save_and_load look
    wait_for "the walker reached car park" || { kill -KILL $pid; fail "the walker did not come back: $(grep -F 'the walker' debug.log)"; }
    # The game ends while the boat is driven astern again: the replay's lines go with it.
    echo "cl_replay past.txt" >&3
    wait_count "cl_replay: 'past.txt': 2 lines" 2 || { kill -KILL $pid; fail "the second replay did not start"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    [ "$(grep -c -F "'past.txt' played to its end" debug.log)" -ge 2 ] && fail "the second replay ended before the exit"
    expect_all_given_back "the exit during a replay"
    grep -q "command 'sv_load' failed" debug.log && fail "a saved game did not load"
    grep -q -F "reading chunk 11 (CHUNK_PATH)" debug.log || fail "the lake's path grid was not read"
    expect_in_order "the walker walks to dock" "sv_load" "the walker reached dock" "the walker looks at the boat" \
        "sv_load look" "the walker looks away from the boat" "the walker reached car park" "Main loop finished"
    [ "$(grep -c -F "the walker walks to dock" debug.log)" = 1 ] || fail "the load started the walker's script afresh"
    # Loaded in mid-look he goes on looking: the look is not begun again.
    [ "$(grep -c -F "the walker looks at the boat" debug.log)" = 1 ] || fail "the load began the walker's look afresh"
    grep -q -F "the walker stopped" debug.log && fail "a walk ended short: $(grep -F 'the walker stopped' debug.log)"
    expect_in_order "the second angler follows the walker" "the second angler stays at the shore" \
        "the second angler rested at the shore"
    # The crates let go over the deck lie on it, still; the buoys off it float at the water,
    # each line after the first two (10 s) within 0.3 m of it, and the boat's wash lifts one
    # by more than 5 cm within one of its lines' 5 s after the first.
    [ "$(grep -c -E 'the crate rests at height 0\.(59|60|61)[0-9]*, speed 0\.0[0-4]' debug.log)" -ge 2 ] \
        || fail "the crates did not come to rest on the deck: $(grep -F 'the crate' debug.log)"
    lifted=0
    for n in 1 2 3; do
        lines=$(grep -F "buoy $n floats at" debug.log | tail -n +3)
        [ -n "$lines" ] || fail "buoy $n logged fewer than three heights"
        awk '{ h = $(NF - 2) + 0; if (h < -0.3 || h > 0.3) bad = 1 } END { exit bad }' <<< "$lines" \
            || fail "buoy $n is not at the water: $lines"
        awk 'NR > 1 && $NF > 0.05 { moved = 1 } END { exit !moved }' \
            <<< "$(grep -F "buoy $n floats at" debug.log)" && lifted=1
    done
    [ $lifted = 1 ] || fail "the wash moved no buoy: $(grep -F 'floats at' debug.log)"
    # The buoy's wash and the walkers' steps load with the lake.
    grep -F -e "couldn't load FX" -e "FX: the preload list" debug.log && fail "an effect of the lake did not load"
    ;;
lake)
    # The sample lake loads with its ground: the terrain, its dir map and its visibility rows.
    write_map sl
    start_fed stdout.txt -dedicated -spmap sl
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
    # The tutorial's levels belong to the tutorial map: here the command changes nothing.
    echo "SetTutorialLevel 10 0" >&3
    # Its world properties, water, static box pair, trigger and effect are saved with it.
    save_load_stop lake again
    expect_in_order "reading blend terrain" "loading ter vis 50;  vislevel 3; cells 400" "map 'sl' loaded succesfully"
    # The path grid over the shore behind the boat's start.
    grep -q -F "reading chunk 11 (CHUNK_PATH)" debug.log || fail "the lake's path grid was not read"
    grep -q "Model '~water' not found" debug.log && fail "the water entity took no brush model"
    # The angler's rod and lure go through the hand-over states their machines carry.
    grep -F "Warning: Item not deactivat" debug.log && fail "a tackle machine lacks the hand-over states"
    # A property or mask set for the first time replaces nothing, so nothing frees a null block.
    grep -F "Passed NULL pointer for freeing" debug.log && fail "a null block was freed while the lake loaded"
    # A dedicated server's textures load nothing, so none stands as a placeholder for its file.
    grep -F "placeholder stands for it" debug.log && fail "a dedicated server read a texture file"
    if grep -i -e "terrain: " -e "loading terrain" -e "terrain visibility" debug.log; then
        fail "the terrain was not taken as it was written"
    fi
    expect_all_given_back "the lake"
    ;;
drawnwater)
    # The generated lake, its water models, their shader and its textures, on the dedicated
    # server: the null back end makes no water pipeline, no texture and no target, and the
    # typed "Exit" ends it.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    mkdir -p "$work/content/bin"
    cd "$work/content/bin"
    start_fed stdout.txt -dedicated -spmap sl
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "Main loop finished" debug.log || fail "the loop did not end through Exit"
    grep -F -e "Stream class: 'RSDPertRRPC'" -e "Pipeline: 'PertRR'" -e "CreateTexture Failed" \
        -e "placeholder stands for it" -e "water.skin" debug.log &&
        fail "the dedicated server made or read something of the drawn water"
    ;;
flyers)
    # The lake's two flyers take their loops and its placed effect its place; a restart
    # and the exit stay clean. A flyer whose chain never comes back to its start is removed.
    write_map sl
    mkdir -p "$work/Tolvar/Objects"
    cp -r "$work/content/Tolvar/Objects/Animals" "$work/Tolvar/Objects/" || fail "no bird model to copy"
    start_fed stdout.txt -dedicated -spmap sl
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
    echo "sv_restart" >&3
    wait_count "loading time : " 2
    [ "$(grep -c "loading time : " debug.log)" -ge 2 ] || { kill -KILL $pid; fail "the restart did not load"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "Sanitizer" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    grep -q "Unknown entity type" debug.log && fail "a class is missing: $(grep 'Unknown entity type' debug.log)"
    grep -F "obj_flyer model" debug.log && fail "a lake flyer was removed"
    grep -q -F "Total allocated memory 0 (0Kb)" debug.log || fail "blocks outlived the shutdown: $(grep -F 'Total allocated' debug.log)"
    exec 3>&-
    rm -f input debug.log
    wp() { printf 'entity("info_way_point") property("position","%s") property("target_name","%s") property("target","%s") property("speed","2")\n' "$@"; }
    { wp "0 500 0" w1 w2; wp "600 500 0" w2 w3; wp "600 500 600" w3 w2
      printf '%s\n' 'entity("info_spawn_point") property("position","0 100 0")' \
          'entity("obj_flyer") property("target","w1") property("model_name","objects/animals/bird/bird.skin")'
    } | "$mklevel" "$work/Tolvar/Bsp/fl.bsp" || fail "mklevel: exit code $?"
    start_fed stdout.txt -dedicated -spmap fl
    wait_for "loading time : " || { kill -KILL $pid; fail "fl did not start"; }
    wait_for "Could not set the path for obj_flyer model: objects/animals/bird/bird.skin!!! Removing..." ||
        { kill -KILL $pid; fail "the broken chain was not refused"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit on fl"
    grep -q "Sanitizer" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    ;;
placed)
    # One of each placed world object runs, is saved, loads and stops with the game.
    mkdir -p "$work/Tolvar/Bsp"
    printf '%s\n' 'entity("info_spawn_point") property("position","0 100 0") property("team","1")' \
        'entity("world_properties") property("options","5") property("fog end","123.456")' \
        'entity("obj_water")' 'entity("obj_static") property("scale","1 1 1.2")' \
        'entity("obj_trigger") property("activator type","1")' 'entity("trigger_hit") property("activator type","1")' \
        'entity("trigger_hit_cont") property("activation rate","2")' 'entity("obj_fx")' 'entity("obj_scrfx")' \
        'entity("obj_purefx")' | "$mklevel" "$work/Tolvar/Bsp/pl.bsp" || fail "mklevel: exit code $?"
    start_fed stdout.txt -dedicated -spmap pl
    wait_for "loading time : " || { kill -KILL $pid; fail "the level did not start"; }
    save_load_stop p1 p2
    grep -q "Unknown entity type" debug.log && fail "a class is missing: $(grep 'Unknown entity type' debug.log)"
    ;;
mappack)
    # A map started by name loads its pack before its managers precache, names its list
    # after itself, and the key bindings are kept beside the game directory.
    mkdir -p "$work/Tolvar/Bsp" "$work/Tolvar/zmtp" "$work/Tolvar/Cfg"
    write_t1
    printf 'entity("base_entity")\n' | "$mklevel" "$work/Tolvar/Bsp/t0.bsp" || fail "mklevel: exit code $?"
    # A pack of one part: "MULF", the count, size and name offset of the part, the names' size, names, data.
    printf 'MULF\001\000\000\000\003\000\000\000\000\000\000\000\014\000\000\000Text/t1.txt\000t1\n' \
        > "$work/Tolvar/zmtp/t1.mtp"
    start_fed stdout.txt -dedicated -logfiles -spmap t0
    wait_for "loading time : " || { kill -KILL $pid; fail "t0 did not start"; }
    echo "StartSPGame t1" >&3
    wait_for "END LOG : 't1.list'" || { kill -KILL $pid; fail "t1 did not start"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    expect_in_order "END LOG : 't0.list'" "=== MltiFile 'zmtp/t1.mtp' ===" "map 't1' loaded succesfully" \
        "END LOG : 't1.list'"
    grep -c "=== MltiFile 'zmtp/" debug.log | grep -qx 1 || fail "a pack was loaded for another map"
    grep -qiE '^zmtp[\\/]t1\.mtp'$'\r''?$' t1.list || fail "t1.list does not name the pack: $(cat t1.list)"
    keys="$work/Tolvar/Cfg/keys.cfg"
    [ -s "$keys" ] || fail "no key file"
    [ "$(wc -l < "$keys")" = 20 ] || fail "the key file holds $(wc -l < "$keys") lines"
    names=$(cut -f1 "$keys" | tr '\n' ' ')
    [ "$names" = "forward backward turn_left turn_right reset toggle_pos cast reel cam_left cam_right cam_up cam_down fishing_view drag_plus drag_minus block_x block_y pause inventory livewell " ] ||
        fail "the key file's actions: $names"
    grep -qx "$(printf 'forward\t17\t-1')" "$keys" || fail "forward: $(head -n 1 "$keys")"
    grep -qx "$(printf 'pause\t1')" "$keys" || fail "pause: $(grep pause "$keys")"
    # A binding changed in the file comes back so; every other line stays.
    sed "s/^forward\t17\t/forward\t200\t/" "$keys" > keys.expected
    cp keys.expected "$keys"
    "$tolvar" -txd >stdout.txt 2>&1 || fail "exit code $? with -txd"
    cmp -s keys.expected "$keys" || fail "the key file came back as: $(cat "$keys")"
    grep -qx "$(printf 'forward\t200\t-1')" "$keys" || fail "forward: $(head -n 1 "$keys")"
    ;;
physrestart)
    # The server's physics manager steps every tick; two restarts make and delete it again,
    # and the run ends with nothing of it left: the leak check runs at the exit.
    write_t1
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1" start_fed stdout.txt -dedicated -spmap t1
    wait_for "loading time : " || { kill -KILL $pid; fail "the map did not start"; }
    for starts in 2 3; do
        echo "sv_restart" >&3
        wait_count "loading time : " $starts
        [ $(grep -c "loading time : " debug.log) -ge $starts ] || { kill -KILL $pid; fail "restart $((starts - 1)) did not load"; }
    done
    wait_for "fn=" || { kill -KILL $pid; fail "no tick after the restarts"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM: $(grep -m 3 -e Sanitizer -e 'SUMMARY' stdout.txt)"
    grep -q "Sanitizer" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    grep -q "Main loop finished" debug.log || fail "the loop did not end through the quit request"
    ;;
startgame)
    # The game module's commands change the map through queued console lines.
    mkdir -p "$work/Tolvar/Bsp"
    printf 'entity("base_entity")\n' | "$mklevel" "$work/Tolvar/Bsp/t1.bsp" &&
        printf 'entity("base_entity")\n' | "$mklevel" "$work/Tolvar/Bsp/t2.bsp" || fail "mklevel: exit code $?"
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "loading time : " || { kill -KILL $pid; fail "t1 did not start"; }
    # A name of six characters is refused before anything is queued: t1 runs on.
    echo "StartSPGame abcdef" >&3
    echo "sv_save s1" >&3
    wait_for_file "$work/Saves/s1" || { kill -KILL $pid; fail "no saved game of t1"; }
    grep -q "StartSPGame: map name 'abcdef' refused" debug.log || { kill -KILL $pid; fail "abcdef was not refused"; }
    grep -qaF "cfMapName 't1'" "$work/Saves/s1" || { kill -KILL $pid; fail "t1 did not run on"; }
    echo "StartSPGame t2" >&3
    wait_for "map 't2' loaded succesfully" || { kill -KILL $pid; fail "t2 did not load"; }
    echo "sv_save s2" >&3
    wait_for_file "$work/Saves/s2" || { kill -KILL $pid; fail "no saved game of t2"; }
    grep -qaF "cfMapName 't2'" "$work/Saves/s2" || { kill -KILL $pid; fail "t2 is not the running map"; }
    # No command "mpmap" exists: the running map stops, and none starts.
    echo "StartMPGame t2" >&3
    wait_for "symbol 'mpmap' not found!" || { kill -KILL $pid; fail "mpmap was not refused"; }
    echo "sv_save s3" >&3
    echo "StartSPGame t1" >&3
    wait_count "loading time : " 3
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    [ -e "$work/Saves/s3" ] && fail "a game ran after StartMPGame"
    expect_in_order "map 't1' loaded succesfully" "loading time : " "map name 'abcdef' refused" \
        "map 't2' loaded succesfully" "symbol 'mpmap' not found!" "Main loop finished"
    [ $(grep -c "loading time : " debug.log) = 3 ] || fail "not three map starts"
    after=$(sed -n "/symbol 'mpmap' not found!/,\$p" debug.log | grep -c "loaded succesfully")
    [ "$after" = 1 ] || fail "$after maps loaded after StartMPGame, only the last t1 should"
    grep -A3 "symbol 'mpmap' not found!" debug.log | grep -q "loaded succesfully" &&
        fail "a map started right after mpmap"
    ;;
menucommands)
    # The menus' commands from the terminal: steps held within their bounds, a name too long
    # refused with the length message while the run goes on, and a map change whose queued
    # menu commands all exist.
    write_t1
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "loading time : " || { kill -KILL $pid; fail "t1 did not start"; }
    for line in "UpdateYOffset -100" "UpdateXScale 100" "UpdateXOffset 99999" "SetPlayerName abcdefghijkl" \
                "rViewOffsetY" "rViewScaleX" "rViewOffsetX" "StartSPGame t1"; do
        echo "$line" >&3
    done
    wait_count "loading time : " 2
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -qF "Source String 2 Long in function Copy2StaticString - maxLength = 12; string for copy: abcdefghijkl" \
        debug.log || fail "the long name was not refused with the length message"
    for shown in "rViewOffsetY = -50" "rViewScaleX = 4" "rViewOffsetX = 100"; do
        grep -qF "$shown" stdout.txt || fail "the console does not show $shown"
    done
    [ $(grep -c "loading time : " debug.log) = 2 ] || fail "the second start of t1 did not run"
    grep -Eq "symbol '(closemainmenu|closegamemenu)' not found" debug.log && fail "a menu command is unknown"
    expect_in_order "loading time : " "Copy2StaticString - maxLength = 12" "Main loop finished"
    ;;
budget)
    # Level texts that never end or ask string.rep for 2 GB fail as broken maps; the server goes on.
    mkdir -p "$work/Tolvar/Bsp"
    printf 'entity("base_entity") local s = string.rep("x", 2000000000)\n' | "$mklevel" "$work/Tolvar/Bsp/bomb.bsp" &&
        printf 'entity("base_entity") while true do end\n' | "$mklevel" "$work/Tolvar/Bsp/endless.bsp" &&
        printf 'entity("base_entity")\n' | "$mklevel" "$work/Tolvar/Bsp/good.bsp" || fail "mklevel: exit code $?"
    start_fed stdout.txt -dedicated
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start"; }
    echo "spmap bomb" >&3
    wait_for "Bsp\\bomb.bsp:1: string.rep: 2000000000 repetitions of 1 bytes pass the memory budget of 256 MiB" ||
        { kill -KILL $pid; fail "the string.rep bomb did not fail at once"; }
    # The peak of the process is a server's, not that of a string of gigabytes.
    peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' /proc/$pid/status)
    [ -n "$peak" ] && [ "$peak" -lt 1048576 ] || { kill -KILL $pid; fail "peak memory '$peak' kB"; }
    echo "spmap endless" >&3
    wait_for "Bsp\\endless.bsp:1: the run passed its budget of 250000000 instructions (lua_maxInstructions)" ||
        { kill -KILL $pid; fail "the endless text was not stopped"; }
    # The server answers the next line.
    echo "spmap good" >&3
    wait_for "loading time : " || { kill -KILL $pid; fail "the good map did not start after the broken ones"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    [ $(grep -c "command 'spmap' failed; the server stays in Server_Listening" debug.log) = 2 ] ||
        fail "the broken maps did not fail as broken maps"
    [ $(grep -c "loading time : " debug.log) = 1 ] || fail "a broken map started"
    grep -qE "map '(bomb|endless)' loaded" debug.log && fail "a broken map was announced as loaded"
    expect_in_order "Bsp\\bomb.bsp:1: string.rep" "Bsp\\endless.bsp:1: the run passed" "map 'good' loaded" \
        "loading time : " "Main loop finished"
    ;;
budgetquit)
    # Ctrl-C while a level's entity text runs stops the text, and the program ends in order.
    mkdir -p "$work/Tolvar/Bsp"
    printf 'entity("base_entity") while true do end\n' | "$mklevel" "$work/Tolvar/Bsp/endless.bsp" ||
        fail "mklevel: exit code $?"
    start_fed stdout.txt -dedicated
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start"; }
    # A budget that the text would take many seconds to spend.
    printf 'lua_maxInstructions 2000000000\nspmap endless\n' >&3
    wait_for "reading chunk 7 (CHUNK_ENTITIES)" || { kill -KILL $pid; fail "the map did not load"; }
    sleep 0.5
    kill -INT $pid
    for _ in $(seq 200); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "still running 20 s after SIGINT"; }
    wait $pid || fail "exit code $? after SIGINT"
    grep -qF "Bsp\\endless.bsp:1: the run was stopped: the program was asked to quit" debug.log ||
        fail "the text was not stopped by the quit request"
    grep -q "map 'endless' loaded" debug.log && fail "the map whose text was stopped was announced as loaded"
    expect_in_order "reading chunk 7 (CHUNK_ENTITIES)" "the run was stopped" "command 'spmap' failed" "Main loop finished" \
        "Application finished" "> Shutting Down" "call 'DoneScript'" "call 'DoneSystem'" "< Shutting Down"
    ;;
deepscript)
    # A saved game names a project whose source is a chain of a million terms:
    # its load fails with the compiler's message, and the server goes on.
    mkdir -p "$work/Tolvar/Scripts" "$work/Tolvar/Bsp"
    "$tolvar" -txd -exp >stdout.txt 2>&1 || fail "export run: exit code $?"
    [ -s "$work/Tolvar/Scripts/scripter.exp" ] || fail "no export file"
    write_t1
    printf 'Scripts/deep.scr\n' > "$work/Tolvar/Scripts/deep.spj"
    {
        printf 'class Deep\n{\n    int i;\n    void f()\n    {\n        i = 1'
        yes '+1' | head -n 999999 | tr -d '\n'
        printf ';\n    }\n}\n'
    } > "$work/Tolvar/Scripts/deep.scr"
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "loading time : " || { kill -KILL $pid; fail "the map did not start"; }
    echo "sv_save s1" >&3
    wait_for_file "$work/Saves/s1" || { kill -KILL $pid; fail "no saved game"; }
    sleep 0.5
    # The project list follows the slot records (of t1's entities, as in the spmap case)
    # and their end mark ff ff: its count grows by one, the project's key first.
    hex=$(hex_of "$work/Saves/s1")
    before=${hex%%"$t1_slots"*}
    [ "$before" != "$hex" ] || { kill -KILL $pid; fail "no slot records in the saved game"; }
    end=$((${#before} / 3 + ${#t1_slots} / 3 + 2))
    count=$(od -An -tu4 -j $end -N 4 "$work/Saves/s1" | tr -d ' ')
    { head -c $end "$work/Saves/s1"; printf "$(printf '\\x%02x' $((count + 1)))"'\x00\x00\x00Scripts/deep.spj\x00'
      tail -c +$((end + 5)) "$work/Saves/s1"; } > "$work/Saves/deep"
    echo "sv_load deep" >&3
    wait_for "command 'sv_load' failed" || { kill -KILL $pid; fail "the load did not fail"; }
    # The next line is answered.
    echo "spmap t1" >&3
    wait_count "loading time : " 3
    [ $(grep -c "loading time : " debug.log) -ge 3 ] || { kill -KILL $pid; fail "the line after the load was not answered"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    grep -q -F "Scripts/deep.scr : LINE 6:  ERROR:  expression nested too deeply" debug.log || fail "no depth error line"
    grep -q -F "Could not compile main project!" debug.log || fail "the compile did not fail"
    grep -q -e "Access violation" -e "Stack overflow" -e "while handling a fault" debug.log && fail "a fault"
    [ $(wc -c < debug.log) -lt 1000000 ] || fail "debug.log holds $(wc -c < debug.log) bytes"
    ;;
mapversion)
    # Levels of major version 11 load, whatever their minor version; 10.2 does not.
    mkdir -p "$work/Tolvar/Bsp"
    printf 'entity("base_entity")\n' | "$mklevel" "$work/Tolvar/Bsp/old.bsp" 2 10.2 &&
        printf 'entity("base_entity")\n' | "$mklevel" "$work/Tolvar/Bsp/new.bsp" 2 11.7 || fail "mklevel: exit code $?"
    start_fed stdout.txt -dedicated -spmap old
    wait_for "failed to load map 'old'" || { kill -KILL $pid; fail "the 10.2 map did not fail"; }
    echo "spmap new" >&3
    wait_for "loading time : " || { kill -KILL $pid; fail "the 11.7 map did not start"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    expect_in_order "[BSP     ] ERROR: wrong map version!!! this 10.2; latest 11.2" "[APP     ] failed to load map 'old'" \
        "[APP     ] map 'new' loaded succesfully" "loading time : "
    [ $(grep -c "loading time : " debug.log) = 1 ] || fail "the 10.2 map started"
    ;;
ctb)
    # The level's model names answer the console's size classing by a part of their name.
    write_map ctb
    start_fed stdout.txt -dedicated -spmap ctb
    wait_for "map 'ctb' loaded succesfully" || { kill -KILL $pid; fail "the map did not load"; }
    echo "bspCTB Ctb_Shr 2" >&3
    wait_for "set CTB 'models/ctb_shrub' -> 0.500000" || { kill -KILL $pid; fail "the shrub's size was not set"; }
    echo "bspCTB nothing_here 2" >&3
    wait_for "** BSP MODELS LIST **" || { kill -KILL $pid; fail "no list of the model names"; }
    wait_for "'models/ctb_pine' ctb = " || { kill -KILL $pid; fail "the list lacks a name"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    expect_in_order "set CTB 'models/ctb_shrub' -> 0.500000" "** BSP MODELS LIST **" \
        "'models/ctb_pebble' ctb = 0.050000" "'models/ctb_shrub' ctb = 0.500000" "'models/ctb_pine' ctb = 0.050000"
    [ $(grep -c "set CTB " debug.log) = 1 ] || fail "more than the shrub was set"
    ;;
shaders)
    # In the generated directory the start-up shaders come from the pack; the report lists
    # them, and the texture dump copies the files they name byte for byte.
    "$mkcontent" --out "$work/content" base > mkcontent.txt 2>&1 || fail "mkcontent base: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    start_fed stdout.txt -dedicated -developper
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the main loop did not start"; }
    echo "AppReportShaders" >&3
    wait_for "Shaders count" || { kill -KILL $pid; fail "no shader report"; }
    echo "AppDumpTextureFiles dump/" >&3
    wait_for "dump 'dump/TEXTURES/WHITE.TGA'" || { kill -KILL $pid; fail "no texture dump"; }
    sleep 0.5
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    for name in LineShader TriangleShader WireShader LightEngine_DynamicLightsDecalShader \
                LightEngine_DynamicRenderIntoShadow; do
        grep -qF "[SYSTEM  ] Shader Name \"'$name'\". Reference 1" debug.log || fail "$name is not reported"
    done
    grep -q "Couldn't load shader" debug.log && fail "a shader did not load"
    grep -q "from shader '" debug.log && fail "a shader script reported a fault"
    for texture in grey white console; do
        upper=$(echo "$texture" | tr a-z A-Z)
        cmp -s "dump/TEXTURES/$upper.TGA" "../Tolvar/textures/$texture.tga" || fail "the dump of $texture.tga differs"
    done
    ;;
career)
    # The career's commands on the generated lake: a new profile, every tournament opened and
    # the announcement pass, then a clean exit.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    start_fed stdout.txt -dedicated -spmap sl
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
    for line in "ResetProfile 1" "SetPlayerName Bo" "SetSaveSlot 2" "local SaveGame" \
                "ResetProfile 1" "UnlockAllTours" "LogItems" "SetPlayerName Al" "SetSaveSlot 0" "local SaveGame" \
                "Exit"; do
        echo "$line" >&3
    done
    wait $pid || fail "exit code $?: $(grep -m 3 -e Sanitizer -e 'SUMMARY' stdout.txt)"
    grep -q "Sanitizer" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    grep -Eiq "symbol '(ResetProfile|UnlockAllTours|LogItems)' not found" debug.log && fail "a career command is unknown"
    grep -q "ERROR" debug.log && fail "an error was logged: $(grep -m 3 ERROR debug.log)"
    expect_in_order "loading time : " "Main loop finished"
    [ "$(stat -c %s ../Saves/QX_0 2>/dev/null)" = 10487 ] || fail "QX_0 is not the 10487 bytes of a career"
    [ "$(cat ../Saves/Lastsave.sav)" = QX_0 ] || fail "Lastsave.sav does not name QX_0"
    ls ../Saves | grep -q tmp && fail "a temporary file is left: $(ls ../Saves)"
    # The save menus list the two careers by slot.
    if [ -n "$interface_tests" ]; then
        TOLVAR_SAVED_SLOTS="$PWD/../Saves" "$interface_tests" --gtest_filter='ProgramSlots.*' >slots.txt 2>&1 ||
            fail "the slot list: $(grep -A 8 Failure slots.txt)"
        grep -q "1 test.* ran" slots.txt && ! grep -q SKIPPED slots.txt || fail "the slot list did not run"
    fi
    # A second save of another career that cannot write past its 100th byte (the
    # file-size limit stands in for a full disk) leaves the first save whole.
    cp ../Saves/QX_0 qx0.before
    cp ../Saves/Lastsave.sav lastsave.before
    mkfifo input2
    (trap '' XFSZ; exec prlimit --fsize=100 "$tolvar" -dedicated -spmap sl <input2 2>&1 | cat >stdout2.txt) &
    full=$!
    exec 4>input2
    for _ in $(seq 300); do grep -q "loading time : " stdout2.txt && break; sleep 0.1; done
    grep -q "loading time : " stdout2.txt || { kill -KILL $full; fail "the lake did not start under the size limit"; }
    for line in "ResetProfile 1" "SetPlayerName Bo" "SetSaveSlot 0" "local SaveGame" "Exit"; do
        echo "$line" >&4
    done
    wait $full || fail "exit code $? under the size limit"
    cmp -s ../Saves/QX_0 qx0.before || fail "the failed save changed QX_0"
    cmp -s ../Saves/Lastsave.sav lastsave.before || fail "the failed save changed Lastsave.sav"
    ls ../Saves | grep -q tmp && fail "the failed save left a temporary file: $(ls ../Saves)"
    ;;
tournament)
    # The career's lock states across a won cup: a new tournament career keeps the second
    # tournament locked (2 in the save's chunk 5); a 30-inch bass wins the first, whose end
    # ("TestTour" and the quit it brings) opens the second (0), and a new career that loads
    # that save keeps it open in its own save.
    start_road
    for line in "ResetProfile 2" "SetSaveSlot 0" "local SaveGame" "EnterGameType 2" "StartSPGame ''"; do
        echo "$line" >&3
    done
    wait_count "loading time : " 2 || { kill -KILL $pid; fail "the tournament's lake did not load"; }
    echo "AddLwFish lbass 3000" >&3
    wait_for "OnLivewell lbass" || { kill -KILL $pid; fail "the bass did not reach the livewell"; }
    echo "TestTour" >&3
    wait_for "EndTournament 1" || { kill -KILL $pid; fail "the cup did not end at place 1"; }
    # The quit's lines run over the next frames: asked until the game is gone.
    for _ in $(seq 40); do
        echo "sv_save stopped" >&3
        sleep 0.5
        grep -q "game not saved: no game is running" debug.log && break
    done
    grep -q "game not saved: no game is running" debug.log || { kill -KILL $pid; fail "the quit did not stop the game"; }
    for line in "SetSaveSlot 1" "local SaveGame" "ResetProfile 2" "SetSaveSlot 1" "local LoadGame" \
                "SetSaveSlot 2" "local SaveGame" "Exit"; do
        echo "$line" >&3
    done
    wait $pid || fail "exit code $? after Exit"
    grep -q "Script class .* not found" debug.log && fail "a profile event found no class: $(grep -m 1 'Script class' debug.log)"
    # Chunk 5 holds a lock state per tournament, then one per region.
    tour_states() {
        python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
count, at = data[0], 1 + data[0] * 8
for i in range(count):
    chunk, _, size, _ = struct.unpack_from('<BBIH', data, 1 + i * 8)
    if chunk == 5:
        print(' '.join(str(b) for b in data[at:at + 2]))
    at += size
PY
    }
    [ "$(tour_states ../Saves/QX_0)" = "0 2" ] || fail "a new career's tournaments are $(tour_states ../Saves/QX_0), not 0 2"
    [ "$(tour_states ../Saves/QX_1)" = "0 0" ] || fail "after the won cup the tournaments are $(tour_states ../Saves/QX_1), not 0 0"
    [ "$(tour_states ../Saves/QX_2)" = "0 0" ] || fail "the loaded career's tournaments are $(tour_states ../Saves/QX_2), not 0 0"
    ;;
tackle)
    # On the generated tree the client's boat, angler and guide carry one rod and one lure,
    # and tackle chosen before a restart is there once after it; the rod's skin and its
    # line's effect load.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    start_fed stdout.txt -dedicated -spmap sl
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
    echo "UseItem rod_SportM_mh" >&3
    echo "UseItem lure_f_s" >&3
    echo "sv_restart" >&3
    wait_count "loading time : " 2
    echo "sv_save r" >&3
    wait_for_file "../Saves/r" || { kill -KILL $pid; fail "no saved game after the restart"; }
    # Taking the fishing place takes the tackle out and spawns the bass of the fish places near it.
    printf '%s\n' "0 toggle_pos down" "3 toggle_pos up" > ../Tolvar/place.txt
    echo "cl_replay place.txt" >&3
    wait_for "[AI      ] OnFishing" || { kill -KILL $pid; fail "the angler did not take the fishing place"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -F "Spawm material not found" debug.log && fail "a fish place lies on a material the lake gives no table"
    grep -F "Warning: Item not deactivat" debug.log && fail "a tackle machine lacks the hand-over states"
    grep -q "Could not create scripted body state machine" debug.log && fail "a body-state machine was not created"
    grep -i "SportM_MH.skin" debug.log | grep -qi "not found" && fail "the rod's skin was not found"
    grep -q "Skin objects/Items/rod/lcast/lcast_h.skin not found" debug.log && fail "the default rod skin was not found"
    grep -qi "guiderod.skin not found" debug.log && fail "the guide's rod skin was not found"
    grep -qF "Unable to LOAD the FX fx_linedist" debug.log && fail "the line's effect did not load"
    for class in obj_simple_boat obj_player obj_guide obj_fishing_rod obj_fishing_bait; do
        name=$(slot_hex 0 "$class" | cut -c7-)
        [ "$(hex_of ../Saves/r | grep -oF -- "$name" | wc -l)" = 1 ] || fail "r does not hold $class once"
    done
    ;;
tourroad|tourroadsr1)
    # A whole cup on the lake ("tourroad", the Sample Cup) or the river ("tourroadsr1", the
    # Riffle Cup), chosen as the Tournaments page chooses it, fished with the replays and
    # left to its clock at the game's own pace: one hour of game time is 720 s of the
    # player's. The clock shows its whole time from the start, then the six warnings, and
    # ends the cup at its limit with the place that the kept fish's weight earns; the
    # results board that the front end then shows holds the player's row at that place.
    map=${case_name#tourroad}
    map=${map:-sl}
    case $map in
        sl) kinds="lbass" tour=0 ;;
        *) kinds="trout walleye" tour=2 ;;
    esac
    start_road
    for line in "ResetProfile 2" "UnlockAllTours" "SelectTournament $tour" "EnterGameType 2" "StartSPGame ''"; do
        echo "$line" >&3
    done
    wait_count "loading time : " 2 || { kill -KILL $pid; fail "the cup's map did not load"; }
    grep -q "map $map\b\|'$map'\|/$map.bsp" debug.log || true
    wait_for "clock: " || { kill -KILL $pid; fail "no clock at the cup's start"; }
    read -r first_left first_shown <<< "$(sed -n 's/.*clock: \([0-9]*\) s left, shown \([0-9]*\) s.*/\1 \2/p' debug.log | head -n 1)"
    [ "${first_left:-0}" -ge 715 ] && [ "${first_left:-0}" -le 720 ] && [ "$first_shown" = "$first_left" ] ||
        { kill -KILL $pid; fail "the clock started at ${first_left:-?} s, shown ${first_shown:-?} s, not the cup's 720"; }
    land_a_fish "$kinds"
    # The clock runs on to its limit; a hung game fails before the wall's 15 minutes.
    until grep -q -F "EndTournament " debug.log; do
        kill -0 $pid 2>/dev/null || fail "the game ended before the cup did"
        [ $((SECONDS - cast_start)) -le 900 ] || { kill -KILL $pid; fail "the cup did not end in 15 minutes"; }
        sleep 1
    done
    wait_for "results: " || { kill -KILL $pid; fail "the cup's end brought no results"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "Sanitizer\|runtime error" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    grep -qi "script error\|symbol '.*' not found" debug.log && fail "a script failed: $(grep -m 3 -i 'script error\|not found' debug.log)"
    # The warnings follow the whole time, in order, the last one counting down.
    clock=$(grep "clock: " debug.log | sed 's/.*clock: //' | cut -d' ' -f1 | tr '\n' ' ')
    [ "$clock" = "$first_left 300 240 180 120 60 30 " ] || fail "the clock's messages were $clock"
    grep -q "clock: 30 s left, shown 30 s, counting down" debug.log || fail "the last warning does not count down"
    # The cup ends at its limit and not before: the fish was kept well within it.
    expect_in_order "OnLivewell $fish" "clock: 30 s left" "EndTournament "
    # The results board: the player's row at the cup's place among the 41, scored with the
    # bag in pounds, the kept weight less at most an ounce.
    read -r _ _ _ _ kept_weight _ <<< "$(grep -m 1 "OnLivewell $fish" debug.log)"
    place=$(grep -m 1 -o "EndTournament [0-9]*" debug.log | cut -d' ' -f2)
    read -r row count score <<< "$(sed -n 's/.*results: the player.s row \([0-9]*\) of \([0-9]*\), score \([0-9.]*\).*/\1 \2 \3/p' debug.log | head -n 1)"
    [ "$row" = "$place" ] && [ "$count" = 41 ] ||
        fail "the results show the player's row ${row:-?} of ${count:-?}, not $place of 41"
    hundredths=$(awk -v s="${score:-0}" 'BEGIN { printf "%d", int(s * 100) }')
    [ "$hundredths" -le "$kept_weight" ] && [ "$hundredths" -ge $((kept_weight - 7)) ] ||
        fail "the results score the bag of $kept_weight hundredths at ${score:-?}"
    # 41 less a place for every quarter pound of the bag.
    earned=$(awk -v s="${score:-0}" 'BEGIN { p = 41 - int(s * 4 + 0.000001); print (p < 1 ? 1 : p) }')
    [ "$place" = "$earned" ] || fail "a bag of ${score:-?} lb ended the cup at place ${place:-?}, not $earned"
    ;;
road|roadsr1|roadsr2)
    # The first fish's road on the generated lake, played by a replay of the player's input:
    # the angler takes the fishing place, swings the rod back and throws, the lure flies well
    # out ahead of the boat and comes back on the reel while the lake's bass weigh it up, and
    # one bites and is hooked. The torso's machine reaches "Fishing" once the cast is thrown.
    # Reeled in, the bass tires, is landed and kept, and a saved and loaded livewell holds it.
    # The player's input, in tests/main/road: "road.txt" takes the fishing place, swings the
    # rod back and throws, then turns the reel a second in every three, as an angler works a
    # lure: it takes the slack and keeps the line taut for the strike without winding the
    # lure home before a bass bites. "land.txt", played once the hook is set, reels steadily:
    # only a line shortened faster than the running fish stretches it grows taut enough to
    # draw the fish in. "recast.txt" casts again after the landing: the lure leaves the
    # landed fish, and the fish leaves the lake.
    # On the river ("roadsr1", "roadsr2") the same road lands a trout or a walleye from its tables.
    map=${case_name#road}
    map=${map:-sl}
    case $map in
        sl) kinds="lbass" ;;
        *) kinds="trout walleye" ;;
    esac
    start_road "$map"
    land_a_fish "$kinds"
    ended=$(grep -c "OnEndCast" debug.log)
    echo "cl_replay recast.txt" >&3
    wait_count "OnEndCast" $((ended + 1))
    # The kept bass is saved, let go, and back in the livewell of the loaded game, to be let
    # go again.
    echo "sv_save b" >&3
    wait_for_file "../Saves/b" || { kill -KILL $pid; fail "no saved game after the landing"; }
    echo "RemoveLwFish 0" >&3
    wait_for "[AI      ] OnReleaseLivewell $fish" || { kill -KILL $pid; fail "the livewell let no $fish go"; }
    echo "sv_load b; sv_save c" >&3
    wait_for_file "../Saves/c" || { kill -KILL $pid; fail "no saved game after loading b"; }
    echo "RemoveLwFish 0" >&3
    wait_count "OnReleaseLivewell $fish" 2
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "command 'sv_load' failed" debug.log && fail "the saved game b did not load"
    grep -q "Sanitizer\|runtime error" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    grep -q "Could not create scripted body state machine" debug.log && fail "a body-state machine was not created"
    grep -q "Could not forward animation" debug.log && fail "an animation did not reach a following part"
    grep -q "sunfish.skin not found" debug.log && fail "the lake's school fish has no model"
    grep -qi "script error\|symbol '.*' not found" debug.log && fail "a script failed: $(grep -m 3 -i 'script error' debug.log)"
    # A far cast's lure may be attacked before its first turn of the reel.
    expect_in_order "cl_replay: 'road.txt': 84 lines to tick 11800" "[AI      ] OnFishing" "[AI      ] OnBeginCast" \
        "[AI      ] OnCast" "[AI      ] torso Fishing" "[AI      ] OnEndCast" \
        "[MOD_AI  ] --------------->Appeal before attack: " "[MOD_AI  ] --------->Appeal before bite: " \
        "[AI      ] OnBite $fish" "[AI      ] OnHook" "cl_replay: 'land.txt': 2 lines to tick 24000" \
        "[AI      ] OnCatch $fish" "[AI      ] OnLivewell $fish " "[AI      ] OnReleaseLivewell $fish "
    expect_in_order "[AI      ] OnEndCast" "[AI      ] OnReel"
    # The guide advises on the cast: the lure's place, its appeal and the lure it would rather see.
    expect_in_order "[AI      ] OnEndCast" "[AI      ] Advice IsLureNearFish " "[AI      ] Advice FishAreAttracted " \
        "[AI      ] Advice SuggestLure"
    grep -q "\[AI      \] OnLineBrake" debug.log && fail "the line broke"
    grep -q "not found" debug.log && fail "something was not found: $(grep -m 3 'not found' debug.log)"
    # The landed bass has left the lake: one fish fewer than after the first cast.
    fish_after_cast=$(grep -a -o "obj_base_fish" ../Saves/cast | wc -l)
    fish_after_landing=$(grep -a -o "obj_base_fish" ../Saves/b | wc -l)
    [ "$fish_after_landing" -eq $((fish_after_cast - 1)) ] ||
        fail "$fish_after_cast fish in the lake after the cast, $fish_after_landing after the landing"
    # The livewell keeps the weight rounded down to a whole ounce and the length to a tenth:
    # the released bass is the landed one less at most those steps (both in hundredths).
    read -r _ _ _ _ kept_weight kept_length kept_trophy <<< "$(grep -m 1 "OnLivewell $fish" debug.log)"
    released=$(grep "OnReleaseLivewell $fish" debug.log)
    [ "$(echo "$released" | wc -l)" = 2 ] || fail "the loaded livewell let no $fish go: $released"
    [ "$(echo "$released" | sort -u | wc -l)" = 1 ] || fail "the loaded livewell let another $fish go: $released"
    read -r _ _ _ _ gone_weight gone_length gone_trophy <<< "$(echo "$released" | head -n 1)"
    weight_step=$(( kept_weight - gone_weight ))
    length_step=$(( kept_length - gone_length ))
    [ "$weight_step" -ge 0 ] && [ "$weight_step" -le 7 ] && [ "$length_step" -ge 0 ] && [ "$length_step" -le 10 ] &&
        [ "${gone_trophy%%.*}" = "$kept_trophy" ] ||
        fail "the landed bass: $kept_weight, $kept_length, trophy $kept_trophy; the released one: $gone_weight, $gone_length, trophy $gone_trophy"
    # Each map makes its kinds of effect: the lure's landing throws up a splash (cFXOne);
    # the boat carries its spray (cFXPST) and its wake (cFXTrail); the weed bed holds its
    # clumps (cFXBS); the lake's dock has its lamp (cFXL) and its pool of light (cFXPool),
    # the river a sunbeam through the trees and rings round the heron's post; drops and
    # mists (cFXPS) on both. The weed the outboard throws up is the "weed" case's. The lower
    # river (sr2) has no weed bed, lamp or sunbeam.
    kinds="cFXOne cFXPS cFXPST cFXTrail"
    [ "$map" = sr2 ] || kinds="$kinds cFXBS cFXL cFXPool"
    for kind in $kinds; do
        grep -q -F "FX: first $kind made" debug.log || fail "no $kind effect was made: $(grep -F 'FX: first' debug.log)"
    done
    # The rod's swing throws the lure well past the bass's shyness of the boat: 5 m and more,
    # the cast a hitch cut short thrown again.
    cast=$(sed -n "/\[AI      \] OnHook/q; s/.*OnEndCast \([0-9]*\).*/\1/p" debug.log | sort -n | tail -n 1)
    [ "${cast:-0}" -ge 500 ] || fail "the cast ended ${cast:-?} cm out, short of 5 m"
    ;;
weed|weedsr1)
    # Driven from its start through the bed of weed ahead ("weed.txt": 5 s forward), the
    # boat's hull pushes the clumps aside and its outboard throws up a clump (cFXG) and bits
    # of weed (cFXGS), on the lake and on the river.
    map=${case_name#weed}
    start_road "${map:-sl}"
    echo "cl_replay weed.txt" >&3
    wait_for "FX: first cFXGS made" || { kill -KILL $pid; fail "the boat threw up no weed: $(grep -F 'FX: first' debug.log)"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "Sanitizer\|runtime error" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    grep -q "not found" debug.log && fail "something was not found: $(grep -m 3 'not found' debug.log)"
    for kind in cFXBS cFXG cFXGS; do
        grep -q -F "FX: first $kind made" debug.log || fail "no $kind effect was made: $(grep -F 'FX: first' debug.log)"
    done
    ;;
rates)
    # The lake plays alike at any frame rate: the game held to 60, 30, 15 and 5 ticks a second
    # ("sv_fps") runs each long tick as steps of the 100-a-second tick. The first fish's swing
    # from the player's input ("road.txt") throws the lure past 5 m, each cast within a tenth
    # of the casts' mean; the boat driven astern for 3 s stands off the first buoy alike, 10
    # and 15 s after the start, within half a metre. A fresh game for each, from the same start.
    [ -x "$xscc" ] || fail "no script compiler given"
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    cp "$(dirname "$0")"/road/*.txt ../Tolvar/ || fail "no replays to copy"
    printf '%s\n' "0 backward down" "300 backward up" > ../Tolvar/astern.txt
    # The buoys' log every 5 s tells the boat's distance too.
    buoy=../Tolvar/scripts/levels/sl/BuoySl.scr
    perl -0pi -e 's/(\n(\s*)float y;\n)/$1$2float boat;\n/; s/(\n(\s*)DebugMessage\(s\);\n)/$1$2boat = GetDistance(FindEntity("boat_0"));\n$2s = alloc(80);\n$2sprintf(s, "buoy %d has the boat %f off", m_nNumber, boat);\n$2DebugMessage(s);\n/' "$buoy"
    grep -q -F 'has the boat %f off' "$buoy" || fail "no boat distance put into the buoys' log"
    "$tolvar" -txd -exp > export.txt 2>&1 || fail "the class export: exit code $?"
    "$xscc" -d ../Tolvar -e scripts/scripter.exp scripts/levels/sl/shore.spj > xscc.txt 2>&1 || fail "xscc: $(cat xscc.txt)"
    # Plays the replay at the rate until the log holds the text so many times.
    play_at() {
        rm -f debug.log input
        start_fed stdout.txt -dedicated -spmap sl
        wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
        echo "sv_fps $1; cl_replay $2" >&3
        wait_count "$3" "$4" || wait_count "$3" "$4" || { kill -KILL $pid; fail "at $1 ticks a second: not $4 times $3"; }
        echo "Exit" >&3
        wait $pid || fail "exit code $? after Exit at $1 ticks a second"
        exec 3>&-
    }
    casts= boats=
    for fps in 60 30 15 5; do
        play_at $fps road.txt "[AI      ] OnEndCast" 1
        casts="$casts $fps:$(grep -m 1 -o "OnEndCast [0-9]*" debug.log | cut -d' ' -f2)"
        play_at $fps astern.txt "buoy 1 has the boat" 3
        boats="$boats $fps:$(grep -F "buoy 1 has the boat" debug.log | sed -n '2,3s/.*the boat \([-0-9.]*\) off.*/\1/p' | tr '\n' ':')"
    done
    echo "$casts" | tr ' ' '\n' | awk -F: 'NF == 2 { n++; d[n] = $2; s += $2 } END {
        if (n != 4) exit 1; m = s / n
        for (i = 1; i <= n; i++) if (d[i] < 500 || d[i] < 0.9 * m || d[i] > 1.1 * m) exit 1 }' ||
        fail "the casts (ticks a second:cm) were not alike past 5 m:$casts"
    echo "$boats" | tr ' ' '\n' | awk -F: 'NF >= 3 { n++
            if (n == 1) { a = $2; b = $3 } else if ($2 - a > 0.5 || a - $2 > 0.5 || $3 - b > 0.5 || b - $3 > 0.5) bad = 1 }
        END { exit !(n == 4 && !bad) }' ||
        fail "the boat (ticks a second:m off the buoy at 10 s:15 s) did not stand alike:$boats"
    ;;
brainupdate)
    # The menu's "local BrainUpdate" stops the fish's brains: on the first fish's road the
    # bass weigh the worked lure up no more for 15 s. The command again brings their
    # judgement back, on the lure still out or on the new cast ("again.txt" winds in and
    # casts).
    start_road
    echo "local BrainUpdate" >&3
    echo "cl_replay road.txt" >&3
    wait_for "[AI      ] OnEndCast" || wait_for "[AI      ] OnEndCast" || { kill -KILL $pid; fail "the cast did not end"; }
    sleep 15
    grep -q -F "Appeal before attack" debug.log && { kill -KILL $pid; fail "a bass weighed the lure up with the brains stopped"; }
    echo "local BrainUpdate" >&3
    echo "cl_replay again.txt" >&3
    wait_count "[AI      ] OnEndCast" 2 || wait_count "[AI      ] OnEndCast" 2 || { kill -KILL $pid; fail "the new cast did not end"; }
    wait_long "Appeal before attack" || { kill -KILL $pid; fail "no bass weighed the lure up once the brains ran again"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "Sanitizer\|runtime error" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    again=$(grep -n -x -F "local BrainUpdate" debug.log | sed -n 2p | cut -d: -f1)
    appeal=$(grep -n -F "Appeal before attack" debug.log | head -n 1 | cut -d: -f1)
    [ -n "$again" ] && [ "$appeal" -gt "$again" ] || fail "a bass weighed the lure up before the brains ran again"
    ;;
fishplaces)
    # On the generated lake the fish places leave the world once the game is entered, the
    # material map loads, and "CalcMass" is a command only while the map runs.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    start_fed stdout.txt -dedicated -spmap sl
    wait_for "loading time : " || { kill -KILL $pid; fail "the lake did not start"; }
    sleep 1
    echo "CalcMass lbass 200" >&3
    echo "sv_save a" >&3
    wait_for_file "../Saves/a" || { kill -KILL $pid; fail "no saved game of the lake"; }
    echo "sv_stop" >&3
    echo "CalcMass lbass 200" >&3
    wait_for "symbol 'CalcMass' not found!" || { kill -KILL $pid; fail "CalcMass stayed known after sv_stop"; }
    kill -TERM $pid
    wait $pid || fail "exit code $? after SIGTERM"
    [ "$(grep -c "symbol 'CalcMass' not found!" debug.log)" = 1 ] || fail "CalcMass was unknown while the map ran"
    grep -qF '[MOD_MANAGERS] [lbass] : mass = 0.28 (len = 2.00 ")' debug.log || fail "CalcMass did not report the bass: $(grep -m 1 -F 'mass =' debug.log)"
    name=$(slot_hex 0 obj_base_fish | cut -c7-)
    [ "$(hex_of ../Saves/a | grep -oF -- "$name" | wc -l)" = 2 ] || fail "a does not hold the lake's two trophy fish"
    for class in obj_fish_attractor obj_fish_repulsor; do
        name=$(slot_hex 0 "$class" | cut -c7-)
        hex_of ../Saves/a | grep -qF -- "$name" && fail "a still holds a slot of $class"
    done
    grep -F "typemap/sl.mat" debug.log | grep -q "not found" && fail "the lake's material map was not found"
    grep -q "run-length map: " debug.log && fail "the lake's material map was refused: $(grep -m 1 "run-length map: " debug.log)"
    ;;
fishreport)
    # Every map the menus can start (a region's maps in maps.lua, a tournament's in
    # tournaments.lua) loads on the dedicated server with all it names, and its
    # "FishReport" gives its tables; the river's tables hold two species and more the lake's lack.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    scripts=../Tolvar/scripts
    maps=$( (awk -F'"' '/^BeginRegionSetup/ { if (code != "") print code, n; code = $4; n = 0 }
                        /^BeginSubregionSetup/ { n++ }
                        END { if (code != "") print code, n }' $scripts/maps.lua |
             while read -r code n; do
                 if [ "$n" = 1 ]; then echo "$code"; else seq -f "$code%g" 1 "$n"; fi
             done
             sed -n 's/^SetTournamentMap("\(.*\)")/\1/p' $scripts/tournaments.lua) | sort -u)
    for map in sl sr1 sr2; do
        echo "$maps" | grep -q -x "$map" || fail "the menus cannot start $map: $(echo $maps)"
    done
    for map in $maps; do
        rm -f debug.log
        start_fed stdout.txt -dedicated -spmap "$map"
        wait_for "loading time : " || { kill -KILL $pid; fail "$map did not start"; }
        echo "FishReport" >&3
        wait_for "General report" || { kill -KILL $pid; fail "$map gave no fish report"; }
        echo "Exit" >&3
        wait $pid || fail "$map: exit code $? after Exit"
        exec 3>&-
        rm -f input
        grep -q -F "map '$map' loaded succesfully" debug.log || fail "$map did not load"
        for word in "not found" "Unknown entity type" "Spawm material not found"; do
            grep -q -F "$word" debug.log && fail "$map: $(grep -m 3 -F "$word" debug.log)"
        done
        grep -q "Sanitizer\|runtime error" stdout.txt && fail "$map: the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
        sed -n 's/^\[MOD_MANAGERS\] \[ \([a-z]*\) \] : <Min mass.*/\1/p' debug.log | sort -u > "species.$map"
        [ -s "species.$map" ] || fail "$map's report holds no species"
    done
    for map in sr1 sr2; do
        [ "$(comm -23 "species.$map" species.sl | wc -l)" -ge 2 ] ||
            fail "$map's tables hold $(cat "species.$map" | tr '\n' ' ')beside the lake's $(cat species.sl | tr '\n' ' ')"
    done
    ;;
testmodels)
    # Every skin of the generated tree loads in the model test, which replaces the main loop.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    skins=$(find ../Tolvar -iname '*.skin' | wc -l)
    [ "$skins" -gt 0 ] || fail "the tree holds no skin"
    "$tolvar" -testmodels >stdout.txt 2>&1 || fail "exit code $?"
    grep -q "Sanitizer" stdout.txt && fail "the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
    expect_in_order "*** search skins ***" "*** found $skins skins ***" "***** DUMP   0 ALL MODELS *****" \
        "loading... 0" "removing... 0" "clearing... 0" "***** DUMP   0 READY *****"
    [ "$(grep -c "^\[SYSTEM  \]   - loading " debug.log)" = "$skins" ] || fail "not every skin was loaded"
    grep -q "Entering main loop" debug.log && fail "-testmodels entered the main loop"
    grep -q "has negative scale" debug.log && fail "a bone has a negative scale: $(grep -m 3 "has negative scale" debug.log)"
    ;;
profile)
    # The draw-time profiler on the dedicated server: one file of the map's name in the
    # working directory, its header and 16 times per leaf, one log line per leaf.
    write_t1
    start_fed stdout.txt -dedicated -spmap t1
    wait_for "loading time : " || { kill -KILL $pid; fail "the map did not start"; }
    echo "bspProfile 1.5 1" >&3
    echo "Exit" >&3
    for _ in $(seq 600); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "Exit did not end the program"; }
    wait $pid || fail "exit code $?"
    [ -f t1.prf ] || fail "no t1.prf in the working directory"
    id=$(od -An -v -tx1 -j 120 -N 4 "$work/Tolvar/Bsp/t1.bsp" | tr -s ' \n' ' ')
    head=$(od -An -v -tx1 -N 12 t1.prf | tr -s ' \n' ' ')
    [ "$head" = " e1 ee ee ee${id}10 00 00 00 " ] || fail "t1.prf begins with$head"
    leafs=$(grep -cE '\[BSP     \] leaf [0-9]+/[0-9]+(; times [0-9]+(,[0-9]+){15}| in solid)$' debug.log)
    [ "$leafs" -gt 0 ] || fail "no leaf lines"
    total=$(grep -oE '\] leaf [0-9]+/[0-9]+' debug.log | head -n 1 | cut -d/ -f2)
    [ "$(wc -c < t1.prf)" = $((12 + 64 * total)) ] || fail "t1.prf is $(wc -c < t1.prf) bytes for $total leaves"
    # A leaf that holds a see-through volume is not measured and logs nothing: its row stays 0xFFFFFFFF.
    [ "$leafs" -le "$total" ] || fail "$leafs leaf lines for $total leaves"
    timed=$(grep -cE '\] leaf [0-9]+/[0-9]+; times ' debug.log)
    rows=$(od -An -v -tx4 -w64 -j 12 t1.prf | grep -vc '^ ffffffff')
    [ "$rows" = "$timed" ] || fail "$rows measured rows in t1.prf, $timed times lines"
    ;;
batchmode)
    # The maps of the game module's list that the directory holds, once, then the quit
    # request ends the program, and says so; the frames go by untold.
    mkdir -p "$work/Tolvar/Bsp"
    for map in am tx; do
        printf 'entity("info_spawn_point") property("position","0 100 0")\n' | "$mklevel" "$work/Tolvar/Bsp/$map.bsp" ||
            fail "mklevel $map: exit code $?"
    done
    start_fed stdout.txt -dedicated -batchmode once quit
    echo "sv_fps 1000" >&3
    for _ in $(seq 600); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "the batch mode did not end the program"; }
    wait $pid || fail "exit code $?"
    expect_in_order "batch mode: 2 of the 14 maps of its list are in the game directory" "BATCH OPTIONS:" \
        "   batch mode option 'once' ON" "   batch mode option 'quit' ON" \
        "AUTO SPMAP   1" "*** NEW MAP : 'am' ***" "AUTO DISCONNECT   1" "AUTO SPMAP   2" "*** NEW MAP : 'tx' ***" \
        "AUTO SPMAP   3" "Batch mode finished" "Batch mode quits the game" "Main loop finished"
    [ "$(grep -c "AUTO SPMAP" debug.log)" = 3 ] || fail "not 3 map starts"
    [ "$(grep "NEW MAP" debug.log | tail -n 1)" = "[SYSTEM  ] *** NEW MAP : 'am' ***" ] || fail "the last start is not the first map again"
    grep -q "frame = " debug.log && fail "the batch mode logs its frames"
    grep -q -i "bsp.* not found\|map '.*' not found" debug.log && fail "a map of the batch was not found: $(grep -m 3 -i 'bsp.* not found' debug.log)"
    ;;
tutorial)
    # The generated tutorial's bay on the dedicated server: its first lesson as the map is
    # entered, nothing of the map missing; a demonstration typed in pauses the game and
    # ends by itself 8 s on at level 3, where the world's next lesson takes over.
    "$mkcontent" --out "$work/content" all > mkcontent.txt 2>&1 || fail "mkcontent all: $(cat mkcontent.txt)"
    cd "$work/content/bin"
    start_fed stdout.txt -dedicated -spmap tt
    wait_for "TutorialLevel 0 1" || { kill -KILL $pid; fail "the first lesson did not start with the bay"; }
    echo "SetTutorialLevel 11 0" >&3
    for _ in 1 2 3; do wait_for "TutorialLevel 4 1" && break; done
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q -F "TutorialLevel 3 0" debug.log || fail "the demonstration did not end at level 3"
    grep -q -F "TutorialLevel 4 1" debug.log || fail "no lesson followed the demonstration"
    grep -E "Unknown entity type|not found|couldn't load|Script class .* not found|outside a native object" debug.log &&
        fail "the tutorial's map misses something"
    ;;
tutorialroad)
    # The tutorial played by the controls, from its first lesson to its end: forward to the
    # marker, Return, F to the fishing place, the cast's demonstration, the cast by the buoy,
    # the strike and the tension's demonstration, the fish reeled in and landed, Return out.
    # A lesson planted where the boat cannot reach it, or fish the cast does not find, fails it.
    start_road tt
    wait_for "TutorialLevel 0 1" || { kill -KILL $pid; fail "the first lesson did not start with the bay"; }
    played() { grep -c -F "cl_replay: '$1' played to its end" debug.log; }
    # Forward in runs of 3 s until the boat is at the marker.
    started=$SECONDS
    runs=0
    until grep -q -F "TutorialLevel 1 2" debug.log; do
        kill -0 $pid 2>/dev/null || fail "the game ended on the way to the marker"
        [ $((SECONDS - started)) -le 120 ] || { kill -KILL $pid; fail "the boat did not reach the marker"; }
        if [ "$(played tutdrive.txt)" -ge "$runs" ]; then
            echo "cl_replay tutdrive.txt" >&3
            runs=$((runs + 1))
        fi
        sleep 0.2
    done
    wait_count "cl_replay: 'tutdrive.txt' played to its end" "$runs"
    echo "cl_replay tutnext.txt" >&3
    wait_for "TutorialLevel 2 1" || { kill -KILL $pid; fail "Return did not open the fishing place's lesson"; }
    echo "cl_replay tutplace.txt" >&3
    wait_for "TutorialLevel 10 0" || { kill -KILL $pid; fail "F did not start the cast's demonstration"; }
    # Return, which the pad offers to skip it with, leads on to the cast's lesson all the same.
    echo "cl_replay tutnext.txt" >&3
    wait_count "cl_replay: 'tutnext.txt' played to its end" 2
    wait_for "TutorialLevel 3 1" || { kill -KILL $pid; fail "the cast's lesson did not follow the demonstration"; }
    # The lesson's words and hint: the guide's message and the pad's left button.
    wait_for "SetPadParams 6 3 -3000 0" || { kill -KILL $pid; fail "the cast's lesson set no hint on the pad"; }
    # The world's lessons log their changes, not the angler's events: the cast's end opens
    # the strike's lesson, the hook the tension's demonstration.
    echo "cl_replay tutcast.txt" >&3
    cast_start=$SECONDS
    wait_for "TutorialLevel 4 1" || wait_for "TutorialLevel 4 1" || { kill -KILL $pid; fail "the cast did not open the strike's lesson"; }
    # The strike is the reel's right button, which the pad names.
    wait_for "SetPadParams 13 3 -3000 0" || { kill -KILL $pid; fail "the strike's lesson does not name the right button"; }
    # The lure is worked back and cast again until a bass takes it, as on the lake's road.
    ends=$(($(grep -c "cl_replay: '[a-z]*.txt' played to its end" debug.log) + 1))
    until grep -q -F "TutorialLevel 11 0" debug.log; do
        kill -0 $pid 2>/dev/null || fail "the game ended before a fish was hooked"
        [ $((SECONDS - cast_start)) -le 180 ] || { kill -KILL $pid; fail "no fish was hooked by the buoy within three minutes"; }
        recast_when_played
        sleep 0.2
    done
    wait_count "TutorialLevel 4 1" 2 || { kill -KILL $pid; fail "the landing's lesson did not follow the demonstration"; }
    echo "cl_replay land.txt" >&3
    wait_long "TutorialLevel 5 2" || wait_long "TutorialLevel 5 2" || { kill -KILL $pid; fail "the fish was not landed"; }
    echo "cl_replay tutnext.txt" >&3
    wait_count "cl_replay: 'tutnext.txt' played to its end" 3
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    expect_in_order "TutorialLevel 0 1" "TutorialLevel 1 2" "TutorialLevel 2 1" "TutorialLevel 10 0" \
        "TutorialLevel 3 1" "TutorialLevel 4 1" "TutorialLevel 11 0" "TutorialLevel 5 2"
    # A lost fish sends the angler back to the cast's lesson.
    [ "$(grep -c -F "TutorialLevel 3 1" debug.log)" = 1 ] || fail "the fish got away"
    grep -qi "script error" debug.log && fail "a script failed: $(grep -m 3 -i 'script error' debug.log)"
    grep -q "invalid number of parameters" debug.log && fail "a lesson's console line was cut: $(grep -m 1 'invalid number of parameters' debug.log)"
    ;;
helppad)
    # The tutorial's help pad spawns hidden and its script class, which its spawn names,
    # shows it on its first tick; the pad's model is the one the generator writes with the lake.
    write_map sl
    write_shaders
    "$mkcontent" --out "$work/base" base > mkbase.txt 2>&1 || fail "mkcontent base: $(cat mkbase.txt)"
    mkdir -p "$work/Tolvar/scripts" "$work/Tolvar/Objects/menu"
    cp -r "$work/base/Tolvar/scripts/models" "$work/Tolvar/scripts/" &&
        cp -r "$work/content/Tolvar/Objects/menu/Pad" "$work/Tolvar/Objects/menu/" || fail "no help pad content to copy"
    printf '%s\n' 'entity("info_spawn_point") property("position","0 100 0")' \
        'entity("obj_help_pad") property("position","0 100 5")' | "$mklevel" "$work/Tolvar/Bsp/hp.bsp" ||
        fail "mklevel: exit code $?"
    start_fed stdout.txt -dedicated -spmap hp
    wait_for "the help pad shows" || { kill -KILL $pid; fail "the pad's script class did not show it"; }
    echo "Exit" >&3
    wait $pid || fail "exit code $? after Exit"
    grep -q "Unknown entity type" debug.log && fail "a class is missing: $(grep 'Unknown entity type' debug.log)"
    grep -F "Pad.skin' not found" debug.log && fail "the pad's model did not load"
    [ "$(grep -c -F "the help pad shows" debug.log)" = 1 ] || fail "the pad was shown more than once"
    ;;
refusals)
    # On a copy of the generated tree, one damaged file at a time, each in a server of its
    # own: the refusal is logged, the server plays on from a good file, and Exit ends with
    # 0, no sanitizer report and every counted block given back.
    tree=${TOLVAR_CONTENT:?no tree}
    cp -r "$tree/Tolvar/." "$work/Tolvar/" && cp -r "$tree/bin/." "$work/bin/" || fail "no tree to copy"
    # Runs the server on the map, feeds it the console lines given (lines) once the map has
    # started or been refused, and Exit once the file given third is written.
    run_server() {
        local what=$1
        rm -f debug.log input
        start_fed stdout.txt -dedicated -spmap "$2"
        for _ in $(seq 200); do
            grep -q -F -e "loading time : " -e "command 'spmap' failed" debug.log 2>/dev/null && break
            sleep 0.1
        done
        [ "${lines:-}" ] && echo "$lines" >&3
        [ -z "${3:-}" ] || wait_for_file "$3" || { kill -KILL $pid; fail "$what: no file $3"; }
        echo Exit >&3
        exec 3>&-
        wait $pid || fail "$what: exit code $? after Exit"
        grep -q "Sanitizer" stdout.txt && fail "$what: the sanitizers reported: $(grep -m 5 -A 12 Sanitizer stdout.txt)"
        expect_all_given_back "$what"
    }
    # A copy of a saved game damaged by the Python statement given (d: its bytes).
    damage_save() {
        python3 -c "import struct; d = bytearray(open('$work/Saves/$1', 'rb').read()); $3; open('$work/Saves/$2', 'wb').write(d)" ||
            fail "$2 not made"
    }
    # A refused load, then a good one that plays and is saved again.
    refused_then_good() {
        rm -f "$work/Saves/h2"
        lines="sv_load $1; sv_load h; sv_save h2" run_server "$1 on $2" "$2" "$work/Saves/h2"
        grep -q -F -- "$3" debug.log || fail "$1: the log does not say '$3'"
        # h2 is written only while a game runs: the good save plays.
        [ "$(grep -c "saved game not loaded" debug.log)" = 1 ] || fail "the good save did not load after $1"
    }
    for map in sl t1; do
        rm -f "$work/Saves/h"
        lines="sv_save h" run_server "a save on $map" $map "$work/Saves/h"
        if [ $map = sl ]; then
            damage_save h counters "i = d.index(b'PhysMan\\0') + 8; d[i:i + 4] = struct.pack('<i', 500)"
            refused_then_good counters sl "[PHYS] ERROR: counters out"
            grep -q "saved game not loaded: it is damaged at the physics" debug.log || fail "counters: not named"
            grep -q "command 'sv_load' failed; the server stays in Server_Listening" debug.log || fail "counters: no failed command"
            damage_save h class "i = d.index(b'obj_simple_boat\\0'); d[i:i + 15] = b'obj_simple_bxat'"
            refused_then_good class sl "it holds the class 'obj_simple_bxat', which this program does not have"
            damage_save h entities "i = d.index(b'PhysMan joints out\\0') + 27; d = d[:i + (len(d) - i) // 2]"
            refused_then_good entities sl "saved game not loaded: it is damaged at the entities"
        else
            damage_save h joint "i = d.index(b'PhysMan objects out\\0') + 50; d = d[:i]"
            refused_then_good joint t1 "saved game not loaded: it is damaged at the physics"
        fi
    done
    # The lake's boat, damaged: the map start is refused, and the server still stops in order.
    boat=$work/Tolvar/Objects/Boats/boat
    : > "$boat/boat.model"
    lines="" run_server "an empty boat.model" sl
    grep -q "Damaged model file /objects/boats/boat/boat.model" debug.log || fail "the empty boat.model was not named"
    grep -q "command 'spmap' failed" debug.log || fail "the lake started without its boat's model"
    cp "$tree/Tolvar/Objects/Boats/boat/boat.model" "$boat/"
    head -c $(( $(wc -c < "$boat/boat.skin") / 2 )) "$tree/Tolvar/Objects/Boats/boat/boat.skin" > "$boat/boat.skin"
    lines="" run_server "a boat.skin cut in half" sl
    grep -q "Damaged model file /objects/boats/boat/boat.skin" debug.log || fail "the cut boat.skin was not named"
    grep -q "command 'spmap' failed" debug.log || fail "the lake started with a cut boat skin"
    # The river's trout, cut: the fish made to precache every species are given back with the refusal.
    cp "$tree/Tolvar/Objects/Boats/boat/boat.skin" "$boat/"
    trout=$work/Tolvar/Objects/Fish/trout
    head -c 16 "$tree/Tolvar/Objects/Fish/trout/trout.model" > "$trout/trout.model"
    lines="" run_server "a trout.model cut after 16 bytes" sr1
    grep -q "Damaged model file /objects/fish/trout/trout.model" debug.log || fail "the cut trout.model was not named"
    grep -q "command 'spmap' failed" debug.log || fail "the river started with a cut trout model"
    cp "$tree/Tolvar/Objects/Fish/trout/trout.model" "$trout/"
    # A menu script whose last binding raises: its pages are dropped, and the line says so.
    sed -i 's/^    LoadingScreen(0)$/    LoadingScreen(0)\n    SetItemID("abcdefghijklmnopqrstuvwxyz")/' "$work/Tolvar/scripts/mainmenu.lua"
    grep -q abcdefghijklmnopqrstuvwxyz "$work/Tolvar/scripts/mainmenu.lua" || fail "the menu script was not changed"
    rm -f debug.log input
    start_fed stdout.txt -dedicated
    wait_for "Entering main loop" || { kill -KILL $pid; fail "the menu run did not start"; }
    echo "mainmenu ''" >&3
    wait_for "stopped by an error" || { kill -KILL $pid; fail "the menu script's error was not logged"; }
    echo Exit >&3
    exec 3>&-
    wait $pid || fail "the menu run: exit code $? after Exit"
    grep -q -F "script 'scripts/mainmenu.lua' stopped by an error in 'LoadMenus'; its pages are dropped" debug.log ||
        fail "the menu script's failure line does not say its pages are dropped"
    grep -q -F "what it made before stays" debug.log && fail "a failure line says the dropped pages stay"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok $case_name"
