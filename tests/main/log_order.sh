# Sourced by the running-game tests, which define fail and run in the game's directory.

# Each text is in the log, after the one before it.
expect_in_order() {
    local last=0 line
    for text in "$@"; do
        line=$(grep -n -F -e "$text" debug.log | head -n 1 | cut -d: -f1)
        [ -n "$line" ] || fail "missing '$text'"
        [ "$line" -gt "$last" ] || fail "'$text' out of order"
        last=$line
    done
}
