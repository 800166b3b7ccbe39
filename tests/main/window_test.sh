#!/usr/bin/env bash
# Plays the real executable in a window on a virtual X display, on the generated
# game directory, presses keys as a player would and reads the screenshots the game
# takes of itself (the Print Screen key).
# Usage: window_test.sh <path to tolvar> <case> <shotprobe>; TOLVAR_CONTENT names the tree.
set -u
. "$(dirname "$0")/log_order.sh"
. "$(dirname "$0")/xplay.sh"
tolvar=$1
case_name=$2
probe=$3
[ -n "${TOLVAR_CONTENT:-}" ] && [ -d "$TOLVAR_CONTENT/Tolvar" ] || { echo "FAIL: TOLVAR_CONTENT names no tree"; exit 1; }
work=$(mktemp -d /tmp/tolvar-window-XXXXXX)
# TOLVAR_SHOTS names a directory that keeps the screenshots, to look at.
# The X server ends on TERM, which leaves no lock or socket behind.
trap 'kill -KILL ${game:-} 2>/dev/null; kill -TERM ${xserver:-} 2>/dev/null; [ -n "${TOLVAR_SHOTS:-}" ] && cp "$work"/bin/*.tga "$work"/bin/debug.log "$TOLVAR_SHOTS"/ 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/run"
cp -r "$TOLVAR_CONTENT/Tolvar" "$work/Tolvar"
# The pages are checked over a blank background: the main menu's case puts its scene's map back.
rm -f "$work/Tolvar/Bsp/menu.bsp"
cp "$tolvar" "$work/bin/tolvar"
cd "$work/bin"
export XDG_RUNTIME_DIR="$work/run" TOLVAR_REGISTRY="$work/registry" TOLVAR_NO_MESSAGEBOX=1
unset SDL_VIDEODRIVER WAYLAND_DISPLAY DISPLAY

fail() { echo "FAIL: $*"; echo "--- debug.log"; cat debug.log 2>/dev/null; exit 1; }

# The window's size in the tree's configuration, which the game opens at; the cases
# drawn on the 640 x 480 layout ask for it, the fresh tree's own is 1280 x 720.
width=1280
height=720
window_size() {
    width=$1
    height=$2
    sed -i "s/^addvar r_width int; r_width = .*/addvar r_width int; r_width = $1/; s/^addvar r_height int; r_height = .*/addvar r_height int; r_height = $2/" "$work/Tolvar/Cfg/console.cfg"
    grep -q "r_width = $1\$" "$work/Tolvar/Cfg/console.cfg" || fail "the configuration sets no window width"
}
case "$case_name" in
firstwindow | hud | resolution | tutorialroad720) ;;
*) window_size 640 480 ;;
esac

own_display 1920x1080 || fail "no virtual display started: $(cat xvfb.txt)"
# The case's X server replaced by one of another size, WIDTHxHEIGHT.
other_display() {
    kill -TERM $xserver
    while kill -0 $xserver 2>/dev/null; do sleep 0.1; done
    own_display "$1" || fail "no $1 display started: $(cat xvfb.txt)"
}

wait_for() {
    for _ in $(seq "${2:-300}"); do
        if grep -q -F -e "$1" debug.log 2>/dev/null; then
            [ "$1" != "loading time : " ] || drawing
            return 0
        fi
        kill -0 $game 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The first frames on a map compile its programs, seconds a frame on a loaded machine: a key
# pressed and let go within one is never seen held. A map's load is waited for until a
# statistics line after the one that spans it counts three frames in its second (a minute
# at most; the case's checks judge what follows).
drawing() {
    for _ in $(seq 600); do
        awk '/loading time : / { lines = 0; steady = 0; next }
             /\] fn=[0-9]+, fps=[0-9]+;/ { match($0, /fps=[0-9]+/); if (lines++ && substr($0, RSTART + 4, RLENGTH - 4) + 0 >= 3) steady = 1 }
             END { exit !steady }' debug.log && return 0
        kill -0 $game 2>/dev/null || return 0
        sleep 0.1
    done
}

# Starts the game with these arguments and gives its window the keyboard. With traced set
# the game runs under strace, which notes the files it opens in opened.txt.
start_game() {
    if [ -n "${traced:-}" ]; then
        strace -f -qq --seccomp-bpf -e trace=open,openat -o "$work/bin/opened.txt" "$work/bin/tolvar" "$@" >stdout.txt 2>&1 &
        tracer=$!
        game=
        for _ in $(seq 100); do
            game=$(pgrep -P $tracer | head -n 1)
            [ -n "$game" ] && break
            sleep 0.1
        done
        [ -n "$game" ] || fail "strace started no game"
    else
        "$work/bin/tolvar" "$@" >stdout.txt 2>&1 &
        game=$!
    fi
    wait_for "Entering main loop" || fail "the main loop did not start"
    game_window || fail "$why"
    # The menus draw their cursor at the system pointer, and an item under it takes the focus.
    pointer_aside
    # The first frames draw the page in before keys count.
    sleep 1
}

# Removes the named compiled scripts of the tree so that the game compiles their changed
# sources again, with the class export file, which it writes itself.
recompile() {
    for compiled in "$@"; do rm -f "$work/Tolvar/$compiled"; done
    "$work/bin/tolvar" -txd -exp >export.txt 2>&1 || fail "the class export: exit code $?"
}

# Presses a key the menus read: they look at the held keys once a frame, and repeat a key
# held over half a second of frames. The hold spans a frame and stays well short of that.
press() {
    hold "$1" 0.2
    sleep "${2:-0.6}"
}

# Waits until the console has run the lines typed: a line of a symbol it does not know,
# typed behind them, is answered in the log.
answers=0
answered() {
    # A loaded machine can lose a key of the mark itself: another mark is typed then.
    for _ in 1 2 3; do
        answers=$((answers + 1))
        typed "mark$answers"
        wait_for "symbol 'mark$answers' not found" 300 && return 0
        kill -0 $game 2>/dev/null || break
    done
    fail "the console did not answer"
}

# Opens the console, runs the line in it and closes it again.
console_line() {
    console_key
    typed "$1"
    answered
    console_key
}

# F held until the angler is at his fishing place and the view at the camera behind
# him; the message tells a failure.
to_fishing_place() {
    for _ in 1 2 3; do
        hold f 0.3
        wait_for "OnFishing" 50 && break
    done
    grep -q -F "OnFishing" debug.log || fail "${1:-F did not take the angler to his fishing place}"
    sleep 2
}

# The lake loaded and the free camera on at the boat: the console key opens the console,
# the command switches the free camera on, the key closes it.
lake_free_camera() {
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    console_key
    typed "cam_free 1"
    answered
    console_key
    sleep 1
}

# The pointer in the window's corner, off the items: over one it takes the focus.
pointer_aside() { xdotool mousemove --window "$window" 20 20; }

# Waits until the log holds the text on at least n lines.
logged() {
    for _ in $(seq 600); do
        [ "$(grep -c -F "$2" debug.log)" -ge "$1" ] && return 0
        kill -0 $game 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Takes a screenshot and names it.
shots=0
shoot() {
    local taken
    taken=$(grep -c -F "Snap shoot" debug.log)
    # The frames after the last key; and the game names its shots by the second.
    sleep 1.05
    # The game reads Print Screen as a held key once a frame and shoots once a press: held
    # until the log tells the shot, and pressed again should the release before not have
    # been seen by a frame.
    for _ in 1 2 3 4 5 6; do
        xdotool keydown Print
        for _ in $(seq 50); do
            [ "$(grep -c -F "Snap shoot" debug.log)" -gt "$taken" ] && break
            kill -0 $game 2>/dev/null || break
            sleep 0.1
        done
        xdotool keyup Print
        sleep 0.3
        [ "$(grep -c -F "Snap shoot" debug.log)" -gt "$taken" ] && break
    done
    [ "$(grep -c -F "Snap shoot" debug.log)" = $((taken + 1)) ] || fail "Print Screen took $(($(grep -c -F "Snap shoot" debug.log) - taken)) shots, not one"
    name_shot "$1"
}

# F takes the angler to his fishing place and the view to the camera behind him.

# Names the screenshot the game took. The header comes first and the pixels after the
# frame is read back: waits for all of them.
name_shot() {
    local made=
    for _ in $(seq 300); do
        made=$(ls [0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].tga 2>/dev/null | head -n 1)
        [ -n "$made" ] && [ "$(stat -c %s "$made" 2>/dev/null || echo 0)" -ge $((18 + width * height * 4)) ] && break
        sleep 0.1
    done
    [ -n "$made" ] || fail "Print Screen wrote no screenshot"
    mv "$made" "$1.tga"
    shots=$((shots + 1))
    [ "$("$probe" size "$1.tga")" = "${width}x$height" ] || fail "$1 is $("$probe" size "$1.tga"), not the window's ${width}x$height"
}

# Shoots until two shots in a row agree in the rectangle x0 y0 x1 y1: the pages and their
# focus animate over game time, which a loaded machine draws in fewer, slower frames.
settled() {
    local name=$1
    shift
    shoot "$name"
    for _ in 1 2 3 4 5; do
        shoot "$name.next"
        [ "$(diff_in "$name.tga" "$name.next.tga" "$@" 40)" = 0 ] && break
        mv "$name.next.tga" "$name.tga"
    done
    rm -f "$name.next.tga"
}

# Ends the game through its window, as closing it would.
stop_game() {
    kill -TERM $game
    # strace ends with the code of the game it ran.
    wait ${tracer:-$game} || fail "exit code $? after SIGTERM"
    game= tracer=
    [ "$(grep -c -F "Snap shoot" debug.log)" = "$shots" ] || fail "the log holds $(grep -c -F "Snap shoot" debug.log) shots, not $shots"
}

# Waits the seconds for the game to end after what asked it to, which it does with 0.
ended_well() {
    for _ in $(seq $(($1 * 10))); do
        kill -0 $game 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $game 2>/dev/null && fail "the game runs on $1 s after $2"
    wait $game
    status=$?
    game=
    [ $status = 0 ] || fail "exit code $status after $2"
}

near() { "$probe" near "$@"; }
# The pixels of a text in the rectangle: 2:1 off its background in luminance, whatever
# the glyphs' edges blend to.
ink() { "$probe" text "$@" | cut -d' ' -f4; }
# Whether the whitest pixel of the rectangle is white past the menus' plain cccccc (204),
# which a plain glyph's full stems reach and nothing of it passes: a text in the focus colour.
whitened() { [ "$("$probe" peak "$@")" -gt 216 ]; }
# Pixels below the boat, between it and the chase camera, lighter than the water by more than a tenth.
lighter() {
    local w=$((16#${2:0:2})) total=0
    for step in 1 2 3 4; do
        local level=$((w + 24 * step))
        [ $level -gt 255 ] && break
    done
    "$probe" near "$1" 200 330 440 480 "$(printf '%02x%02x%02x' $((w + 60 > 255 ? 255 : w + 60)) $((w + 60 > 255 ? 255 : w + 60)) $((w + 60 > 255 ? 255 : w + 60)))" 44
}
# A rectangle of the 640 x 480 layout in the pixels of the shot's window.
scaled() { echo $(($1 * width / 640)) $(($2 * height / 480)) $(($3 * width / 640)) $(($4 * height / 480)); }
# A text on a panel at the rectangle of the 640 x 480 layout: most of it the panels' dark
# blue, and on it text pixels 2:1 off, across at least five rows.
on_panel() {
    local shot=$1 box area
    box=$(scaled "$2" "$3" "$4" "$5")
    set -- $box
    area=$((($3 - $1) * ($4 - $2)))
    [ "$(near "$shot" "$@" 14222d 24)" -gt $((area * 3 / 5)) ] || return 1
    set -- $("$probe" text "$shot" "$@")
    [ "$2" -ge 5 ] && [ "$4" -gt $((area / 200)) ]
}
# Each rectangle given ("x0 y0 x1 y1" of the 640 x 480 layout) a text on a panel of the shot.
panel_texts() {
    local shot=$1 what=$2 rect
    shift 2
    for rect in "$@"; do
        on_panel "$shot" $rect || fail "${width}x$height: no text on the $what at $rect"
    done
}
# A mean colour rrggbb of the menus' orange focus bar: strong red, little blue.
orange() { [ $((16#${1:0:2})) -gt 160 ] && [ $((16#${1:4:2})) -lt 96 ]; }
diff_in() { "$probe" diff "$@"; }
# The menus' yellow page title in its place: a page shows 150 to 350 such pixels, the lake
# under no page a few of its own (an edge of the guide's orange shirt).
title() { near "$1.tga" 250 95 390 125 e0d000 60; }
untitled() { [ "$(title "$1")" -lt 20 ]; }
# Down from the main page's first item to Fishing, its third: each shot tells where the
# focus stands (the focused item's text is white), so a press a slow frame missed is
# pressed again.
to_fishing_item() {
    for _ in 1 2 3 4 5; do
        shoot walk
        whitened walk.tga 200 260 440 292 && return 0
        press Down
    done
    fail "Down did not take the focus to Fishing"
}

# The rectangles "x0 y0 x1 y1", a line each, of the Controls page's twenty action names: two columns of
# ten rows, a name left of its keys' boxes.
control_names() {
    local x row
    for x in 30 330; do
        for row in 0 1 2 3 4 5 6 7 8 9; do
            echo "$x $((166 + 22 * row)) $((x + 117)) $((186 + 22 * row))"
        done
    done
}

case "$case_name" in
firstwindow)
    # The fresh tree's window and its shot are 1280 x 720; the main menu's items read
    # there and at 640 x 480: white on their dark panels, smooth edges, tall rows. On a
    # 1024 x 768 screen, too narrow for 1280, the window and its picture take the whole screen.
    for size in "1280 720" "640 480" "1024 768"; do
        [ "$size" = "640 480" ] && window_size 640 480
        if [ "$size" = "1024 768" ]; then
            window_size 1280 720
            other_display 1024x768
            width=1024 height=768
        fi
        shots=0
        start_game -nointro
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "${WIDTH}x$HEIGHT" = "${width}x$height" ] || fail "the window is ${WIDTH}x$HEIGHT, not ${width}x$height"
        settled "front$width" 0 0 "$width" "$height"
        stop_game
        for top in 180 220 260 300; do
            # The item's rectangle in the page's 640 x 480 layout, scaled to the window.
            read -r contrast rows edges _ <<<"$("$probe" text "front$width.tga" $((200 * width / 640)) \
                $((top * height / 480)) $((440 * width / 640)) $(((top + 32) * height / 480)))"
            [ "$contrast" -ge 450 ] || fail "the item at $top reads at a contrast of $contrast / 100 at ${width}x$height"
            if [ "$width" = 1280 ]; then
                # The first item's text spans its row.
                [ "$top" != 180 ] || [ "$rows" -ge 16 ] || fail "the item at $top is $rows rows high at 1280x720"
                [ "$edges" -ge 20 ] || fail "the item at $top has $edges pixels on its glyphs' edges"
            fi
        done
    done
    ;;
hud)
    # The fishing HUD after F, at 640 x 480 and at 1280 x 720: the drag widget, which shows
    # at the fishing place, is painted (12 colours or more) and shows its label in the
    # labels' cream. Each widget alone is held to the same on the GL device.
    for size in "640 480" "1280 720"; do
        window_size $size
        shots=0
        rm -f debug.log
        start_game -nointro -spmap sl
        wait_for "loading time : " 600 || fail "the lake did not load"
        sleep 2
        to_fishing_place
        shoot "hud$width"
        stop_game
        rect="$((45 * width / 640)) $((392 * height / 480)) $((172 * width / 640)) $((421 * height / 480))"
        # shellcheck disable=SC2086
        colours=$("$probe" colours "hud$width.tga" $rect)
        [ "$colours" -ge 12 ] || fail "the drag widget shows $colours colours at ${width}x$height"
        # shellcheck disable=SC2086
        label=$(near "hud$width.tga" $rect f2e6b8 40)
        [ "$label" -ge 20 ] || fail "the drag widget shows $label label pixels at ${width}x$height"
    done
    ;;
mainmenu)
    # The front page's items, and Down moving the focus from the first to the second.
    start_game -nointro
    settled front 0 0 640 480
    press Down
    settled down 0 0 640 480
    stop_game
    # The items' dark buttons stand in their rectangles (200..440 wide, 32 high from 180 on);
    # the focused first one is lit blue with the focus bar left of it, none left of the others.
    [ "$(near front.tga 200 220 440 252 182431 16)" -gt 4000 ] || fail "no button where the second item lies"
    [ "$(near front.tga 0 180 190 380 182431 16)" = 0 ] || fail "buttons left of the column"
    focused=$("$probe" mean front.tga 220 186 420 206)
    [ $((16#${focused:4:2})) -gt $((16#${focused:0:2} + 60)) ] || fail "the focused button is not lit blue: $focused"
    # The focus bar spans its item and a little either side, and leaves the scene left of it alone.
    orange "$("$probe" mean front.tga 178 190 198 202)" || fail "no focus bar at the focused item's left end"
    orange "$("$probe" mean front.tga 441 190 449 202)" || fail "no focus bar at the focused item's right end"
    [ "$(near front.tga 0 180 170 212 000000 8)" = $((170 * 32)) ] || fail "the focus bar runs on left of its item"
    [ "$(near front.tga 0 220 190 380 000000 8)" = $((190 * 160)) ] || fail "a focus bar left of an unfocused item"
    # The focus (button, bar and text colour) leaves the first item for the second and nothing else changes.
    [ "$(diff_in front.tga down.tga 200 180 440 212 40)" -gt 20 ] || fail "the first item did not lose the focus"
    [ "$(diff_in front.tga down.tga 200 220 440 252 40)" -gt 20 ] || fail "the second item did not take the focus"
    [ "$(diff_in front.tga down.tga 200 260 440 380 40)" = 0 ] || fail "the items below changed"
    # With the menu map the front page stands over its scene: the sky, the lake's shore and
    # the angler left of the items, clear of the title, while the camera swings on.
    cp "$TOLVAR_CONTENT/Tolvar/Bsp/menu.bsp" "$work/Tolvar/Bsp/"
    shots=0
    start_game -nointro
    wait_for "map 'menu' loaded" || fail "the menu map did not load"
    shoot scene
    sleep 2
    shoot later
    # The options' Controls page over the scene, left of Back on its last row.
    for _ in 1 2 3 4; do press Down; done
    press Return 3
    press Up
    press Left
    press Return 3
    shoot keys
    stop_game
    [ "$(diff_in front.tga scene.tga 0 0 190 480 40)" -gt 40000 ] || fail "the page alone, no scene behind it"
    [ "$(near scene.tga 0 0 640 100 8cbef6 40)" -gt 30000 ] || fail "no sky above the page"
    # The angler stands lit against the sky left of the items, the sky between his head and
    # the title: his pixels are neither the sky's nor near black.
    [ "$(near scene.tga 150 60 280 110 8cbef6 40)" -gt 2000 ] || fail "no sky beside the angler"
    dark=$(near scene.tga 65 160 125 210 000000 40)
    lit=$((60 * 50 - $(near scene.tga 65 160 125 210 8cbef6 40) - dark))
    [ "$lit" -gt 1000 ] || fail "no lit angler left of the items: $lit pixels, $dark near black"
    [ $((dark * 10)) -lt "$lit" ] || fail "the angler is drawn dark: $dark of his pixels near black"
    [ "$(diff_in scene.tga later.tga 0 0 190 480 40)" -gt 100 ] || fail "the camera did not move"
    # The twenty actions' names stand on a dark panel, not on the bright shore and sky
    # behind the page, and read there.
    while read -r name; do
        behind=$("$probe" mean keys.tga $name)
        [ $((16#${behind:2:2})) -lt 80 ] || fail "the action's name at $name stands on the scene: $behind"
        [ "$(ink keys.tga $name)" -gt 20 ] || fail "no action's name at $name"
    done < <(control_names)
    # The scene's map brings its bottom, sun mask and water dirt along.
    grep -E "not found|couldn't load" debug.log && fail "the menu scene misses a file"
    ;;
tapmenu)
    # Keys pressed and let go at once, each press and its release read by one frame: at four
    # frames a second, Down taps the focus from the first item to the second and on to
    # Fishing, the third, and Return there starts the lake. There Escape opens the pause
    # page and Return on Resume closes it.
    cfg="$work/Tolvar/Cfg/console.cfg"
    echo "addvar sv_fps int; sv_fps = 4" >> "$cfg"
    start_game -nointro
    settled front 0 0 640 480
    tap Down 1
    shoot down
    tap Down 1
    shoot fishing
    tap Return 1
    wait_for "loading time : " 600 || fail "a tapped Return on Fishing did not start the lake"
    sleep 3
    tap Escape 2
    shoot paused
    tap Return 2
    shoot resumed
    stop_game
    [ "$(title paused)" -gt 100 ] || fail "no pause page on a tapped Escape"
    untitled resumed || fail "the pause page stayed after a tapped Return on Resume"
    # The frames' statistics count at most five a second.
    rates=$(grep -o -E '\] fn=[0-9]+, fps=[0-9]+;' debug.log | sed 's/.*fps=//; s/;//' | sort -n | uniq | tr '\n' ' ')
    [ -n "$rates" ] || fail "no frame statistics"
    for rate in $rates; do [ "$rate" -le 5 ] || fail "the frame rate was not held low: $rates"; done
    [ "$(diff_in front.tga down.tga 200 180 440 212 40)" -gt 20 ] || fail "a tapped Down left the focus on the first item"
    [ "$(diff_in front.tga down.tga 200 220 440 252 40)" -gt 20 ] || fail "a tapped Down did not focus the second item"
    whitened fishing.tga 200 260 440 292 || fail "a second tapped Down did not reach Fishing"
    ! whitened fishing.tga 200 220 440 252 || fail "the second item kept the focus"
    ;;
sound)
    # A run on a machine whose sound library finds no device, then one on a machine with
    # one (OpenAL Soft's wave writer as the card): the second plays as it starts, with no
    # command typed. The menus play their music and a sound a key, the lake its water.
    cfg="$work/Tolvar/Cfg/console.cfg"
    ALSOFT_DRIVERS=no-such-card start_game -nointro
    press Down
    stop_game
    grep -q "Could not initialize DS primary device" debug.log || fail "the first run found a device"
    grep -i "snd_useSound" "$cfg" | grep -q "= 1" || fail "the run without a device saved: $(grep -i snd_useSound "$cfg")"
    # The card writes at its own pace from its opening on, some time after the start and
    # before the window shows: wave second s is wall second s + d after the start, d at most
    # the start's length. The main page plays its music; Fishing starts the lake, where the
    # first seconds of the road's replay cast and reel.
    printf '[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n[wave]\nfile = %s\n' "$work/card.wav" > card.conf
    cp "$(dirname "$0")"/road/road.txt ../Tolvar/ || fail "no replay to copy"
    rm -f debug.log
    since() { echo $((($(date +%s%N) - started) / 1000000000)); }
    started=$(date +%s%N)
    ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/bin/card.conf" start_game -nointro
    shown=$(since)
    to_fishing_item
    sleep 10
    menu_from=$((shown + 1)) menu_to=$(($(since) - shown))
    press Return 1
    wait_for "loading time : " 600 || fail "Fishing did not start the lake"
    loaded=$(($(since) + 2))
    console_key
    typed "cl_replay road.txt"
    typed "snd_Report"
    answered
    console_key
    sleep 8
    stop_game
    grep -q "Could not initialize DS primary device" debug.log && fail "the wave writer did not open"
    for refused in "Could not create secondary buffer" "Cannot execute function" "Cannot load sound"; do
        ! grep -F "$refused" debug.log || fail "the log holds \"$refused\""
    done
    # Fishing faded the music out before the lake loaded: the lake's report holds no track.
    sed -n '/Begin Sound Engine Report/,/End Sound Engine Report/p' debug.log | grep -E "source +[0-9]+: (menu_music|action)" &&
        fail "a music track plays on in the lake"
    grep -q -E "[0-9]+: streaming( Precache)?: sound.ambience.wav" debug.log ||
        fail "snd_Report lists no streaming sound of the lake: $(grep -F -A30 "Begin DS Report" debug.log | head -40)"
    [ -s "$work/card.wav" ] || fail "the card wrote nothing"
    # Each whole second of the wave's 16-bit stereo at 44,100 Hz, in dBFS: the seconds
    # surely on the main page, and the lake's from two seconds after its load.
    data=$(grep -a -b -o data "$work/card.wav" | head -n 1 | cut -d: -f1)
    [ -n "$data" ] || fail "no data chunk in the card's wave"
    od -An -v -td2 -j $((data + 8)) "$work/card.wav" | tr -s ' ' '\n' | awk 'NF {
            s += $1 * $1; if (++n == 88200) { printf "%d %.1f\n", second++, 10 * log(s / n / 1073741824 + 1e-12) / log(10); s = n = 0 } }' > seconds.txt
    [ "$(wc -l < seconds.txt)" -gt "$loaded" ] || fail "the wave is $(wc -l < seconds.txt) s long, the lake loaded at $loaded s"
    awk -v from="$menu_from" -v to="$menu_to" -v lake="$loaded" '($1 >= from && $1 < to) || $1 >= lake' seconds.txt > heard.txt
    quiet=$(awk '$2 <= -60' heard.txt)
    [ -z "$quiet" ] || fail "seconds of the mix at or below -60 dBFS (second, dBFS): $quiet"
    [ "$(wc -l < heard.txt)" -ge 10 ] || fail "only $(wc -l < heard.txt) seconds measured"
    ;;
mix)
    # The mix a player hears at default settings, through OpenAL Soft's wave writer as
    # the card. The main page first, over a blank background (no surroundings): the
    # menu track, the first of the playlist, plays to its end before the playlist moves
    # on, and a stream the playlist stops tells so on standard output.
    card() { printf '[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n[wave]\nfile = %s\n' "$work/$1" > card.conf; }
    levels() { python3 "$(dirname "$0")/wave_levels.py" "$work/$1" "${@:2}" || fail "the card's $1 does not read"; }
    since() { echo $((($(date +%s%N) - started) / 1000000)); }
    card menu.wav
    started=$(date +%s%N)
    ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/bin/card.conf" start_game -nointro
    for _ in $(seq 400); do
        grep -q -F "got the finish event" stdout.txt && break
        sleep 0.1
    done
    moved=$(since)
    stop_game
    grep -q "Could not initialize DS primary device" debug.log && fail "the wave writer did not open"
    # The card opens within the start: the track sounds from its first second on, at a
    # level of its own, for its 24 s.
    levels menu.wav 1 > menu.txt
    first=$(awk '$2 > -45 { print int($1); exit }' menu.txt)
    [ -n "$first" ] || fail "no music on the main page: $(tr '\n' ' ' < menu.txt)"
    [ "$moved" -ge $(((first + 23) * 1000)) ] || fail "the playlist moved on $moved ms after the start, the track sounding from second $first"
    quiet=$(awk -v from="$first" -v to=$((first + 23)) '$1 >= from && $1 < to && $2 <= -45' menu.txt)
    [ -z "$quiet" ] || fail "the menu track falls quiet (second, dBFS): $quiet"
    # On the lake, at the angler's fishing place with the boat's engine off: seconds of
    # the surroundings alone, then the cast, the reel turned a second in every three as
    # on the first fish's road with a bass brought behind the lure, its bite, and the
    # fight once the hook is set, reeled in steadily. The second of each stands 6 dB and
    # more above the surroundings: the loudest second begun in the two seconds either side
    # of the log's line (a sound starts a frame or so after it), in steps of a tenth. The
    # guide calls the bite out in a line longer than a second.
    cp "$(dirname "$0")"/road/land.txt ../Tolvar/ || fail "no replay to copy"
    printf '%s\n' "0 toggle_pos down" "3 toggle_pos up" > ../Tolvar/place.txt
    # The road's cast, its ticks from the gesture's first.
    awk 'NR >= 3 && NR <= 8 { $1 -= 100; print }' "$(dirname "$0")"/road/road.txt > ../Tolvar/cast.txt
    for tick in $(seq 0 300 30000); do printf '%s\n' "$tick reel down" "$((tick + 100)) reel up"; done > ../Tolvar/work.txt
    rm -f debug.log
    card lake.wav
    started=$(date +%s%N)
    ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/bin/card.conf" start_game -nointro -spmap sl
    # The card's clock starts as the device opens: the seconds are counted from the log's
    # line of it, however long a loaded machine takes to get there.
    wait_for "OpenAL device '" 600 || fail "the sound device did not open"
    started=$(date +%s%N)
    wait_for "loading time : " 600 || fail "the lake did not load"
    console_line "cl_replay place.txt"
    wait_for "[AI      ] OnFishing" 300 || fail "the angler did not take his fishing place"
    sleep 2
    idle_from=$(($(since) / 1000 + 1))
    sleep 8
    idle_to=$(($(since) / 1000 - 1))
    # The cast as in the road's window case: ten ticks a second at a tenth of the game's
    # pace give each tick the server's hundredth, whatever the frame rate above ten; the
    # console reads its keys a tick, so the tick rate comes last. The sounds keep their
    # own clock.
    console_key
    typed "frameTime 0.1"
    typed "cl_replay cast.txt"
    answered
    typed "sv_fps 10"
    console_key
    wait_for "[AI      ] OnCast" 600 || fail "the angler did not cast"
    cast=$(($(since) / 1000))
    wait_for "[AI      ] OnEndCast" 600 || fail "the cast did not end"
    console_key
    typed "sv_fps 100"
    typed "frameTime 1"
    typed "BringFish lbass"
    answered
    console_key
    # The replay turns the reel from its first tick.
    console_line "cl_replay work.txt"
    wait_for "cl_replay: 'work.txt': " 300 || fail "the reel's replay did not start"
    reel=$(($(since) / 1000))
    # A bass that turns away is brought back to the lure every half minute.
    for _ in $(seq 10); do
        wait_for "[AI      ] OnBite lbass" 300 && break
        kill -0 $game 2>/dev/null || fail "the game ended before a bass bit"
        console_line "BringFish lbass"
    done
    grep -q -F "[AI      ] OnBite lbass" debug.log || fail "no bass bit"
    bite=$(($(since) / 1000))
    wait_for "[AI      ] OnHook" 1800 || fail "the hook did not set"
    console_line "cl_replay land.txt"
    fight=$(($(since) / 1000 + 3))
    sleep 8
    stop_game
    levels lake.wav 1 0.1 > lake.txt
    idle=$(awk -v from="$idle_from" -v to="$idle_to" '$1 >= from && $1 < to { s += $2; n++ } END { if (n) printf "%.1f", s / n }' lake.txt)
    [ -n "$idle" ] || fail "no idle seconds on the lake: $(tr '\n' ' ' < lake.txt)"
    loudest() { awk -v from=$(($1 - 2)) -v to=$(($1 + 2)) 'BEGIN { m = -200 } $1 >= from && $1 <= to && $2 > m { m = $2 } END { print m }' lake.txt; }
    for event in cast reel bite fight; do
        level=$(loudest "${!event}")
        echo "the $event at second ${!event} of the card: $level dBFS, the surroundings $idle"
        awk -v l="$level" -v i="$idle" 'BEGIN { exit !(l >= i + 6) }' ||
            fail "the $event stands at $level dBFS over the surroundings' $idle (seconds: $(awk '$1 == int($1)' lake.txt | tr '\n' ' '))"
    done
    ;;
career)
    # The main page's second item opens the career page: its button, the region list, the
    # chosen region's sub-regions beside it and the weather selector. Down the region list
    # to the river shows its two stretches; Return on the lower one starts it.
    traced=1
    start_game -nointro
    press Down
    # The page and its items animate in over half a second of game time, slower on a loaded machine.
    press Return 3
    settled career 0 150 640 420
    press Down
    settled list 0 150 640 420
    press Down
    settled river 0 150 640 420
    press Down
    # The focused selector's text breathes without end: the page above it settles.
    settled weather 0 150 640 355
    press Up
    press Right
    press Down
    settled lower 0 150 640 355
    press Return
    wait_for "map 'sr2' loaded succesfully" 600 || fail "choosing the Lower River did not start sr2"
    stop_game
    # Opened, the focused button shows its text in the focus colour and its bar spans it.
    [ "$(ink career.tga 220 150 420 180)" -gt 10 ] || fail "the focused button shows no text"
    orange "$("$probe" mean career.tga 198 160 218 170)" || fail "the focused button has no bar at its left end"
    [ "$(near career.tga 0 150 190 180 000000 8)" = $((190 * 30)) ] || fail "the focused button's bar runs on across the page"
    # The regions' rows in the left list, the lake's one sub-region in the right, the current
    # weather in the selector's frame, its neighbours beside it.
    [ "$(ink career.tga 40 190 300 234)" -gt 50 ] || fail "no region row text in the list"
    [ "$(ink career.tga 40 240 300 284)" -gt 50 ] || fail "no second region row in the list"
    [ "$(ink career.tga 340 225 600 271)" -gt 50 ] || fail "the lake's one sub-region is not beside the regions"
    [ "$(ink career.tga 240 360 406 420)" -gt 5 ] || fail "no weather name in the selector's frame"
    [ "$(ink career.tga 35 360 240 420)" -gt 3 ] || fail "no weather name left of the frame"
    [ "$(ink career.tga 406 360 611 420)" -gt 3 ] || fail "no weather name right of the frame"
    # Down takes the highlight to the region row, along the list to the river, whose two
    # stretches then fill the sub-region list, and on to the selector.
    ! whitened list.tga 220 150 420 180 || fail "the button kept the focus colour"
    whitened list.tga 40 190 300 234 || fail "the first region row is not highlighted"
    whitened river.tga 40 240 300 284 || fail "the river's row is not highlighted"
    [ "$(ink river.tga 340 190 600 234)" -gt 50 ] && [ "$(ink river.tga 340 244 600 288)" -gt 50 ] ||
        fail "the river does not show its two sub-regions"
    ! whitened weather.tga 40 240 300 284 || fail "the river's row kept the highlight"
    # Plain, the text is at most cccccc; focused it is white, and at every size of its
    # breathing its whitest pixels pass the plain colour.
    whitened weather.tga 240 360 406 420 || fail "the selector's weather is not highlighted"
    whitened lower.tga 340 240 600 284 || fail "the Lower River's row is not highlighted"
    # The loading screen scrolls the stretch's own text.
    grep -q -F "scripts/Load_des/Loading_sr2.txt" opened.txt || fail "the loading screen did not read Loading_sr2.txt"
    ;;
options)
    # The options page from the main page's fifth item: the resolution and the volume as the links give them.
    start_game -nointro
    for _ in 1 2 3 4; do press Down; done
    # The page and its items animate in over half a second of game time, slower on a loaded machine.
    press Return 3
    settled options 0 150 640 420
    # Left steps the focused volume down; Down takes the focus to the resolution, whose Right
    # steps to a size the display lists and whose Return changes the window to it.
    press Left
    settled quieter 0 150 640 420
    # Down through the surroundings' volume, whose Left steps its class, the music's, the
    # effects' and the arcade cast to the resolution.
    press Down
    press Left
    press Down
    press Down
    press Down
    press Down
    # The focused selector's text breathes without end: the page above it settles.
    settled resolution 0 150 640 355
    press Right
    window_size() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
    [ "$(window_size)" = 640x480 ] || fail "the window is $(window_size) before the change"
    press Return 2
    changed=$(window_size)
    stop_game
    # The window's resolution in the selector's middle frame, its name left of it.
    [ "$(ink options.tga 260 360 386 420)" -gt 20 ] || fail "no resolution text in the selector's frame"
    [ "$(ink options.tga 140 376 230 404)" -gt 3 ] || fail "no name beside the resolution"
    # The volume's and under it the surroundings', the music's and the effects' rows: a
    # name, and its value between the arrows beside it.
    for top in 150 178 206 234; do
        [ "$(ink options.tga 145 $top 287 $((top + 24)))" -gt 3 ] || fail "no name in the sound row at $top"
        [ "$(ink options.tga 330 $top 460 $((top + 24)))" -gt 3 ] || fail "no value in the sound row at $top"
    done
    # The focus shows: the volume's text white while it has it, the lone resolution plain
    # (at most cccccc, 51 from white) until the focus comes to it.
    ! whitened options.tga 260 360 386 420 || fail "the resolution looks focused with the focus on the volume"
    [ "$(diff_in options.tga quieter.tga 330 150 460 174 40)" -gt 8 ] || fail "Left did not change the volume's text"
    grep -q -F "Sound class -1" debug.log || fail "the volume's step did not run"
    grep -q -F "Sound class 3" debug.log || fail "the surroundings' step did not run"
    [ "$(ink resolution.tga 330 150 460 174)" -gt 8 ] || fail "the volume's text went with the focus"
    ! whitened resolution.tga 330 150 460 174 || fail "the volume kept the focus colour"
    whitened resolution.tga 260 360 386 420 || fail "the resolution does not show the focus"
    [ "$changed" != 640x480 ] || fail "Return on the resolution left the window at 640x480"
    ;;
namepage)
    # The main page's first item opens the new-career page with the name box focused:
    # a typed name shows with its caret, Return takes it and Save writes the career.
    start_game -nointro
    press Return 1.0
    shoot opened
    # The box opens with the current player's name: cleared first. The box takes one key a
    # frame, so that a slow frame swallows some of the backspaces: pressed until it is clear.
    for _ in 1 2 3 4; do
        for _ in 1 2 3 4 5 6 7 8 9 10 11; do tap BackSpace 0.2; done
        shoot cleared
        [ "$(near cleared.tga 200 150 440 169 ffffff 100)" = 0 ] && break
    done
    # A capital with shift held, and no Return: leaving the box keeps the name for Save.
    tap shift+n
    tap i
    tap a
    shoot typed
    # The surname after a space; a Down shorter than a frame leaves the box for Save.
    for key in space shift+b r o o k; do tap $key; done
    tap Down
    press Return 1.5
    shoot saved
    # Back to the main page, whose focus is still on the first item, then the options'
    # Controls page, left of Back on the last row: its first key item takes the next key pressed.
    press Up
    press Up
    press Return 1.0
    for _ in 1 2 3 4; do press Down; done
    press Return 1.0
    press Up
    press Left
    press Return 1.0
    shoot controls
    press Return
    tap j
    shoot rebound
    stop_game
    # Cleared, the box shows at most the caret, on the line below the glyphs' bodies; typed,
    # three glyphs and the caret, in from the box's left edge. (The glyphs are thin: N, i, a
    # and the caret end before x = 226.)
    [ "$(near cleared.tga 200 150 440 169 ffffff 100)" = 0 ] || fail "the name box kept text after the backspaces"
    [ "$(ink typed.tga 200 150 226 182)" -gt 20 ] || fail "no typed glyphs in the name box"
    [ "$(near typed.tga 200 150 207 182 ffffff 100)" = 0 ] || fail "the name box prints against its left edge"
    [ "$(near typed.tga 226 150 440 182 ffffff 100)" = 0 ] || fail "more than three glyphs and the caret in the name box"
    [ "$(diff_in cleared.tga typed.tga 0 190 640 480 40)" = 0 ] || fail "typing changed the page below the box"
    # The character table's OK and DELETE column stands on the table's panel: right of the
    # buttons and below them the panel's dark blue, not the black page.
    for strip in "505 300 517 362" "404 366 516 388"; do
        behind=$("$probe" mean opened.tga $strip)
        [ $((16#${behind:4:2})) -gt 24 ] || fail "the table's button column leaves its panel at $strip: $behind"
    done
    [ -f ../Saves/QX_0 ] || fail "Save wrote no ../Saves/QX_0: $(ls ../Saves 2>&1)"
    # The save tells how it ended beside its button, in a box empty until then.
    [ "$(ink typed.tga 451 190 629 222)" = 0 ] || fail "a word beside Save before the save"
    [ "$(ink saved.tga 451 190 629 222)" -gt 50 ] || fail "no word beside Save after the save"
    grep -a -q -F "Nia Brook" ../Saves/QX_0 || fail "the saved career does not hold the typed name: $(grep -a -o -E "Nia[ A-Za-z]*|Angler" ../Saves/QX_0 | head -n 1)"
    # Every action's name reads at the menus' text size: a glyph of 7 pixels lights some
    # 20 of them, one at 0.4 of that size four.
    while read -r name; do
        [ "$(ink controls.tga $name)" -gt 20 ] || fail "the action's name at $name is missing or too small to read"
    done < <(control_names)
    # The wheel's key box of the first action shows another name after the rebinding,
    # nothing else changes; the key file written at the exit holds the new key (j, 36).
    [ "$(diff_in controls.tga rebound.tga 148 166 226 186 40)" -gt 2 ] || fail "the key box did not change"
    [ "$(diff_in controls.tga rebound.tga 0 188 640 480 40)" = 0 ] || fail "the rebinding changed other rows"
    [ "$(diff_in controls.tga rebound.tga 230 140 640 188 40)" = 0 ] || fail "the rebinding changed the row's other box"
    grep -q -P '^forward\t36\t-1\r?$' ../Tolvar/Cfg/keys.cfg || fail "keys.cfg does not hold the new key: $(head -n 1 ../Tolvar/Cfg/keys.cfg 2>&1)"
    ;;
lake)
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    shoot lake
    # Two frames 0.7 s apart, read off the display: the game names its own shots by the second.
    # A frame of a loaded machine can outlast the gap: the second is read again then.
    import -window "$window" waves1.tga || fail "the window could not be read"
    for _ in 1 2 3 4; do
        sleep 0.7
        import -window "$window" waves2.tga || fail "the window could not be read"
        [ "$(diff_in waves1.tga waves2.tga 0 168 160 302 24)" -gt $((160 * 134 / 20)) ] && break
    done
    console_line "rWaterReflect 0"
    shoot unreflected
    console_line "rWaterReflect 1"
    to_fishing_place
    shoot angler
    stop_game
    # The statistics line's device counts a frame; once loaded nothing is handed to another
    # thread, so the queue is not flushed (the second that spans the load left out).
    stats=$(sed -n '/loading time : /,$p' debug.log | grep -F " draws=" | tail -n +2)
    [ -n "$stats" ] || fail "no statistics line with draws= after the load"
    grep -q -E " draws=[1-9][0-9]* states=[1-9][0-9]* flushes=[0-9]+$" <<<"$stats" || fail "no device counts: $stats"
    flushes=$(grep -o "flushes=[0-9]*" <<<"$stats" | cut -d= -f2 | sort -n | tail -n 1)
    [ "$flushes" -le 2 ] || fail "$flushes flushes a frame after the load"
    # Sky above the horizon, the lake's water below it, and the boat in front of the camera.
    sky=$("$probe" mean lake.tga 0 0 640 40)
    [ $((16#${sky:4:2})) -gt $((16#${sky:0:2})) ] || fail "the sky is not blue: $sky"
    # The open water left of the boat: blue-green, moving, and mirroring what stands above it.
    water=$("$probe" mean lake.tga 0 168 160 302)
    red=$((16#${water:0:2})) green=$((16#${water:2:2})) blue=$((16#${water:4:2}))
    [ $blue -ge $((red + 20)) ] && [ $green -gt $red ] || fail "the water left of the boat is not blue-green: $water"
    moved=$(diff_in waves1.tga waves2.tga 0 168 160 302 24)
    [ "$moved" -gt $((160 * 134 / 20)) ] || fail "the water did not move: $moved pixels changed in 0.7 s"
    # Somewhere down that column the reflection changes the water more than twice as much as its waves do.
    mirrored=
    for top in $(seq 58 8 472); do
        a=$("$probe" mean waves1.tga 0 $top 160 $((top + 8)))
        b=$("$probe" mean waves2.tga 0 $top 160 $((top + 8)))
        c=$("$probe" mean unreflected.tga 0 $top 160 $((top + 8)))
        waves=0 reflection=0
        for i in 0 2 4; do
            d=$((16#${a:i:2} - 16#${b:i:2})); d=${d#-}; [ $d -gt $waves ] && waves=$d
            d=$((16#${a:i:2} - 16#${c:i:2})); d=${d#-}; [ $d -gt $reflection ] && reflection=$d
        done
        [ $reflection -ge 12 ] && [ $reflection -gt $((2 * waves)) ] && { mirrored=$top; break; }
    done
    [ -n "$mirrored" ] || fail "switching the reflection off changes no band of the water more than its waves do"
    [ "$(near lake.tga 210 160 420 320 "$water" 12)" -lt 16000 ] || fail "no boat in front of the camera"
    [ "$(diff_in lake.tga angler.tga 0 0 640 480 24)" -gt 100000 ] || fail "the view did not move to the angler's camera"
    [ "$(near angler.tga 290 300 420 460 "$water" 12)" -lt 10400 ] || fail "no angler in front of the fishing camera"
    ;;
noon)
    # Under the lake's noon sun and in the menu scene the models are lit: a shot, then one
    # with the models hidden; the pixels that differ are the models, whose mean luminance
    # is neither dark nor washed out and few of which are near black. The tree's debug
    # checker is pure magenta: no shot of the lake, the scene or the open console shows it,
    # and the game opens it nowhere here. Game time all but stops, so that nothing else moves.
    checker="$work/Tolvar/textures/checker.tga"
    { head -c 18 "$checker"; perl -e 'print "\xff\x00\xff\xff" x 4096'; } > magenta.tga && mv magenta.tga "$checker"
    cp "$TOLVAR_CONTENT/Tolvar/Bsp/menu.bsp" "$work/Tolvar/Bsp/"
    traced=1
    # Shoots the place as it stands, the open console, and the place without its models.
    hide_models() {
        console_key
        typed "frameTime 0.001"
        answered
        console_key
        shoot "$1"
        console_key
        typed "rDrawModel 0"
        answered
        shoot "$1.console"
        console_key
        shoot "$1.bare"
    }
    # The lit pixels of the shot's models: count, mean luminance and near-black count.
    models_lit() {
        set -- "$1" $("$probe" lit "$1.tga" "$1.bare.tga" 0 0 640 "${2:-480}" 24)
        [ $# = 4 ] || fail "no measure of the models in $1"
        [ "$2" -gt 500 ] || fail "$1: only $2 pixels of models"
        [ "$3" -ge 70 ] && [ "$3" -le 220 ] || fail "$1: the models' mean luminance is $3 over $2 pixels"
        [ $(($4 * 100)) -lt $(($2 * 3)) ] || fail "$1: $4 of the models' $2 pixels are near black"
    }
    start_game -nointro -developper -cheats -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    hide_models lake
    stop_game
    mv opened.txt opened.lake.txt
    rm -f debug.log
    shots=0
    start_game -nointro -developper -cheats
    wait_for "map 'menu' loaded" || fail "the menu map did not load"
    sleep 2
    hide_models menu
    stop_game
    models_lit lake
    # Above the page's panels, whose dark glass dims what stands behind them.
    models_lit menu 180
    for shot in lake lake.console menu menu.console; do
        [ "$(near $shot.tga 0 0 640 480 ff00ff 48)" = 0 ] || fail "magenta checker pixels in $shot"
    done
    for trace in opened.lake.txt opened.txt; do
        grep -q -F "textures/console.tga" $trace || fail "$trace does not show the console's panel opened: no trace of the textures"
        grep -i "checker" $trace && fail "the game opened the checker ($trace)"
    done
    ;;
ddsshaders)
    # The boat's mesh shader on a one-level DDS of its skin, the terrain's on a four-level
    # DXT5 chain of the grass, from the loose shader script.
    python3 "$(dirname "$0")/tga_to_dds.py" "$work/Tolvar/textures/models/boat.tga" "$work/Tolvar/textures/models/boat.dds" 1 &&
        python3 "$(dirname "$0")/tga_to_dds.py" "$work/Tolvar/textures/grass.tga" "$work/Tolvar/textures/grass.dds" 4 ||
        fail "the DDS files were not made"
    script="$work/Tolvar/scripts/base.script"
    sed -i -e 's|ModelSkin("textures/models/boat.tga")|ModelSkin("textures/models/boat.dds")|' \
        -e 's|Texture("textures/grass.tga")|Texture("textures/grass.dds")|' "$script"
    [ "$(grep -c -e boat.dds -e grass.dds "$script")" = 2 ] || fail "the shader script names no DDS files"
    rm -f "$work/Tolvar/shaders.mtp"
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    shoot ddslake
    stop_game
    grep -q -F "Loading shaders : 'SCRIPTS\BASE.SCRIPT'" debug.log || fail "the loose shader script was not read"
    grep -q -e "invalid format" -e "placeholder" debug.log && fail "a DDS file was refused"
    # The boat in front of the camera shows its skin's colours, not one.
    box=$("$probe" mean ddslake.tga 210 160 420 320)
    [ "$(near ddslake.tga 210 160 420 320 "$box" 8)" -lt 30000 ] || fail "the boat is one colour: $box"
    ;;
land)
    # From the boat the lake lies in its basin: no dark band runs across the left third of the
    # view, and there the sky's lower edge follows the uneven line of the hills.
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    shoot land
    stop_game
    third=$(($("$probe" size land.tga | cut -dx -f1) / 3))
    # The HUD's activity plate stands dark at the left edge once a fish stirs: the columns
    # right of it count.
    dark=$("$probe" darkruns land.tga 112 $third)
    [ $((dark * 10)) -lt $((third - 112)) ] || fail "$dark of $((third - 112)) columns hold a dark band"
    spread=$("$probe" skyedge land.tga 0 $third)
    [ "$spread" -ge 6 ] || fail "the sky's lower edge spans $spread rows, a straight line"
    ;;
water)
    # The free camera looks down at the water beside the boat, then flies under it and looks up;
    # the debug variables then leave the static models, the water among them, out of a last shot.
    start_game -nointro -developper -cheats -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    console_line "cam_free 1"
    xdotool mousemove_relative -- 0 150
    sleep 0.5
    shoot above
    console_line "rWaterRefract 0"
    shoot unrefracted
    console_line "rWaterRefract 1"
    # O held until the game tells the camera under the water (a short hold a slow frame can miss
    # entirely), and half a second on, so that the surface lies beyond the near plane.
    xdotool keydown o
    wait_for "the camera is under the water" 600
    under=$?
    sleep 0.5
    xdotool keyup o
    [ $under = 0 ] || fail "the camera did not fly under the water"
    xdotool mousemove_relative -- 0 -300
    sleep 0.5
    shoot below
    console_line "rDrawModelStatic 0"
    shoot bare
    stop_game
    grep -q "command 'cam_free' failed" debug.log && fail "cam_free was refused"
    [ "$(grep -o -e "the camera is [a-z]* the water" debug.log | tail -n 1)" = "the camera is under the water" ] ||
        fail "the camera came back above the water before the shots"
    # The refraction shows the lake bed through the water; without it the water's base colour hides it.
    [ "$(diff_in above.tga unrefracted.tga 0 0 640 400 24)" -gt 100000 ] ||
        fail "switching the refraction off left the water over the lake bed as it was"
    # From under the water the surface is seen from below: drawn, not the water's fog alone. The
    # surface may look even (the sky's clear part): the same view without the water tells the fog.
    [ "$(diff_in above.tga below.tga 0 0 640 400 24)" -gt 100000 ] || fail "the surface from below looks as from above"
    [ "$(diff_in below.tga bare.tga 0 0 640 240 24)" -gt $((640 * 240 / 2)) ] ||
        fail "no surface above the camera under the water: the view is as without the water, $("$probe" mean below.tga 0 0 640 240)"
    ;;
arrow)
    # The arcade cast's aim: at the fishing seat, the cast held and the hand moved back and
    # aside (straight ahead the angler's head hides the target), the arrow stands on the
    # water at the target. The same play without the option shows the water there. The
    # replay moves the hand while the console that started it is open (with the free camera
    # switched on the moves reach the hand, not the view), and takes the shot.
    printf '%s\n' "0 cast down" "10 Mouse y- down" "10 Mouse x+ down" "60 Mouse y- up" "60 Mouse x+ up" \
        "400 sysrq down" "402 sysrq up" "900000 cast up" > ../Tolvar/aim.txt
    # One play, the option's line first when given; the shot under the name.
    aim() {
        rm -f debug.log
        start_game -nointro -spmap sl
        wait_for "loading time : " 600 || fail "the lake did not load"
        sleep 3
        to_fishing_place
        console_key
        [ -n "$2" ] && typed "$2"
        typed "cam_free 1"
        answered
        typed "cl_replay aim.txt"
        answered
        console_key
        wait_for "Snap shoot" 1200 || fail "the replay took no shot"
        shots=0
        name_shot "$1"
        # The console ends the hold, with the hand at rest no throw: the target stays.
        console_key
        typed "cl_targetbox"
        answered
        stop_game
    }
    aim plain ""
    aim aimed "SetGuide 2"
    set -- $(grep -m 1 -F "cl_targetbox: " debug.log | cut -d: -f2)
    [ $# = 4 ] || fail "no box of the arrow: $(grep -m 1 -F "cl_targetbox" debug.log)"
    clip() { [ "$1" -lt 0 ] && echo 0 || { [ "$1" -gt "$2" ] && echo "$2" || echo "$1"; }; }
    x0=$(clip "$1" 640) y0=$(clip "$2" 480) x1=$(clip "$3" 640) y1=$(clip "$4" 480)
    [ $(((x1 - x0) * (y1 - y0))) -ge 4 ] || fail "the arrow's box $* lies outside the window"
    # The arrow is painted red and yellow, which neither the water nor the angler's hand is:
    # the waves and the sky in their mirror stand otherwise in each play, and the hand may
    # stand in the box in either.
    aimed=$("$probe" red aimed.tga "$x0" "$y0" "$x1" "$y1" 48)
    plain=$("$probe" red plain.tga "$x0" "$y0" "$x1" "$y1" 48)
    echo "the arrow's box: $aimed red pixels with the option, $plain without"
    [ "$aimed" -ge 4 ] && [ "$aimed" -gt $((2 * plain)) ] ||
        fail "no arrow at the target: $aimed red pixels in its box with the option, $plain without"
    ;;
freecam)
    lake_free_camera
    shoot still
    shoot still2
    # O held flies the free camera forward along its view.
    xdotool keydown o
    sleep 1.5
    xdotool keyup o
    sleep 0.5
    shoot flown
    stop_game
    grep -q "command 'cam_free' failed" debug.log && fail "cam_free was refused"
    held=$(diff_in still.tga still2.tga 0 0 640 480 24)
    moved=$(diff_in still.tga flown.tga 0 0 640 480 24)
    # The water's waves change pixels of a held view too: the flight changes many more.
    [ "$moved" -gt $((held + 40000)) ] || fail "the view did not move: $moved pixels changed, $held while held"
    ;;
dock)
    # From the boat the view turned round past the people aboard to the dock, held there by
    # the free camera: the walker resting on the dock's end stands in his projected box, where
    # the deck shows once he is back at the car park. His rest is short: the box's line is
    # typed beforehand and sent as he arrives, and the shot follows.
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    console_key
    typed "cam_angle 160"
    typed "cam_free 1"
    line="cl_entitybox walker"
    for ((i = 0; i < ${#line}; i++)); do
        xdotool type --delay 0 "${line:i:1}"
        sleep 0.02
    done
    wait_for "the walker reached dock" 1200 || fail "the walker did not reach the dock: $(grep -F 'the walker' debug.log)"
    tap Return 0
    wait_for "cl_entitybox: " 100 || fail "the console did not give the walker's box"
    console_key
    shoot ondock
    wait_for "the walker reached car park" 1200 || fail "the walker did not come back: $(grep -F 'the walker' debug.log)"
    shoot gone
    stop_game
    grep -q "command 'cam_free' failed" debug.log && fail "cam_free was refused"
    expect_in_order "the walker reached dock" "cl_entitybox: " "Snap shoot" "the walker leaves the dock"
    set -- $(grep -m 1 -F "cl_entitybox: " debug.log | cut -d: -f2)
    [ $# = 4 ] || fail "no box of the walker: $(grep -m 1 -F "cl_entitybox" debug.log)"
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le 640 ] && [ "$4" -le 480 ] && [ $((($3 - $1) * ($4 - $2))) -ge 12 ] ||
        fail "the walker's box $* does not lie in the window"
    changed=$(diff_in ondock.tga gone.tga "$@" 24)
    echo "the walker's box $*: $changed of $((($3 - $1) * ($4 - $2))) pixels differ from the deck"
    [ "$changed" -ge 8 ] && [ $((changed * 8)) -ge $((($3 - $1) * ($4 - $2))) ] || fail "the walker's box $* shows the deck: $changed pixels differ"
    ;;
wake)
    # Driving forward lays the boat's wake behind it: lighter than the water between the
    # chase camera and the boat.
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    shoot still
    xdotool keydown w
    # Long enough on a loaded machine, whose frames come slower, for the wake to spread.
    sleep 7
    shoot driving
    xdotool keyup w
    stop_game
    water=$("$probe" mean still.tga 0 140 200 300)
    before=$(lighter still.tga "$water")
    after=$(lighter driving.tga "$water")
    [ "$after" -gt $((before + 400)) ] || fail "no wake behind the boat: $before lighter pixels before, $after after"
    # The boat's wake models and their shaders are all there.
    grep -Ei "boat_trail.*not found|shader boat_trail" debug.log && fail "a wake model or its shader is missing"
    ;;
results)
    # A tournament on the lake: a bass in the livewell, then the end of the tournament,
    # whose place the world script reports (message 202); the session's results follow
    # the game back to the front end, where the places board opens, at 640 x 480 and
    # 1280 x 720.
    for size in "640 480" "1280 720"; do
        set -- $size
        window_size "$1" "$2"
        at=$1x$2
        start_game -nointro
        # The console stays open from the front end into the game and back.
        console_key
        typed "EnterGameType 2"
        answered
        typed "StartSPGame ''"
        wait_for "loading time : " 600 || fail "the tournament's lake did not load"
        sleep 3
        # 18 inches of bass weigh 4.28 lb: place 24 of 41 by the lake's rule.
        typed "AddLwFish lbass 1800"
        wait_for "OnLivewell lbass" 100 || fail "the bass did not reach the livewell"
        typed "TestTour"
        wait_for "EndTournament 24" 100 || fail "the world script did not end the tournament at place 24"
        wait_for "clear cache" 300 || fail "the game did not go back to the front end"
        console_key
        # The page and its items animate in over half a second of game time, much slower on a
        # loaded machine.
        sleep 3
        settled results$at $(scaled 80 150 560 400)
        press Down 2
        settled scrolled$at $(scaled 80 150 560 400)
        stop_game
        rm -f "$work/bin/debug.log"
        shots=0
        shot=results$at.tga
        # The header and the ten rows (places 19 to 28) have text in the name column.
        for k in 0 1 2 3 4 5 6 7 8 9 10; do
            top=$((160 + k * 250 / 11))
            [ "$(ink $shot $(scaled 201 "$top" 391 $((top + 12))))" -gt 10 ] || fail "$at: no text on line $k"
        done
        # Beside the player's row, the fifth's place, name and weight read back over their cells' blue.
        for cell in "116 273 186 285" "201 273 391 285" "410 273 550 285"; do
            set -- $(scaled $cell)
            [ "$(near $shot "$@" 14222d 40)" -gt $((($3 - $1) * ($4 - $2) / 2)) ] || fail "$at: no cell's blue at $cell"
            set -- $("$probe" text $shot "$@")
            [ "$4" -gt 10 ] || fail "$at: no text over the cell at $cell"
        done
        # The player's line, the sixth of the ten, in the focus band and the focus colour; the fifth not.
        orange "$("$probe" mean $shot $(scaled 205 299 385 307))" || fail "$at: the sixth line has no focus band"
        orange "$("$probe" mean $shot $(scaled 205 276 385 284))" && fail "$at: the fifth line has the focus band"
        # The player's weight, the bag the livewell held, in its column of the focus band.
        [ "$(ink $shot $(scaled 410 296 550 309))" -gt 10 ] || fail "$at: no weight on the player's line"
        # The player's line, white, comes whiter than the fifth's, whose full stems reach the plain cccccc.
        [ "$("$probe" peak $shot $(scaled 201 296 391 309))" -gt $(($("$probe" peak $shot $(scaled 201 273 391 285)) + 20)) ] ||
            fail "$at: the player's line is not in the focus colour"
        # The scroll column left of the table: its arrows lighter than its band.
        band=$("$probe" mean $shot $(scaled 80 190 106 360))
        for arrow in "155 185" "370 400"; do
            set -- $arrow
            [ "$(near $shot $(scaled 80 "$1" 106 "$2") "$band" 30)" -lt $((200 * width * height / 307200)) ] ||
                fail "$at: no arrow at $1..$2 of the scroll column"
        done
        [ "$(near $shot $(scaled 80 190 106 360) "$band" 30)" -gt $((3000 * width * height / 307200)) ] ||
            fail "$at: no band in the scroll column"
        # Down scrolls the board, which keeps the focus: its lines move, Back stays as it was.
        [ "$(diff_in $shot scrolled$at.tga $(scaled 201 160 391 390) 40)" -gt 200 ] || fail "$at: Down did not scroll the board"
        [ "$(diff_in $shot scrolled$at.tga $(scaled 200 420 440 452) 40)" = 0 ] || fail "$at: Down took the focus off the board"
    done
    ;;
tournament)
    # The main page's Tournaments, right of New career: the cup open, the second
    # tournament locked. Return starts the cup; a 30-inch bass in the livewell and a short
    # clock bring the warnings' countdown, then the timeout's end at place 1; back on the
    # front end the results, scrolled a row and left by Return to the award of the second tournament, and the
    # Tournaments page with the second row open and the won cup's trophy.
    printf '%s\n' "addvar r_width int; r_width = 640" "addvar r_height int; r_height = 480" >> "$work/Tolvar/Cfg/console.cfg"
    start_game -nointro
    press Right
    press Return 3
    settled tours 40 150 640 400
    # Down onto the locked row and back up to the cup, each pressed again should a slow
    # frame have missed it: Up past the cup would leave the list.
    for _ in 1 2 3; do
        press Down
        settled locked 40 150 640 400
        whitened locked.tga 80 152 310 182 || break
    done
    for _ in 1 2 3; do
        press Up
        shoot cup
        whitened cup.tga 80 152 310 182 && break
    done
    press Return
    wait_for "loading time : " 600 || fail "the cup's lake did not load"
    sleep 3
    shoot before
    console_key
    # The cup's hour at 120 times the pace: what is left of 30 s once the lake is loaded,
    # inside the warnings from the first.
    typed "timeMulti 120"
    typed "AddLwFish lbass 3000"
    wait_for "OnLivewell lbass" 100 || fail "the bass did not reach the livewell"
    console_key
    shoot clock
    wait_for "EndTournament 1" 600 || fail "the timeout did not end the cup at place 1"
    wait_for "clear cache" 300 || fail "the game did not go back to the front end"
    sleep 3
    settled results 80 150 560 400
    press Down
    press Return 3
    settled awards 60 150 460 390
    press Down
    press Return 2
    press Right
    press Return 3
    settled again 40 150 640 400
    # Up to the won cup, pressed again should a slow frame have missed it.
    for _ in 1 2 3; do
        press Up
        settled won 40 150 640 400
        whitened won.tga 80 152 310 182 && break
    done
    stop_game
    # The two rows: the cup's text plain or focused, the locked one in the disabled colour.
    whitened tours.tga 40 150 310 270 || fail "no focused cup row"
    # The second row's text: its whitest pixel the disabled olive while locked, white once open.
    [ "$(near tours.tga 80 196 310 226 74792f 60)" -gt 50 ] && ! whitened tours.tga 80 196 310 226 ||
        fail "no locked row in the disabled colour"
    # Focused, the locked row's light grey stands well above the plain grey of the cup's row.
    [ "$("$probe" peak locked.tga 80 196 310 226)" -gt $(($("$probe" peak locked.tga 80 152 310 182) + 24)) ] ||
        fail "the focused locked row is no brighter than the plain cup row"
    [ "$(ink tours.tga 330 150 620 270)" -gt 20 ] || fail "no name, limit or start beside the list"
    [ "$(diff_in before.tga clock.tga 500 150 600 200 40)" -gt 20 ] || fail "no countdown in the clock's box"
    for k in 0 1 2 3 4 5 6 7 8 9 10; do
        top=$((160 + k * 250 / 11))
        [ "$(ink results.tga 201 "$top" 391 $((top + 12)))" -gt 10 ] || fail "no text on line $k"
    done
    # The award of the opened tournament in its row below the list, where the main page has nothing.
    [ "$(near awards.tga 100 340 140 390 c83232 40)" -gt 1000 ] || fail "no award band below the list"
    # "New Tournament: " and the name, small and light on the band's red: their lightest pixel
    # stands far above the band's right of the text column.
    [ "$("$probe" peak awards.tga 150 355 300 375)" -gt $(($("$probe" peak awards.tga 330 355 420 375) + 60)) ] ||
        fail "no name of the opened tournament in its row"
    [ "$(ink again.tga 40 150 310 270)" -gt 20 ] || fail "no Tournaments page after the awards"
    whitened again.tga 80 196 310 226 || fail "a row is still locked after the won cup"
    # The won cup's gold trophy beside its picture; none before the win, nor for a cup not won.
    [ "$(near won.tga 485 275 585 375 d8a830 70)" -gt 1500 ] || fail "no trophy beside the won cup"
    for shot in cup again; do
        [ "$(near $shot.tga 485 275 585 375 000000 8)" = 10000 ] || fail "a trophy on $shot.tga, for a cup not won"
    done
    grep -q "Script class .* not found" debug.log && fail "a profile event found no class"
    ;;
pages)
    # At 640 x 480 and 1280 x 720: the livewell (F2) of an empty bag, then the tackle box (F1)
    # and the livewell over the lake with a bass kept; back at the front end, where the bass is the career's record, the
    # guide's records of the bass, of the sunfish below it, and the river's page.
    for size in "640 480" "1280 720"; do
        set -- $size
        window_size "$1" "$2"
        at=$1x$2
        start_game -nointro -spmap sl
        wait_for "loading time : " 600 || fail "the lake did not load"
        sleep 3
        press F2 2
        shoot emptywell$at
        press Escape 2
        console_line "AddLwFish lbass 1800"
        wait_for "OnLivewell lbass" 100 || fail "the bass did not reach the livewell"
        press F1 2
        shoot tackle$at
        press Escape 2
        press F2 2
        shoot livewell$at
        press Escape 2
        press Escape 2
        press Up
        press Return
        wait_for "clear cache" 300 || fail "the game did not go back to the front end"
        sleep 3
        press Down
        press Right
        press Return 3
        press Up
        press Up
        press Return 3
        shoot records$at
        press Down 3
        shoot norecord$at
        press Escape 3
        press Up
        press Return 3
        shoot river$at
        stop_game
        rm -f "$work/bin/debug.log"
        shots=0
        # Each tackle row: its name, the chosen item and its kind on the panel, arrows both sides.
        for top in 152 236 320; do
            panel_texts tackle$at.tga "tackle's panel" "40 $top 130 $((top + 40))" "170 $top 350 $((top + 40))" \
                "170 $((top + 40)) 350 $((top + 74))"
            for arrow in "130 $top 172 $((top + 40))" "348 $top 390 $((top + 40))"; do
                [ "$("$probe" peak tackle$at.tga $(scaled $arrow))" -gt 150 ] || fail "$at: no tackle arrow at $arrow"
            done
        done
        # An empty bag opens the page all the same: the panel says so, under it the fields' names.
        on_panel emptywell$at.tga 335 150 620 200 || fail "$at: no word of the empty livewell on its panel"
        for top in 204 232 260; do
            panel_texts emptywell$at.tga "empty livewell's panel" "335 $top 420 $((top + 26))"
        done
        # The bass: its name and weight, then each field's name and value, on the panel.
        on_panel livewell$at.tga 335 150 620 200 || fail "$at: no bass named on the livewell's panel"
        for top in 204 232 260; do
            panel_texts livewell$at.tga "livewell's panel" "335 $top 420 $((top + 26))" "420 $top 620 $((top + 26))"
        done
        # The records: the species rows, the bass's fields, and its photo: the sky over the
        # angler's head, his face in the frame and the catch in his left hand, on the right.
        on_panel records$at.tga 70 155 225 185 || fail "$at: no species in the records' list"
        for top in 250 296 342; do
            panel_texts records$at.tga "records' panel" "440 $top 620 $((top + 20))" "440 $((top + 20)) 620 $((top + 42))"
        done
        [ "$(near records$at.tga $(scaled 450 155 610 245) 14222d 24)" -lt $((width * height / 100)) ] ||
            fail "$at: no map of the record's water"
        set -- $(scaled 242 152 418 158)
        [ "$(near records$at.tga "$@" 84b2e7 40)" -gt $((($3 - $1) * ($4 - $2) * 4 / 5)) ] || fail "$at: the photo cuts the angler's head"
        [ "$(near records$at.tga $(scaled 300 160 360 230) e0aa89 40)" -gt 100 ] || fail "$at: no face in the photo"
        right=$(near records$at.tga $(scaled 335 160 420 260) 455638 30)
        [ "$right" -gt $(($(near records$at.tga $(scaled 240 160 325 260) 455638 30) + 20)) ] ||
            fail "$at: the catch is not in the hand on the photo's right"
        # Another species without a record: the line where the photo stands.
        on_panel norecord$at.tga 240 255 420 285 || fail "$at: no \"No records yet\" on the panel"
        on_panel river$at.tga 120 150 520 400 || fail "$at: no river text on its panel"
    done
    ;;
guide)
    # The main page's Guide, right of Career: the species with their text and turning
    # model, a pro tip's text, the tackle's picture, the lake's text and the records.
    printf '%s\n' "addvar r_width int; r_width = 640" "addvar r_height int; r_height = 480" >> "$work/Tolvar/Cfg/console.cfg"
    start_game -nointro
    press Down
    press Right
    press Return 3
    press Return 3
    shoot species
    press Up
    press Return 3
    press Down
    press Return 3
    shoot protip
    for page in tackle lake river records; do
        press Up
        press Return 3
        press Down
        press Return 3
        shoot $page
    done
    stop_game
    [ "$(ink species.tga 40 150 300 270)" -gt 20 ] || fail "no species rows"
    [ "$(near species.tga 330 185 620 300 000000 8)" -lt 30000 ] || fail "no model in its box"
    [ "$(ink species.tga 40 300 620 400)" -gt 20 ] || fail "no species text"
    [ "$(ink protip.tga 40 290 620 400)" -gt 20 ] || fail "no glyphs in the pro tip"
    # The species' name and the lake's text on the panels' dark blue, not the bare page.
    for strip in "species.tga 330 152 620 178" "lake.tga 120 150 520 250" "river.tga 120 150 520 250"; do
        behind=$("$probe" mean $strip)
        [ $((16#${behind:4:2})) -gt 24 ] || fail "no panel behind the text of $strip: $behind"
    done
    [ "$(near tackle.tga 330 150 470 250 808080 12)" -lt 1000 ] || fail "the tackle's picture is a plain grey"
    [ "$(ink tackle.tga 330 150 470 250)" -gt 200 ] || fail "no rod or lures in the tackle's picture"
    [ "$(ink records.tga 240 250 420 280)" -gt 20 ] || fail "no line on the records page of a new career"
    ;;
tutorial)
    # The lake's corner first, where no help pad stands. Then the main page's Tutorial,
    # below Guide: the first lesson as the bay is entered, with the pad's dark panel in
    # the top right corner; driving to the marker opens the next lesson, Return the
    # fishing place's, and F the cast's demonstration, the game paused between black
    # bars that are gone 9 s later.
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    shoot lake
    stop_game
    shots=0
    start_game -nointro
    press Right
    press Down
    press Down
    press Return
    wait_for "loading time : " 600 || fail "the tutorial's bay did not load"
    wait_for "TutorialLevel 0 1" 100 || fail "the first lesson did not start with the bay"
    sleep 3
    shoot pad
    xdotool keydown w
    wait_for "TutorialLevel 1 2" 300
    xdotool keyup w
    grep -q -F "TutorialLevel 1 2" debug.log || fail "driving to the marker did not end the first lesson"
    shoot arrived
    press Return
    wait_for "TutorialLevel 2 1" 50 || fail "Return did not open the fishing place's lesson"
    shoot place
    for _ in 1 2 3; do
        hold f 0.3
        wait_for "TutorialLevel 10 0" 50 && break
    done
    grep -q -F "TutorialLevel 10 0" debug.log || fail "the fishing place did not start the cast's demonstration"
    shoot demo
    sleep 9
    shoot after
    wait_for "TutorialLevel 3 1" 100 || fail "the cast's lesson did not follow the demonstration"
    shoot cast
    stop_game
    # Each lesson's words stand in its pad, on the panel: the key to drive, then the button to cast.
    for lesson in pad arrived place; do
        [ "$(ink $lesson.tga 460 155 570 195)" -gt 20 ] || fail "no words in the pad of the lesson in $lesson.tga"
    done
    [ "$(ink cast.tga 460 30 570 70)" -gt 20 ] || fail "no words in the pad of the cast's lesson"
    upper=$("$probe" mean cast.tga 462 72 568 100)
    [ $((16#${upper:0:2} + 16#${upper:2:2} + 16#${upper:4:2})) -lt 300 ] || fail "no panel behind the cast's words: $upper"
    # The pad's translucent panel under its text darkens the corner the lake shows bright.
    lake=$("$probe" mean lake.tga 465 155 565 200)
    pad=$("$probe" mean pad.tga 465 155 565 200)
    [ $((16#${pad:0:2} + 16#${pad:2:2} + 16#${pad:4:2} + 60)) -lt $((16#${lake:0:2} + 16#${lake:2:2} + 16#${lake:4:2})) ] ||
        fail "no dark panel in the pad's corner: $pad against the lake's $lake"
    # Black bars over the top and the bottom rows while the demonstration plays, none after.
    dark() { local m; m=$("$probe" mean "$@"); [ $((16#${m:0:2})) -lt 8 ] && [ $((16#${m:2:2})) -lt 8 ] && [ $((16#${m:4:2})) -lt 8 ]; }
    dark demo.tga 0 0 640 40 && dark demo.tga 0 430 640 480 || fail "no black bars in the demonstration"
    dark after.tga 0 0 640 40 || dark after.tga 0 430 640 480 && fail "the bars stayed after the demonstration"
    ;;
tutorialroad | tutorialroad720)
    # The tutorial played through in the window from the main page's Tutorial to its end,
    # as the dedicated road plays it: w to the marker, Return, F to the fishing place, Return
    # to skip the cast's demonstration, the cast by the buoy, the strike, Return past the
    # tension's demonstration, the fish reeled in and landed, Return out to the menu. Each
    # lesson's pad is shot and its words read on the panel; the demonstration's camera is
    # shot as it turns round the angler. At 640 x 480, and at the fresh tree's 1280 x 720.
    cp "$(dirname "$0")"/road/*.txt ../Tolvar/ || fail "no replays to copy"
    start_game -nointro
    press Right
    press Down
    press Down
    press Return
    wait_for "loading time : " 600 || fail "the tutorial's bay did not load"
    wait_for "TutorialLevel 0 1" 100 || fail "the first lesson did not start with the bay"
    sleep 3
    shoot drive
    xdotool keydown w
    wait_for "TutorialLevel 1 2" 600
    xdotool keyup w
    grep -q -F "TutorialLevel 1 2" debug.log || fail "driving to the marker did not end the first lesson"
    press Return
    wait_for "TutorialLevel 2 1" 50 || fail "Return did not open the fishing place's lesson"
    shoot place
    for _ in 1 2 3; do
        hold f 0.3
        wait_for "TutorialLevel 10 0" 50 && break
    done
    grep -q -F "TutorialLevel 10 0" debug.log || fail "the fishing place did not start the cast's demonstration"
    shoot demo
    shoot turned
    # Return skips the demonstration: the cast's lesson follows at once, not 8 s on.
    press Return
    wait_for "TutorialLevel 3 1" 30 || fail "Return did not skip the cast's demonstration"
    sleep 2
    shoot cast
    # The cast at the dedicated road's pace: ten ticks a second at a tenth of the game's
    # pace give each tick the server's hundredth; the game's own pace again once it lands.
    console_key
    typed "frameTime 0.1"
    typed "cl_replay tutcast.txt"
    answered
    typed "sv_fps 10"
    sleep 1
    console_key
    wait_for "TutorialLevel 4 1" 1200 || fail "the cast did not open the strike's lesson"
    console_key
    typed "sv_fps 100"
    typed "frameTime 1"
    answered
    console_key
    sleep 2
    shoot strike
    # Cast again at the same pace until a bass takes the lure by the buoy.
    started=$SECONDS
    ends=$(($(grep -c "cl_replay: '[a-z]*.txt' played to its end" debug.log) + 1))
    until grep -q -F "TutorialLevel 11 0" debug.log; do
        kill -0 $game 2>/dev/null || fail "the game ended before a fish was hooked"
        [ $((SECONDS - started)) -le 600 ] || fail "no fish was hooked by the buoy within ten minutes"
        if [ "$(grep -c "cl_replay: '[a-z]*.txt' played to its end" debug.log)" -ge "$ends" ]; then
            console_key
            typed "cl_replay again.txt"
            answered
            console_key
            ends=$((ends + 1))
        fi
        sleep 1
    done
    press Return
    logged 2 "TutorialLevel 4 1" || fail "Return did not skip the tension's demonstration to the landing's lesson"
    console_key
    typed "cl_replay land.txt"
    answered
    console_key
    sleep 2
    shoot land
    wait_for "TutorialLevel 5 2" 6000 || fail "the fish was not landed"
    sleep 2
    shoot done
    press Return
    logged 2 "menumap: map 'menu'" || fail "Return did not leave the finished tutorial"
    stop_game
    expect_in_order "TutorialLevel 0 1" "TutorialLevel 1 2" "TutorialLevel 2 1" "TutorialLevel 10 0" \
        "TutorialLevel 3 1" "TutorialLevel 4 1" "TutorialLevel 11 0" "TutorialLevel 5 2"
    grep -v "symbol 'mark[0-9]*' not found" debug.log | grep -qi "script error" && fail "a script failed: $(grep -m 3 -i 'script error' debug.log)"
    grep -q "invalid number of parameters" debug.log && fail "a lesson's console line was cut: $(grep -m 1 'invalid number of parameters' debug.log)"
    # Each lesson's words on the pad's panel: the key or the button, in its slot.
    for shot in "drive 460 155 570 195" "place 460 155 570 195" "cast 460 30 570 70" "strike 460 30 570 70" \
                "land 460 30 570 70" "done 460 155 570 195"; do
        set -- $shot
        [ "$(ink $1.tga $(scaled $2 $3 $4 $5))" -gt 20 ] || fail "no words in the pad of $1.tga at $2 $3 $4 $5"
    done
    # The tall panel is whole: its sides between the corners are its dark glass, not the scene.
    for side in "418 80 452 150" "578 80 612 150"; do
        m=$("$probe" mean cast.tga $(scaled $side))
        [ $((16#${m:0:2} + 16#${m:2:2} + 16#${m:4:2})) -lt 240 ] || fail "the pad's panel shows the scene through its side $side: $m"
    done
    # The turning camera sees the angler from above the guide: the demonstration's two shots
    # differ where he stands, and neither is filled by a near body.
    [ "$(diff_in demo.tga turned.tga $(scaled 0 60 640 240) 40)" -gt 2000 ] || fail "the demonstration's camera did not turn"
    ;;
sky)
    # The lake's sky follows the game clock: with the console's clock speed at 8000 game
    # seconds a second the day runs on between two shots. No shader of the sky goes missing.
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    shoot morning
    console_key
    typed "timeMulti 8000"
    answered
    console_key
    shoot later
    shoot latest
    stop_game
    grep -q "command 'timeMulti' failed" debug.log && fail "timeMulti was refused"
    grep -Ei "couldn't load shader.*(sky_|fx_sun|fx_lens)|shader '(sky_|fx_sun|fx_lens)" debug.log && fail "a sky shader is missing"
    # The top rows: below them the hills rise into the view.
    morning=$("$probe" mean morning.tga 0 0 640 16)
    later=$("$probe" mean later.tga 0 0 640 16)
    latest=$("$probe" mean latest.tga 0 0 640 16)
    [ $((16#${morning:4:2})) -gt $((16#${morning:0:2})) ] || fail "the morning sky is not blue: $morning"
    # A colour channel of the sky's band that moved by more than 24 between two shots.
    moved() {
        for c in 0 2 4; do
            d=$((16#${1:$c:2} - 16#${2:$c:2}))
            [ ${d#-} -gt 24 ] && return 0
        done
        return 1
    }
    moved "$morning" "$later" || moved "$morning" "$latest" || fail "the sky kept its colour as the day ran on: $morning, $later, $latest"
    moved "$later" "$latest" || fail "the sky stood still while the clock ran: $later, then $latest"
    ;;
flare)
    # The free camera turned up toward the morning sun (along +x, 45 degrees up, from the game's
    # start), then half a turn away from it: the sun's disc shows as a white spot in the first
    # shot's sky and nowhere in the second's.
    lake_free_camera
    # The pointer to the window's middle while the console holds the camera still.
    console_key
    xdotool mousemove --window "$window" 320 240
    sleep 0.3
    console_key
    sleep 0.5
    xdotool mousemove_relative -- 67 -45
    sleep 2
    shoot sun
    xdotool mousemove_relative -- -133 0
    sleep 2
    shoot away
    stop_game
    # The sky's white pixels, the compass left out: the clouds stay short of white.
    sky=$("$probe" mean sun.tga 0 0 500 360)
    [ $((16#${sky:4:2})) -gt $((16#${sky:0:2})) ] || fail "the view toward the sun is not the blue sky: $sky"
    sun=$(near sun.tga 0 0 500 360 ffffff 8)
    away=$(near away.tga 0 0 500 360 ffffff 8)
    [ "$sun" -ge 30 ] || fail "no white sun in the view toward it: $sun white pixels"
    [ "$away" -lt 10 ] || fail "$away white pixels in the sky away from the sun"
    ;;
clouds)
    # Looking up from the boat with the free camera: the sky shows its clouds over its colour,
    # neither one even colour (a haze or cloud layer covering it) nor grey.
    lake_free_camera
    for _ in 1 2 3 4 5 6; do
        xdotool mousemove_relative -- 0 -30
        sleep 0.2
    done
    sleep 0.5
    shoot clouds
    stop_game
    sky=$("$probe" mean clouds.tga 0 0 640 160)
    [ $((16#${sky:4:2})) -gt $((16#${sky:0:2} + 40)) ] || fail "the sky above is not blue: $sky"
    even=$(near clouds.tga 0 0 640 160 "$sky" 6)
    [ "$even" -lt 80000 ] || fail "$even of the sky's 102400 pixels are one colour: no clouds"
    ;;
rain)
    # The lake's view from the boat, dry, then with its time controller starting the rain as
    # it spawns (a copy of the lake's ambience script, compiled by the game from its source).
    # Falling streaks cross the grey water beside the boat.
    rain_shots() {
        start_game -nointro -spmap sl
        wait_for "loading time : " 600 || fail "the lake did not load"
        [ "$1" = dry ] || wait_for "the rain gathers" 100 || fail "the time controller did not start the rain"
        # The sky gathers over "timeMulti" / 30 hours of game time, two minutes whatever the
        # pace: a faster clock ends the ramp at once, then the clock's pace goes back.
        console_key
        typed "timeMulti 900"
        answered
        sleep 3
        typed "timeMulti 5"
        answered
        console_key
        sleep 2
        shoot "$1"
        shoot "$1"2
        stop_game
        shots=0
    }
    rain_shots dry
    ambience=$work/Tolvar/scripts/levels/sl/AmbienceSl.scr
    # On its first tick: the controller's own spawn sets the weather dry after the script's.
    perl -0pi -e 's/(SetLensFlare\("cLensFlarePC"\);)(\n    \})/$1\n        m_nRain = 0;$2\n    int m_nRain;\n    void Update(float t)\n    {\n        if (m_nRain == 0)\n        {\n            m_nRain = 1;\n            StartRain();\n            DebugMessage("the rain gathers");\n        }\n    }/' "$ambience"
    grep -q "StartRain();" "$ambience" || fail "no StartRain call put into the lake's time controller"
    recompile scripts/levels/sl/world.xsc
    rm -f debug.log
    rain_shots wet
    # Left of the boat the dry view is grey water and sky; the falling streaks are white.
    streaks() { echo $(($(near "$1.tga" 0 80 150 480 F0F0F0 40) + $(near "$1"2.tga 0 80 150 480 F0F0F0 40))); }
    dry=$(streaks dry)
    wet=$(streaks wet)
    [ "$dry" -lt 100 ] || fail "white pixels left of the boat before the rain: $dry"
    [ "$wet" -gt 300 ] || fail "no rain streaks: $wet white pixels left of the boat in the rain, $dry before"
    ;;
road)
    # The first fish's road in the window, on the replay of the dedicated case: the angler
    # casts, the lure comes back on the reel, a bass attacks it and bites. The lure camera
    # under water turns to the attacking fish, so at the bite the bass is close in front of
    # it. The case's copy of the bass's machine, as the bass takes the lure, asks for the
    # fish's box ("cl_fishbox", logged in the frame of the next shot) and starts a second
    # replay, which presses Print Screen and reels on for the strike. Hooked, the bass is reeled in at the game's pace, landed
    # and held up in the angler's hands, where the angler's machine asks for its box and
    # the shot of the landing is taken.
    # The dedicated case's replays, in tests/main/road.
    cp "$(dirname "$0")"/road/*.txt ../Tolvar/ || fail "no replays to copy"
    {
        printf '%s\n' "0 sysrq down" "2 sysrq up"
        for tick in $(seq 10 300 11710); do printf '%s\n' "$tick reel down" "$((tick + 100)) reel up"; done
    } > ../Tolvar/snap.txt
    # Names the shot a replay's Print Screen took: the pixels follow the header once the
    # frame is read back.
    keep_shot() {
        local made
        sleep 1
        shots=$(grep -c -F "Snap shoot" debug.log)
        made=$(ls [0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].tga 2>/dev/null | head -n 1)
        [ -n "$made" ] || fail "the replay's Print Screen left no screenshot for $1"
        [ "$(stat -c %s "$made")" -ge $((18 + width * height * 4)) ] || fail "the screenshot $made is cut short"
        mv "$made" "$1"
    }
    fish=$work/Tolvar/scripts/models/Fish.scr
    perl -0pi -e 's/(\n(\s*)if \(BiteLure\(\)\)\n(\s*)ShouldSetHook\(\);)/$1\n$2ConsoleExec("cl_fishbox");\n$2ConsoleExec("cl_replay snap.txt");/' "$fish"
    grep -q 'ConsoleExec("cl_replay snap.txt");' "$fish" || fail "no replay put into the bass's bite"
    # Landed, the bass is held in the angler's hands for its hold: halfway through, the
    # angler's machine asks for its box and the shot of the landing is taken.
    printf '%s\n' "0 sysrq down" "2 sysrq up" > ../Tolvar/landed.txt
    angler=$work/Tolvar/scripts/models/Angler.scr
    perl -0pi -e 's/(\nclass cAnglerTorso extends cExtHumanTorso\n\{\n)/$1    int m_nShot;\n/; s/(\n(\s*)HoldInHand\(true\);\n)/$1${2}m_nShot = 0;\n/; s/(\n(\s*)HoldFish\(\);\n)/$1${2}if (m_nShot == 0)\n${2}\{\n${2}    if (GetAnimStatus() >= 0.5)\n${2}    \{\n${2}        m_nShot = 1;\n${2}        ConsoleExec("cl_fishbox");\n${2}        ConsoleExec("cl_replay landed.txt");\n${2}    }\n${2}}\n/' "$angler"
    grep -q 'ConsoleExec("cl_replay landed.txt");' "$angler" || fail "no replay put into the angler's hold"
    # The guide's advice after a cast is left out: its box, a translucent black, turns near
    # black over dark water and would stand in the bass's box at the bite.
    world=$work/Tolvar/scripts/levels/sl/WorldSl.scr
    perl -0pi -e 's/(\n(\s*)void AdviseCast\(\)\n\s*\{\n)/$1$2    return;\n/' "$world"
    grep -q -F -x "        return;" "$world" || fail "no way round the guide's advice"
    recompile scripts/models/GameScr.xsc scripts/models/FishScr.xsc scripts/levels/sl/world.xsc
    rm -f debug.log
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    # A tick here is a drawn frame, where the dedicated server's is a hundredth of a second:
    # the replay's cast would be slow and short at a few frames a second, far at many. Ten
    # ticks a second at a tenth of the game's pace give each tick the server's hundredth
    # whatever the frame rate above ten. The bass bite at the game's own bite settings.
    # The console reads its keys a tick: the tick rate comes last.
    console_key
    typed "frameTime 0.1"
    typed "cl_replay road.txt"
    answered
    typed "sv_fps 10"
    sleep 1
    console_key
    # The bass take their time, ten times as long at this pace: up to ten minutes.
    wait_for "[AI      ] OnBite lbass" 6000 || fail "no bass bit"
    # A bass that spits the lure lets another bite, and shoot again.
    wait_for "[AI      ] OnHook" 6000 || fail "the hook did not set"
    keep_shot bite.tga
    # The fight at the game's pace: a hundred ticks a second, each the server's hundredth
    # while the frames keep up. The tick rate first, as the console reads its keys a tick.
    console_key
    typed "sv_fps 100"
    typed "frameTime 1"
    # The lines before have run once the console answers: a loaded machine that drops a key
    # of the replay's line has it typed again.
    answered
    for _ in 1 2 3; do
        typed "cl_replay land.txt"
        wait_for "cl_replay: 'land.txt': " 300 && break
    done
    grep -q -F "cl_replay: 'land.txt': " debug.log || fail "the console did not start the fight's replay"
    console_key
    # A fight lasts half a minute, minutes on a loaded machine.
    wait_for "[AI      ] OnCatch lbass" 6000 || fail "the bass was not landed"
    for _ in $(seq 600); do
        [ "$(grep -c -F "Snap shoot" debug.log)" -gt "$shots" ] && break
        sleep 0.1
    done
    keep_shot landed.tga
    stop_game
    grep -v "symbol 'mark[0-9]*' not found" debug.log | grep -qi "script error\|symbol '.*' not found" && fail "a script failed: $(grep -m 3 -i 'script error' debug.log)"
    grep -q "Could not create scripted body state machine" debug.log && fail "a body-state machine was not created"
    expect_in_order "cl_replay: 'road.txt': 84 lines to tick 11800" "[AI      ] OnFishing" "[AI      ] OnEndCast" \
        "[MOD_AI  ] --------------->Appeal before attack: " "[MOD_AI  ] --------->Appeal before bite: " \
        "[AI      ] OnBite lbass" "cl_replay: 'snap.txt': " "[APP     ] Snap shoot" "[AI      ] OnHook" \
        "cl_replay: 'land.txt': 2 lines to tick 24000" "[AI      ] OnCatch lbass" "cl_replay: 'landed.txt': "
    [ "$("$probe" size bite.tga)" = "640x480" ] || fail "the shot is $("$probe" size bite.tga), not the window's 640x480"
    # The fish's box, as the game projects it in the view of the bite: clipped to the window.
    set -- $(grep -m 1 -F "cl_fishbox: " debug.log | cut -d: -f2)
    [ $# = 4 ] || fail "no box of the fish on the lure: $(grep -m 1 -F "cl_fishbox" debug.log)"
    clip() { [ "$1" -lt 0 ] && echo 0 || { [ "$1" -gt "$2" ] && echo "$2" || echo "$1"; }; }
    x0=$(clip "$1" 640) y0=$(clip "$2" 480) x1=$(clip "$3" 640) y1=$(clip "$4" 480)
    area=$(((x1 - x0) * (y1 - y0)))
    [ "$area" -ge 1000 ] || fail "the fish's box $* lies outside the window"
    # Under the water the bass is drawn lit over the green of the water, and its body fills
    # part of its box: pixels there are neither the water's nor near black. The rest of the
    # view is mostly water: weeds, other bass drawn to the lure, a mark of the HUD and the
    # deep water darkening towards the floor are what differs there. The water's colour is
    # the one around the box: a bass close to the camera fills most of the view, whose mean
    # is then its own.
    all=$(near bite.tga 0 0 640 480 000000 24)
    dark=$(near bite.tga "$x0" "$y0" "$x1" "$y1" 000000 24)
    outside=$((640 * 480 - area)) beside=$((all - dark))
    water=$("$probe" beside bite.tga "$x0" "$y0" "$x1" "$y1")
    [ $((beside * 2)) -le "$outside" ] || fail "the view beside the fish is dark: $beside of $outside pixels, the water $water"
    lit=$((area - $(near bite.tga "$x0" "$y0" "$x1" "$y1" "$water" 24) - dark))
    [ "$lit" -ge 3000 ] || fail "no fish in its box $x0 $y0 $x1 $y1: $lit lit pixels, the water $water"
    # Dark water can be as olive as the bass's flanks, a shade or two apart: near black is
    # weighed against the whole of the fish that stands off the even water, its dark stripe
    # among it, so a bass drawn black still fails.
    shape=$((area - $(near bite.tga "$x0" "$y0" "$x1" "$y1" "$water" 8) - dark))
    [ $((dark * 4)) -lt "$shape" ] || fail "the fish is drawn dark: $dark near black pixels in its box, $shape off the water $water"
    # Landed, the bass is held up in the angler's right hand, and the catch camera looks
    # across it from off that side, a little down, with the light grey water beyond the
    # boat behind it. Lit, the fish covers much of the left half of its box in other colours
    # than the water's, where without it the water shows, crossed by the arm (about a fifth
    # of that half); the angler's head and body stand in the right half. Right of the box,
    # at its height, is the open water.
    [ "$("$probe" size landed.tga)" = "640x480" ] || fail "the shot is $("$probe" size landed.tga), not the window's 640x480"
    set -- $(awk "/cl_replay: 'land.txt'/ { fight = 1 } fight && /cl_fishbox: / { print; exit }" debug.log | cut -d: -f2)
    [ $# = 4 ] || fail "no box of the landed fish: $(grep -F "cl_fishbox" debug.log | tail -n 1)"
    x0=$(clip "$1" 640) y0=$(clip "$2" 480) x1=$(clip "$3" 640) y1=$(clip "$4" 480)
    area=$(((x1 - x0) * (y1 - y0)))
    [ "$area" -ge 1000 ] || fail "the landed fish's box $* lies outside the window"
    water=$("$probe" mean landed.tga "$x1" "$y0" 640 "$y1")
    # Open water beyond the angler's body, a box's width right of the box.
    far=$((x1 + x1 - x0 > 640 ? 640 : x1 + x1 - x0))
    beside=$(near landed.tga "$far" "$y0" $((far + x1 - x0 > 640 ? 640 : far + x1 - x0)) "$y1" 000000 40)
    [ $((beside * 20)) -lt "$area" ] || fail "dark right of the landed fish's box: $beside pixels, the water $water"
    middle=$(((x0 + x1) / 2))
    dark=$(near landed.tga "$x0" "$y0" "$middle" "$y1" 000000 40)
    half=$(((middle - x0) * (y1 - y0)))
    lit=$((half - $(near landed.tga "$x0" "$y0" "$middle" "$y1" "$water" 24) - dark))
    [ $((lit * 100)) -ge $((half * 28)) ] || fail "no fish in its landed box $x0 $y0 $x1 $y1: $lit lit pixels of $half in its left half, the water $water"
    [ $((dark * 4)) -lt "$lit" ] || fail "the landed fish is drawn dark: $dark near black pixels in its left half, $lit lit"
    ;;
intro)
    # The one start without -nointro: the start-up movie plays in the window before the
    # main page. Grabs of the window while it plays (the game's own shots wait for its loop)
    # show the title over the lake, which the page that follows does not. On a 1024 x 768
    # screen, too small for the fresh tree's 1280 x 720, the movie fills the whole screen.
    # Grabs the window as grabN.tga, top first, from the start until the main loop.
    grab_movie() {
        rm -f grab*.ppm grab*.tga debug.log
        "$work/bin/tolvar" >stdout.txt 2>&1 &
        game=$!
        grabs=0
        window=
        while ! grep -q -F "Entering main loop" debug.log 2>/dev/null; do
            kill -0 $game 2>/dev/null || fail "the game ended before its main loop"
            [ $grabs -lt 200 ] || fail "the main loop did not start"
            [ -n "$window" ] || window=$(xdotool search --pid $game 2>/dev/null | head -n 1)
            if [ -n "$window" ]; then
                grabs=$((grabs + 1))
                import -window "$window" -depth 8 "ppm:grab$grabs.ppm" 2>/dev/null
            fi
            sleep 0.2
        done
        python3 -c "import re, sys
for name in sys.argv[1:]:
    data = open(name, 'rb').read()
    header = re.match(rb'P6\s+(\d+)\s+(\d+)\s+255\s', data)
    if not header:
        continue
    w, h = int(header.group(1)), int(header.group(2))
    rgb = data[header.end():header.end() + w * h * 3]
    bgr = bytearray(rgb)
    bgr[0::3], bgr[2::3] = rgb[2::3], rgb[0::3]
    header = bytes([0, 0, 2] + [0] * 9) + bytes([w & 255, w >> 8, h & 255, h >> 8, 24, 0x20])
    open(name[:-4] + '.tga', 'wb').write(header + bytes(bgr))" grab*.ppm
    }
    grab_movie
    xdotool windowfocus --sync "$window" || fail "the window took no focus"
    pointer_aside
    sleep 1
    settled front 0 0 640 480
    stop_game
    # How many grabs of the size show the title white in the band x0 y0 x1 y1 and pass the
    # check named last, which is given the grab.
    titled_grabs() {
        local size=$1 count=0 grab
        for grab in $(ls grab*.tga 2>/dev/null); do
            [ "$("$probe" size "$grab" 2>/dev/null)" = "$size" ] || continue
            [ "$(near "$grab" "$2" "$3" "$4" "$5" ffffff 30)" -gt 1500 ] && "$6" "$grab" && count=$((count + 1))
        done
        echo $count
    }
    # The title in its band, a third down, on a picture far from the page's.
    unlike_page() { [ "$(diff_in "$1" front.tga 0 0 640 480 40)" -gt 100000 ]; }
    titled=$(titled_grabs 640x480 60 110 580 180 unlike_page)
    [ "$titled" -ge 2 ] || fail "$titled of $grabs grabs show the movie's title"
    [ "$(near front.tga 60 110 580 180 ffffff 30)" -lt 1500 ] || fail "the main page shows the movie's title"
    # The main page: the buttons of Career and Fishing under the focused New career.
    [ "$(near front.tga 200 220 440 292 18202a 10)" -gt 4000 ] || fail "no main page after the movie"
    window_size 1280 720
    other_display 1024x768
    shots=0
    grab_movie
    stop_game
    # The title in its band, and the lake's water down to the window's foot, not black there.
    water_to_foot() { [ "$(near "$1" 0 730 1024 768 000000 12)" -lt 1000 ]; }
    filled=$(titled_grabs 1024x768 96 176 928 288 water_to_foot)
    [ "$filled" -ge 2 ] || fail "$filled of $grabs grabs on the 1024 x 768 screen show the movie over the whole window"
    ;;
introskip)
    # A start without -nointro: a key released while a start-up movie plays ends it, and so
    # does a click; the main page follows, the game runs on. A release waiting from before a
    # movie does not end it, so each is given again until the log tells a movie ended early.
    "$work/bin/tolvar" >stdout.txt 2>&1 &
    game=$!
    game_window || fail "$why"
    pointer_aside
    skipped() {
        local n
        n=$(grep -c -F "movie skipped : " debug.log 2>/dev/null)
        echo "${n:-0}"
    }
    # Gives the release by the command until one more movie is skipped than before it.
    skip_by() {
        local before
        before=$(skipped)
        for _ in $(seq 60); do
            grep -q -F "Entering main loop" debug.log 2>/dev/null && return 1
            kill -0 $game 2>/dev/null || return 1
            "$@"
            for _ in $(seq 10); do
                [ "$(skipped)" -gt "$before" ] && return 0
                sleep 0.1
            done
        done
        return 1
    }
    # Shift does nothing on the main page, nor does a click in its corner.
    skip_by xdotool key --delay 0 Shift_L || fail "no key ended a movie"
    skip_by xdotool click 1 || fail "no click ended a movie"
    wait_for "Entering main loop" || fail "the main loop did not start after the movies"
    sleep 1
    settled front 0 0 640 480
    stop_game
    # The main page: the buttons of Career and Fishing under the focused New career.
    [ "$(near front.tga 200 220 440 292 18202a 10)" -gt 4000 ] || fail "no main page after the movies"
    ;;
mainquit)
    # The main page's Quit, chosen with the keys, ends the program at once and well.
    start_game -nointro
    press Up 0.3
    hold Return 0.2
    ended_well 5 Quit
    ;;
leaks)
    # A window's start, the lake and an exit give back every block the program took: what
    # LeakSanitizer finds is the system's, never ours. SDL's session bus connection (libdbus,
    # kept until the process ends) and SDL's own few blocks are the system's.
    printf 'leak:libdbus-1.so\nleak:libSDL2-2.0.so\n' > "$work/lsan.supp"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"
    export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=1"
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    drawing
    console_key
    typed "Exit"
    for _ in $(seq 600); do
        kill -0 $game 2>/dev/null || break
        sleep 0.1
    done
    wait $game
    status=$?
    game=
    grep -q "ERROR: LeakSanitizer" stdout.txt && { sed -n '/LeakSanitizer/,$p' stdout.txt | head -60; fail "blocks not given back"; }
    [ $status = 0 ] || fail "exit code $status after Exit"
    grep -q "Suppressions used" stdout.txt || echo "no block of the system's libraries was left either"
    ;;
damagedwave)
    # Only the window reads the sounds: splash.wav with a header field no reader plays is
    # refused with a line naming it, the lake plays on, and the game ends in order.
    python3 -c "import struct; p = '$work/Tolvar/sound/splash.wav'; d = bytearray(open(p, 'rb').read())
struct.pack_into('<H', d, d.index(b'fmt ') + 10, 0xFFFF); open(p, 'wb').write(d)"
    cp "$TOLVAR_CONTENT/Tolvar/Bsp/menu.bsp" "$work/Tolvar/Bsp/"
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    grep -q -F "Wave sound\splash.wav refused: its 65535 channels are neither 1 nor 2" debug.log ||
        fail "the damaged splash.wav is not named"
    grep -q "Sanitizer" stdout.txt && fail "a sanitizer report"
    stop_game
    ;;
unfocusedterm)
    # Two games on one display: the one that lost the focus to the other waits for
    # messages and ends within 2 s of SIGTERM.
    mkdir -p "$work/other/bin" "$work/other/run"
    ln -s "$work/Tolvar" "$work/other/Tolvar"
    cp "$tolvar" "$work/other/bin/tolvar"
    start_game -nointro
    first=$game
    (cd "$work/other/bin" && XDG_RUNTIME_DIR="$work/other/run" TOLVAR_REGISTRY="$work/other/registry" \
        ./tolvar -nointro >stdout.txt 2>&1) &
    other=$!
    for _ in $(seq 300); do
        grep -q -F "Entering main loop" "$work/other/bin/debug.log" 2>/dev/null && break
        sleep 0.1
    done
    grep -q -F "Entering main loop" "$work/other/bin/debug.log" 2>/dev/null || { kill -KILL $other; fail "the second game did not start"; }
    for _ in $(seq 100); do
        second=$(xdotool search --pid $other 2>/dev/null | head -n 1)
        [ -n "$second" ] && break
        sleep 0.1
    done
    [ -n "$second" ] && xdotool windowfocus --sync "$second"
    wait_for "Application loses focus" 100 || { kill -KILL $other; fail "the first game kept the focus"; }
    sleep 1
    kill -TERM $first
    for _ in $(seq 20); do
        kill -0 $first 2>/dev/null || break
        sleep 0.1
    done
    ended=1
    kill -0 $first 2>/dev/null && ended=0
    kill -TERM $other
    wait $other
    [ $ended = 1 ] || fail "the unfocused game runs on 2 s after SIGTERM"
    wait $first
    status=$?
    game=
    [ $status = 0 ] || fail "exit code $status after SIGTERM"
    ;;
pause)
    # On the lake Escape pauses the game under its menu and Return on Resume goes back to
    # the water; the menu's Quit brings the main page back, whose Fishing, its third item,
    # starts the lake again.
    cp "$TOLVAR_CONTENT/Tolvar/Bsp/menu.bsp" "$work/Tolvar/Bsp/"
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    press Escape 1.5
    settled paused 0 0 640 480
    press Return 1.5
    shoot resumed
    # The game runs on: F takes the angler to his fishing place.
    to_fishing_place "the game did not run on after Resume"
    press Escape 1.5
    # The drawn cursor follows the pointer onto Resume; a click there resumes.
    xdotool mousemove --window "$window" 330 215
    sleep 1
    shoot pointed
    # Held over a frame, as the menus read the held buttons once a frame.
    xdotool mousedown 1 sleep 0.3 mouseup 1
    sleep 1.5
    shoot clicked
    pointer_aside
    press Escape 1.5
    press Down
    press Down
    press Return 1
    wait_for "map 'menu' loaded succesfully" 600 || fail "the main menu's map did not load"
    sleep 2
    settled front 0 0 640 480
    to_fishing_item
    press Return 1
    logged 3 "loading time : " || fail "Fishing did not start the lake again"
    sleep 3
    shoot again
    stop_game
    # The pause page's yellow title over the lake, gone after Return and after the click.
    [ "$(title paused)" -gt 100 ] || fail "no pause page on Escape"
    untitled resumed || fail "the pause page stayed after Return on Resume"
    [ "$(title pointed)" -gt 100 ] || fail "no pause page on the second Escape"
    untitled clicked || fail "the pause page stayed after the click on Resume"
    # The white arrow of the menus' cursor at the pointer: in the corner, then on Resume.
    arrow() { near "$1.tga" "$2" "$3" $(($2 + 15)) $(($3 + 15)) ffffff 30; }
    # Resume's focused text is white under the pointer too: the arrow adds to it.
    [ "$(arrow paused 20 20)" -gt 20 ] || fail "the cursor is not at the pointer in the corner"
    [ "$(arrow pointed 330 215)" -gt $(($(arrow paused 330 215) + 20)) ] && [ "$(arrow pointed 20 20)" = 0 ] ||
        fail "the cursor did not follow the pointer onto Resume"
    # The main page: its title, and its lower items where the pause page has none.
    [ "$(title front)" -gt 100 ] || fail "no main page after Quit"
    [ "$(ink front.tga 200 370 440 430)" -gt 10 ] || fail "the page after Quit is not the main page"
    untitled again || fail "a page over the lake started again"
    ;;
lurebox)
    # After a cast the HUD's box at the lower right shows the lure on its line, seen close
    # on the box's fill: no empty box. The free camera keeps the view above the water (the
    # lure's camera under it takes the box away); the cast is the road's, ten ticks a second
    # at a tenth of the game's pace.
    printf '%s\n' "0 cast down" "0 Mouse y+ down" "20 Mouse y+ up" "72 Mouse y- down" "81 cast up" "90 Mouse y- up" \
        > ../Tolvar/lurecast.txt
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 3
    to_fishing_place
    console_key
    typed "cam_free 1"
    typed "frameTime 0.1"
    typed "cl_replay lurecast.txt"
    answered
    typed "sv_fps 10"
    sleep 1
    console_key
    wait_for "[AI      ] OnEndCast" 1200 || fail "the cast did not end"
    sleep 2
    shoot lurebox
    stop_game
    grep -q "command 'cam_free' failed" debug.log && fail "cam_free was refused"
    # The fill inside the box's frame, (521.5, 379)-(616, 444), read at its top left corner,
    # away from the lure drawn round (557, 411).
    fill=$("$probe" mean lurebox.tga 523 381 531 386)
    area=$(((616 - 522) * (444 - 379)))
    filled=$(near lurebox.tga 522 379 616 444 "$fill" 24)
    [ $((filled * 2)) -gt "$area" ] || fail "no lure box: $filled of $area pixels of its fill $fill"
    lure=$((area - $(near lurebox.tga 522 379 616 444 "$fill" 40)))
    [ "$lure" -ge 150 ] || fail "an empty lure box: $lure pixels off its fill $fill"
    ;;
heron|heron15|heron60)
    # The upper river's heron in the window held to 5 frames a second ("sv_fps 5": the game's
    # ticks, and so its frames, 200 ms apart; "heron15" and "heron60" at 15 and 60): each
    # tick runs as steps of 10 ms, and the heron flies the bends to its post and stands on
    # its top as on the dedicated server.
    rate=${case_name#heron}
    rate=${rate:-5}
    start_game -nointro -spmap sr1
    wait_for "loading time : " 600 || fail "the river did not load"
    console_line "sv_fps $rate"
    held=$(grep -c -F "symbol 'mark$answers' not found" debug.log)
    [ "$held" -ge 1 ] || fail "the console did not take sv_fps"
    wait_for "the heron landed on post" 1200 || fail "the heron did not land at $rate frames a second: $(grep -F -e 'the heron' debug.log | tail -n 5)"
    shoot landed
    stop_game
    # After the rate was held: the frames counted in each second, and the heron's landing.
    awk -v mark="symbol 'mark$answers' not found" -v rate="$rate" '
        index($0, mark) { held = 1; next }
        held && /\] fn=[0-9]+, fps=[0-9]+;/ { match($0, /fps=[0-9]+/); n++; if (substr($0, RSTART + 4, RLENGTH - 4) + 0 > rate) fast++ }
        held && /the heron landed on post/ { landed = 1 }
        END { exit !(landed && n >= 3 && !fast) }' debug.log ||
        fail "not landed at $rate frames a second: $(grep -F -e 'fps=' -e 'the heron' debug.log | tail -n 12)"
    grep -F "the heron stands" debug.log | sed -E 's/.*post by ([-0-9.]+).*/\1/' | awk '
        { n++; if ($1 > 0.15) bad = 1 } END { exit !(n >= 1 && !bad) }' ||
        fail "the heron did not stand on its post: $(grep -F -e 'the heron stands' -e 'the heron missed' debug.log)"
    ;;
riffles)
    # The upper river from the boat's start: the white water over its gravel bars.
    start_game -nointro -spmap sr1
    wait_for "loading time : " 600 || fail "the river did not load"
    sleep 3
    shoot river
    stop_game
    # Right of the boat the view is water from the far bank down. A bar's strip is a band of
    # rows far lighter than the still water between bars, and broken: white water with the
    # river showing through, not a white plank.
    grey() { local c; c=$("$probe" mean river.tga 480 "$1" 640 $(($1 + 10))); echo $(((16#${c:0:2} * 3 + 16#${c:2:2} * 6 + 16#${c:4:2}) / 10)); }
    bright=0 dark=255 at=0
    for y in $(seq 110 10 290); do
        g=$(grey $y)
        [ "$g" -gt "$bright" ] && bright=$g at=$y
        [ "$g" -lt "$dark" ] && dark=$g
    done
    [ $((bright - dark)) -gt 60 ] || fail "no white water over the riffles: the water right of the boat from $dark to $bright"
    white=$(near river.tga 480 $at 640 $((at + 10)) f0f4f8 40)
    [ "$white" -gt 160 ] && [ "$white" -lt 1440 ] ||
        fail "the riffle's band at row $at is not broken white water: $white of 1600 pixels white"
    ;;
bridge)
    # On the upper river the boat driven astern from its start ("past.txt") passes under
    # the footbridge: the listener, at the chase camera, leaves the banks' zone for the
    # bridge's, whose reverb closes in, and comes out to the banks again.
    cp "$(dirname "$0")"/road/past.txt ../Tolvar/ || fail "no replay to copy"
    start_game -nointro -spmap sr1
    wait_for "loading time : " 600 || fail "the river did not load"
    wait_for "Listener enters zone 0 (river_bank)" 300 || fail "the listener is not on the banks: $(grep -F 'Listener' debug.log)"
    console_line "cl_replay past.txt"
    wait_for "Listener enters zone 1 (under_bridge)" 1200 || fail "the camera did not come under the bridge: $(grep -F 'Listener' debug.log)"
    logged 2 "Listener enters zone 0 (river_bank)" || fail "the camera did not come out from under the bridge: $(grep -F 'Listener' debug.log)"
    # The bridge just passed, seen from the boat.
    shoot through
    stop_game
    # The zones the listener entered once the replay began: the bridge's, then the banks' again.
    # The chase camera, swinging after the boat, may cross the zone's edge more than once.
    entered=$(awk "/cl_replay: 'past.txt': /{ on = 1 } on && /Listener enters zone/ { printf \"%s \", \$6 }" debug.log)
    [[ "$entered" =~ ^(1\ 0\ )+$ ]] || fail "the zones entered through the drive: $entered"
    grep -q -F "Cannot load sound" debug.log && fail "a zone's sound did not load: $(grep -m 3 -F 'Cannot load sound' debug.log)"
    ;;
forcemenu)
    # From the lake the console's way back to the menus, its disconnect and the menu map as
    # a map each bring back the main page over the menu's scene.
    cp "$TOLVAR_CONTENT/Tolvar/Bsp/menu.bsp" "$work/Tolvar/Bsp/"
    start_game -nointro -spmap sl
    logged 1 "loading time : " || fail "the lake did not load"
    loaded=1 menus=0
    for line in "local ForceOpenMainMenu" "cl_disconnect" "spmap menu"; do
        shot=$(echo "$line" | tr -c 'a-zA-Z\n' _)
        console_key
        typed "$line"
        logged $((menus + 1)) "map 'menu' loaded succesfully" || fail "$line: the menu map did not load"
        menus=$((menus + 1))
        console_key
        sleep 2
        settled "$shot" 0 0 640 480
        [ "$(title "$shot")" -gt 100 ] || fail "$line: no page title"
        [ "$(ink "$shot.tga" 200 370 440 430)" -gt 10 ] || fail "$line: the page is not the main page"
        [ "$(near "$shot.tga" 0 0 640 100 8cbef6 40)" -gt 30000 ] || fail "$line: no menu scene's sky"
        # Fishing, the main page's third item, goes back to the lake.
        to_fishing_item
        press Return 1
        logged $((loaded + 1)) "loading time : " || fail "$line: Fishing did not start the lake"
        # The menu map's own load is one of them.
        loaded=$(grep -c -F "loading time : " debug.log)
        sleep 2
    done
    stop_game
    ;;
resolution)
    # A new window size over the menu's scene and on the lake, from the console and from
    # the options' selector: it applies at once (its grass, water, depth of field and
    # screen copy made again for it), the game runs on, its picture fills the new window,
    # and Exit ends it well, writing the key file.
    cp "$TOLVAR_CONTENT/Tolvar/Bsp/menu.bsp" "$work/Tolvar/Bsp/"
    geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
    # Waits until the window has the size WIDTHxHEIGHT.
    sized() {
        for _ in $(seq 300); do
            [ "$(geometry)" = "$1" ] && return 0
            kill -0 $game 2>/dev/null || return 1
            sleep 0.1
        done
        return 1
    }
    # The shot spans the window: the scene reaches each corner, where a picture of the old
    # size would leave the clear colour's black.
    filled() {
        local w=$((width / 8)) h=$((height / 8)) x y
        for corner in "0 0" "$((width - w)) 0" "0 $((height - h))" "$((width - w)) $((height - h))"; do
            read -r x y <<<"$corner"
            [ "$(near "$1.tga" $x $y $((x + w)) $((y + h)) 000000 12)" -lt $((w * h / 20)) ] ||
                fail "$1: black in the corner at $x $y"
            [ "$("$probe" colours "$1.tga" $x $y $((x + w)) $((y + h)))" -gt 10 ] || fail "$1: no scene in the corner at $x $y"
        done
    }
    # AppResolution WIDTH HEIGHT NAME [the window's size when it is not the one asked].
    resize() {
        local size=${4:-$1x$2}
        console_line "AppResolution $1 $2"
        sized "$size" || fail "$3: the window is $(geometry) after AppResolution $1 $2, not $size"
        width=${size%x*} height=${size#*x}
        sleep 2
        shoot "$3$1"
        filled "$3$1"
    }
    # Exit on the console ends the game with 0.
    exit_game() {
        console_key
        typed Exit
        ended_well 30 "Exit $1"
        [ "$(grep -c -F "Snap shoot" debug.log)" = "$shots" ] || fail "$1: $(grep -c -F "Snap shoot" debug.log) shots, not $shots"
        [ -s "$work/Tolvar/Cfg/keys.cfg" ] || fail "$1: no key file written at Exit"
        rm -f "$work/Tolvar/Cfg/keys.cfg"
    }
    start_game -nointro
    resize 640 480 menu
    # A size past the screen's takes the whole screen, as at the start.
    resize 4000 3000 menu 1920x1080
    resize 1280 720 menu
    # The options page, the main page's fifth item; its resolution selector under the four
    # volumes and the arcade cast. Right steps to another size the display offers, Return
    # changes the window.
    for _ in 1 2 3 4; do press Down; done
    press Return 3
    for _ in 1 2 3 4 5; do press Down; done
    press Right
    press Return 2
    for _ in $(seq 100); do
        [ "$(geometry)" != 1280x720 ] && break
        sleep 0.1
    done
    chosen=$(geometry)
    [ "$chosen" != 1280x720 ] || fail "Return on the resolution left the window at 1280x720"
    width=${chosen%x*} height=${chosen#*x}
    sleep 2
    shoot options
    filled options
    exit_game menu
    shots=0
    rm -f debug.log
    start_game -nointro -spmap sl
    wait_for "loading time : " 600 || fail "the lake did not load"
    sleep 2
    resize 640 480 lake
    resize 1280 720 lake
    exit_game lake
    ;;
arcade)
    # The options' arcade cast below the volumes: its name and its one row, which Right
    # turns over and turns back. Each shot is taken with the focus below on the resolution,
    # since a focused row's text breathes.
    start_game -nointro
    for _ in 1 2 3 4; do press Down; done
    press Return 3
    for _ in 1 2 3 4 5; do press Down; done
    settled before 0 150 640 355
    for step in toggled back; do
        press Up
        press Right
        press Down
        settled $step 0 150 640 355
    done
    stop_game
    [ "$(ink before.tga 145 290 287 314)" -gt 3 ] || fail "no name in the arcade row"
    [ "$(ink before.tga 330 290 460 314)" -gt 3 ] || fail "no value in the arcade row"
    [ "$(diff_in before.tga toggled.tga 330 290 460 314 40)" -gt 8 ] || fail "Right did not change the arcade value"
    [ "$(diff_in before.tga back.tga 330 290 460 314 40)" = 0 ] || fail "a second Right did not bring the value back"
    [ "$(diff_in before.tga toggled.tga 0 150 640 286 40)" = 0 ] || fail "the toggle changed the volumes"
    ;;
continue)
    # Back from the lake the main menu keeps the career in the autosave, and the next start
    # goes on from it; a damaged autosave is refused by its name and the title still comes. A
    # career saved into a slot is listed on the Saves page and the next start goes on from it.
    cp "$TOLVAR_CONTENT/Tolvar/Bsp/menu.bsp" "$work/Tolvar/Bsp/"
    start_game -nointro -spmap sl
    logged 1 "loading time : " || fail "the lake did not load"
    console_line "SetPlayerName Zed"
    console_key
    typed "local ForceOpenMainMenu"
    logged 1 "map 'menu' loaded succesfully" || fail "the menu map did not load"
    logged 1 "Autosave: the career is kept in '../Saves/Autosave.sav'" || fail "no autosave back from the lake"
    stop_game
    [ "$(cat ../Saves/Lastsave.sav)" = Autosave.sav ] || fail "Lastsave.sav names $(cat ../Saves/Lastsave.sav)"
    grep -a -q -F "Zed" ../Saves/Autosave.sav || fail "the autosave does not hold the angler's name"
    start_game -nointro
    logged 1 "Career loaded from '../Saves/Autosave.sav'" || fail "the title did not go on from the last save"
    stop_game
    printf 'garbage' > ../Saves/Autosave.sav
    start_game -nointro
    logged 1 "Career slot '../Saves/Autosave.sav' refused: no chunk of the career verifies" ||
        fail "the damaged autosave was not refused by its name"
    settled front 0 0 640 480
    stop_game
    [ "$(title front)" -gt 100 ] || fail "no main page after the damaged autosave"
    grep -q -F "Career loaded from" debug.log && fail "the damaged autosave was loaded"
    # A career saved into the first slot from the Saves page: the page's box lists it by its
    # name and time above the empty slots, and the next start goes on from it.
    rm -f debug.log
    shots=0
    start_game -nointro
    console_line "SetPlayerName Zed"
    for _ in 1 2 3; do press Down; done
    press Return 3
    settled unsaved 80 150 560 310
    press Return 3
    press Return 3
    press Return 3
    for _ in $(seq 50); do [ -s ../Saves/QX_0 ] && break; sleep 0.1; done
    [ -s ../Saves/QX_0 ] || fail "the first slot's Save wrote no QX_0"
    [ "$(cat ../Saves/Lastsave.sav)" = QX_0 ] || fail "Lastsave.sav names $(cat ../Saves/Lastsave.sav), not the slot saved"
    stop_game
    rm -f debug.log
    shots=0
    start_game -nointro
    logged 1 "Career loaded from '../Saves/QX_0'" || fail "the start did not go on from the career saved in the first slot"
    for _ in 1 2 3; do press Down; done
    press Return 3
    settled saves 80 150 560 310
    stop_game
    # The first row's text, the career's name and time, far longer than the " Empty" below it
    # and than its own " Empty" before the save; each over its row's blue.
    first=$(ink saves.tga 120 162 556 186)
    [ "$first" -gt $((2 * $(ink saves.tga 120 200 556 224))) ] || fail "the saved career is not listed in the box: $first text pixels"
    [ "$first" -gt $((2 * $(ink unsaved.tga 120 162 556 186))) ] || fail "the first row read as much before the save"
    for row in "120 200 556 224" "120 238 556 262"; do
        [ "$(near saves.tga $row 14222d 40)" -gt $((436 * 24 / 2)) ] || fail "no row's blue at $row of the box"
    done
    true
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
