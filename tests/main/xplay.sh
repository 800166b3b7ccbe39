# The game in a window on an X server of its own, played by keys as a player presses them:
# what the window cases and the play soak share. Sourced; the game's process is $game.

# An X server of our own on the first free display, WIDTHxHEIGHT, which it tells through
# display.txt in the current folder (its output in xvfb.txt): sets DISPLAY and xserver.
# Each caller has a server of its own, so that many play side by side. Its keyboard does not
# repeat: a release that a loaded machine delays past the repeat delay would type a key twice.
own_display() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -r 3>display.txt >xvfb.txt 2>&1 &
    xserver=$!
    disown $xserver
    for _ in $(seq 100); do
        [ -s display.txt ] && break
        kill -0 $xserver 2>/dev/null || break
        sleep 0.1
    done
    [ -s display.txt ] || return 1
    export DISPLAY=":$(head -n 1 display.txt)"
}

# Finds the game's window and gives it the keyboard: sets window, or why when it cannot.
game_window() {
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --pid $game 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { why="the game opened no window"; return 1; }
    xdotool windowfocus --sync "$window" || { why="the window took no focus"; return 1; }
}

# Holds a key for a time in one run of xdotool: a run of its own for the release would
# stretch the hold by its start-up on a loaded machine.
hold() { xdotool keydown "$1" sleep "$2" keyup "$1"; }

# Presses a key read as an event (text in a box, a key to bind): down and up together, so
# that no frame sees it held, which the input's own repeat after a quarter second would
# take for a second press on a slow frame. Such readers take one event a frame.
tap() {
    xdotool key --delay 0 "$1"
    sleep "${2:-0.6}"
}

# The console key toggles once a press, however long it is held: held over any frame.
console_key() { hold grave 1; sleep 0.3; }

# Types a line into the open console, keys as events, a character a run of xdotool: SDL
# takes a release and a press of the same key within 2 ms for the X server's repeat. The
# console reads a key a frame from a buffer of 63 events: a line waits for the lines before
# it to have run. A caller on slow frames sets key_pause, the seconds after a key (0.02).
typed() {
    local i pause=${key_pause:-0.02}
    for ((i = 0; i < ${#1}; i++)); do
        xdotool type --delay 0 "${1:i:1}"
        sleep "$pause"
    done
    # The line runs on the Return; the tap's own pause gives it the frames to.
    tap Return
}
