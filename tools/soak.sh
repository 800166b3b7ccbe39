#!/usr/bin/env bash
# Plays the windowed game for a long while and tells whether its memory stayed flat.
#
#   tools/soak.sh [SECONDS] [DIR]   SECONDS of play counted from the map's load (3600),
#                                   everything written in DIR (a fresh temporary folder)
#   tools/soak.sh --judge DIR       the verdict on the soak.log and debug.log in DIR
#
# The game is build/release/tolvar unless TOLVAR names another; mkcontent lies beside it.
# On its own X server and Mesa's software rasteriser the angler plays the first fish's
# road over and over: cast, bite, landing, livewell, release, cast again. Every 10 s
# DIR/soak.log gets "<seconds> <RSS KiB> <frame ms>", the frame time the mean of those
# 10 s. Exit 0 when the resident size grew by at most 2 % after the fifth minute (after
# the middle of a run under ten minutes) and no line of debug.log reports a failure
# other than those tools/soak.declared gives a reason for; else 1.
set -u
here=$(cd "$(dirname "$0")" && pwd)
declared=$here/soak.declared
. "$here/../tests/main/xplay.sh"

usage() {
    echo "usage: $0 [SECONDS] [DIR] | $0 --judge DIR" >&2
    exit 2
}

# Whether the text reports a failure: the content check's words, and the line every
# exception a guard catches logs (a crash ends the game with it).
reports_failure() {
    local text=${1,,}
    local word
    for word in error warning fail "not found" skipped refused unknown "caught in function"; do
        [[ $text == *"$word"* ]] && return 0
    done
    return 1
}

# Whether tools/soak.declared lists the text (a line there is a pattern, * for any run of
# characters); each entry has its reason on the comment lines above it.
is_declared() {
    local pattern
    while IFS= read -r pattern; do
        [ -z "$pattern" ] || [ "${pattern:0:1}" = "#" ] && continue
        # shellcheck disable=SC2053
        [[ $1 == $pattern ]] && return 0
    done <"$declared"
    return 1
}

# The verdict on DIR's soak.log and debug.log: the summary line, then a line per reason
# it fails.
judge() {
    local dir=$1
    [ -s "$dir/soak.log" ] || { echo "soak: no soak.log in $dir"; return 1; }
    [ -f "$dir/debug.log" ] || { echo "soak: no debug.log in $dir"; return 1; }
    local summary
    summary=$(awk '
        NF != 3 || $1 !~ /^[0-9]+$/ || $2 !~ /^[0-9]+$/ { bad = NR; exit }
        { s[NR] = $1; rss[NR] = $2; frame[NR] = $3; n = NR }
        END {
            if (bad) { print "bad " bad; exit }
            if (n < 2) { print "short " n; exit }
            last = s[n]
            # The fifth minute, or the middle of a run under ten minutes.
            at = last >= 600 ? 300 : last / 2
            for (i = 1; i <= n && s[i] < at; ++i) ;
            if (i > n) i = n
            # The frame times sorted for their median.
            for (j = 1; j <= n; ++j) f[j] = frame[j] + 0
            for (j = 2; j <= n; ++j) for (k = j; k > 1 && f[k - 1] > f[k]; --k) { t = f[k]; f[k] = f[k - 1]; f[k - 1] = t }
            median = n % 2 ? f[(n + 1) / 2] : (f[n / 2] + f[n / 2 + 1]) / 2
            printf "ok %d %d %d %d %.1f %.1f\n", last, s[i], rss[i], rss[n], (rss[n] - rss[i]) * 100 / rss[i], median
        }' "$dir/soak.log")
    local status seconds at_seconds start_rss end_rss growth median
    read -r status seconds at_seconds start_rss end_rss growth median <<<"$summary"
    case $status in
    bad) echo "soak: line $seconds of soak.log is not \"<seconds> <RSS KiB> <frame ms>\""; return 1 ;;
    short) echo "soak: soak.log holds $seconds lines, too few to judge"; return 1 ;;
    esac
    # The text after a line's channel tag ("[AI      ] ") is judged; the words are looked
    # for first, so that only the lines holding one are read here.
    local failures=() line text
    while IFS= read -r line; do
        line=${line%$'\r'}
        text=$line
        [[ $text == \[*\]\ * ]] && text=${text#\[*\] }
        reports_failure "$text" && ! is_declared "$text" && failures+=("$line")
    done < <(grep -a -i -E 'error|warning|fail|not found|skipped|refused|unknown|caught in function' "$dir/debug.log")
    local roads when="at 5 min"
    roads=$(grep -c -F "OnReleaseLivewell lbass" "$dir/debug.log")
    [ "$seconds" -ge 600 ] || when="at $at_seconds s"
    # A growth below zero prints its own sign.
    local signed=$growth
    [ "${growth:0:1}" = "-" ] || signed="+$growth"
    echo "soak: $seconds s, $roads roads, RSS $start_rss KiB $when, $end_rss KiB at the end ($signed %), frame $median ms median, ${#failures[@]} failure lines"
    local verdict=0
    if awk -v g="$growth" 'BEGIN { exit !(g + 0 > 2) }'; then
        echo "soak: RSS grew $growth % after $at_seconds s, more than 2 %"
        verdict=1
    fi
    for line in "${failures[@]}"; do
        echo "soak: failure line: $line"
        verdict=1
    done
    return $verdict
}

if [ "${1:-}" = "--judge" ]; then
    [ $# = 2 ] && [ -d "$2" ] || usage
    judge "$2"
    exit
fi
[ $# -le 2 ] || usage
seconds=${1:-3600}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage
if [ -n "${2:-}" ]; then
    dir=$(mkdir -p "$2" && cd "$2" && pwd) || usage
else
    dir=$(mktemp -d /tmp/tolvar-soak-XXXXXX)
fi
tolvar=${TOLVAR:-$here/../build/release/tolvar}
mkcontent=$(dirname "$tolvar")/mkcontent
[ -x "$tolvar" ] && [ -x "$mkcontent" ] || { echo "soak: no $tolvar and mkcontent beside it (make build)"; exit 1; }
echo "soak: $seconds s in $dir"

fail() {
    echo "soak: $*"
    exit 1
}

"$mkcontent" --out "$dir/content" all >"$dir/mkcontent.txt" 2>&1 || fail "mkcontent all: $(tail -n 5 "$dir/mkcontent.txt")"
cp "$here"/../tests/main/road/*.txt "$dir/content/Tolvar/" || fail "no replays to copy"
# The window of the road's replays, 640 x 480.
sed -i "s/^addvar r_width int; r_width = .*/addvar r_width int; r_width = 640/; s/^addvar r_height int; r_height = .*/addvar r_height int; r_height = 480/" \
    "$dir/content/Tolvar/Cfg/console.cfg"
cp "$tolvar" "$dir/content/bin/tolvar"
bin=$dir/content/bin
log=$bin/debug.log
mkdir -p "$dir/run"
rm -f "$dir/soak.log" "$dir/debug.log"
export XDG_RUNTIME_DIR="$dir/run" TOLVAR_REGISTRY="$dir/registry" TOLVAR_NO_MESSAGEBOX=1
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe ALSOFT_DRIVERS=null ALSOFT_CONF=
unset SDL_VIDEODRIVER WAYLAND_DISPLAY DISPLAY

game= xserver= sampler=
trap 'kill -KILL $game $sampler 2>/dev/null; kill -TERM $xserver 2>/dev/null' EXIT
# An X server of its own, on the first free display.
cd "$dir" || fail "no folder $dir"
own_display 1280x1024 || fail "no X server started: $(cat "$dir/xvfb.txt")"

count() {
    local n
    n=$(grep -c -F -e "$1" "$log" 2>/dev/null)
    echo "${n:-0}"
}
# Waits until the log holds the text on more than n lines, for up to the given seconds.
beyond() {
    local end=$((SECONDS + $3))
    while [ "$(count "$1")" -le "$2" ]; do
        kill -0 $game 2>/dev/null || return 1
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

(cd "$bin" && exec ./tolvar -nointro -spmap sl >"$dir/stdout.txt" 2>&1) &
game=$!
beyond "Entering main loop" 0 60 || fail "the main loop did not start"
game_window || fail "$why"
xdotool mousemove --window "$window" 20 20
beyond "loading time : " 0 300 || fail "the lake did not load"
start=$SECONDS

# Every 10 s the resident size and the mean frame since the sample before. The statistics
# line the game logs once a second of game time gives the frame count and the real time the
# frames of that second spent in their parts; the game time runs slower at a slower pace.
(
    frame=0 at=0
    while [ $at -lt "$seconds" ]; do
        wait_for=$((start + at + 10 - SECONDS))
        [ $wait_for -le 0 ] || sleep $wait_for
        at=$((at + 10))
        rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/$game/status 2>/dev/null)
        [ -n "$rss" ] || exit
        read -r frame ms < <(awk -v s=$at -v r="$rss" -v before=$frame '
            /\] fn=[0-9]+, fps=/ {
                match($0, /fn=[0-9]+/); n = substr($0, RSTART + 3, RLENGTH - 3) + 0
                if (n <= before) next
                last = n
                for (i = 1; i <= NF; ++i)
                    if ($i ~ /^(rend|game|wait|sound|input)\(/) { v = $i; gsub(/[^0-9.]/, "", v); real += v }
            }
            END {
                ms = 0
                if (last > before) ms = 1000 * real / (last - before)
                printf "%d %.1f\n", (last ? last : before), ms
            }' "$log")
        echo "$at $rss $ms" >>"$dir/soak.log"
    done
) &
sampler=$!

# The console takes one key event a frame from a buffer of 63, and keys typed beyond it are
# lost: a line typed behind another ran into it on slow frames. So keys are typed at two and
# a half frames each (of the last 10 s measured, 100 ms before the first), and a line is
# typed only once the console has run the one before: a symbol it does not know, typed
# behind a line, is answered in the log ("symbol 'soakN' not found!", declared).
# (No ">" among an awk print's arguments: mawk takes it for a redirection into a file.)
pace() {
    local frame
    frame=$(awk 'END { f = 100; if ($3 > 0) f = $3; print f }' "$dir/soak.log" 2>/dev/null)
    key_pause=$(awk -v f="${frame:-100}" 'BEGIN { p = 2.5 * f / 1000; if (p < 0.02) p = 0.02; printf "%.3f\n", p }')
}
marks=0
# A mark typed into the console is answered within the seconds given.
marked() {
    marks=$((marks + 1))
    typed "soak$marks"
    beyond "symbol 'soak$marks' not found" 0 "$1"
}
taken() {
    for _ in 1 2 3; do
        marked 60 && return 0
        kill -0 $game 2>/dev/null || return 1
    done
    return 1
}
# Opens the console: a mark typed into it is answered. A frame that took the key's press
# and release together (the first frames after the load take seconds) leaves it shut, and
# every later toggle out of step: the key is pressed again until a mark is answered.
opened() {
    for _ in 1 2 3 4; do
        console_key
        marked 30 && return 0
        kill -0 $game 2>/dev/null || return 1
    done
    return 1
}

# Runs console lines until the log holds the answer to the last once more; the lines before
# it are answered by a mark, the last by what it logs, and the console closes on that (a
# replay it starts plays on with the console shut). A try that lost keys has them typed
# again, each after Down, which empties what is left of a line.
console() {
    local answer=$1 before last=$# i
    shift
    before=$(count "$answer")
    pace
    opened || fail "the console answered no mark"
    for _ in 1 2 3; do
        for ((i = 1; i < last; i++)); do
            tap Down "$key_pause"
            typed "${!i}"
            [ $i = $((last - 1)) ] || taken || break
        done
        beyond "$answer" "$before" 30 && break
    done
    console_key
}
left() { [ $((SECONDS - start)) -lt "$seconds" ]; }

# A tick of the windowed game is a drawn frame, which gathers the game time since the one
# before: 25 ticks a second at a quarter of the game's pace give each tick the dedicated
# server's hundredth, so that the replays cast and work the lure as there, on any machine
# drawing 25 frames a second; the fight runs at the game's pace. The first road takes the
# fishing place; later ones reel in and cast again from there, and a cast no bass took is
# cast again. The tick rate comes first: the console reads the lines after it at that rate.
casts() { grep -c -E "cl_replay: '(road|again)\.txt' played to its end" "$log"; }
# How far the last cast flew, in cm.
last_cast() { grep -a -o "OnEndCast -\?[0-9]*" "$log" | tail -n 1 | cut -d' ' -f2; }
road=road.txt
while left; do
    bites=$(count "OnHook")
    ends=$(casts)
    thrown=$(count "OnEndCast")
    console "cl_replay: '$road': " "sv_fps 25" "frameTime 0.25" "cl_replay $road"
    road=again.txt
    while left && [ "$(count "OnHook")" -le "$bites" ]; do
        # A hitch in the swing's fifth of a second throws the lure short of the bass's
        # shyness of the boat, where none bites: such a cast is wound in and thrown again
        # at once, not worked for the replay's eight minutes.
        if [ "$(count "OnEndCast")" -gt "$thrown" ]; then
            thrown=$(count "OnEndCast")
            if [ "$(last_cast)" -lt 500 ]; then
                console "cl_replay: 'again.txt': " "cl_replay again.txt"
                ends=$(casts)
            fi
        fi
        if [ "$(casts)" -gt "$ends" ]; then
            ends=$(casts)
            console "cl_replay: 'again.txt': " "cl_replay again.txt"
        fi
        kill -0 $game 2>/dev/null || fail "the game ended"
        sleep 1
    done
    left || break
    caught=$(count "OnLivewell lbass") released=$(count "OnReleaseLivewell lbass")
    console "cl_replay: 'land.txt': " "sv_fps 100" "frameTime 1" "cl_replay land.txt"
    beyond "OnLivewell lbass" "$caught" $((start + seconds - SECONDS)) || break
    console "OnReleaseLivewell lbass" "RemoveLwFish 0"
    [ "$(count "OnReleaseLivewell lbass")" -gt "$released" ] || fail "the livewell let no bass go"
done
wait $sampler
sampler=
for _ in 1 2 3; do
    console_key
    typed "Exit"
    for _ in $(seq 200); do
        kill -0 $game 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $game 2>/dev/null || break
done
kill -0 $game 2>/dev/null && fail "the game runs on 60 s after Exit"
wait $game
status=$?
game=
kill -TERM $xserver
for _ in $(seq 50); do
    kill -0 $xserver 2>/dev/null || break
    sleep 0.1
done
xserver=
cp "$log" "$dir/debug.log"
[ $status = 0 ] || fail "exit code $status after Exit"
judge "$dir"
