#!/usr/bin/env bash
# The soak's verdict on logs written here: a flat run passes; growth past 2 % after the
# fifth minute, or a failure line in the game's log, fails it and is named; a line the
# declared list gives a reason for does not count.
# Usage: soak_judge_test.sh <tools/soak.sh>
set -u
soak=$1
work=$(mktemp -d /tmp/tolvar-soak-judge-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A soak.log of the seconds given: the resident size flat at 100000 KiB up to the fifth
# minute, then grown linearly to the end by the given per mille.
write_soak() {
    awk -v last="$2" -v growth="$3" 'BEGIN {
        for (s = 10; s <= last; s += 10) {
            reference = last >= 600 ? 300 : last / 2
            rss = s <= reference ? 100000 : 100000 + int(100 * growth * (s - reference) / (last - reference))
            printf "%d %d %.1f\n", s, rss, 30 + (s / 10) % 3
        }
    }' >"$1/soak.log"
}
log_lines() {
    printf '%s\n' "[APP     ] Entering main loop" "[SYSTEM  ] fn=100, fps=30; tris=1" "[AI      ] OnReleaseLivewell lbass" \
        "[AI      ] OnReleaseLivewell lbass" "$@"
}

# name | run seconds | growth per mille | extra debug.log line | exit code | text the output must hold
while IFS='|' read -r name last growth line code expected; do
    dir=$work/$name
    mkdir -p "$dir"
    write_soak "$dir" "$last" "$growth"
    if [ -n "$line" ]; then log_lines "$line" >"$dir/debug.log"; else log_lines >"$dir/debug.log"; fi
    out=$("$soak" --judge "$dir" 2>&1)
    status=$?
    [ "$status" = "$code" ] || fail "$name: exit code $status, not $code: $out"
    grep -q -F -e "$expected" <<<"$out" || fail "$name: no '$expected' in: $out"
done <<'CASES'
flat|3600|0||0|soak: 3600 s, 2 roads, RSS 100000 KiB at 5 min, 100000 KiB at the end (+0.0 %), frame 31.0 ms median, 0 failure lines
grown|3600|30||1|RSS grew 3.0 % after 300 s, more than 2 %
withinbound|3600|20||0|(+2.0 %), frame
texture|3600|0|[RENDER  ] Texture: failed to load x.tga|1|soak: failure line: [RENDER  ] Texture: failed to load x.tga
counted|3600|0|[RENDER  ] Texture: failed to load x.tga|1|, 1 failure lines
crash|3600|0|[SYSTEM  ] Access violation exception while 'reading' address 0x8 at address 0x4a caught in function cDofDX::Process|1|soak: failure line: [SYSTEM  ] Access violation
declared|3600|0|[APP     ] Registry error: unable to open registry !|0|, 0 failure lines
short|300|30||1|RSS 100000 KiB at 150 s, 103000 KiB at the end (+3.0 %)
CASES

# A soak.log that is not the soak's own is refused, not judged.
mkdir -p "$work/garbled"
printf '10 100000 30.0\n20 lots 30.0\n' >"$work/garbled/soak.log"
log_lines >"$work/garbled/debug.log"
out=$("$soak" --judge "$work/garbled" 2>&1) && fail "a garbled soak.log passed: $out"
grep -q "line 2 of soak.log" <<<"$out" || fail "the garbled line is not named: $out"
rm "$work/garbled/soak.log"
out=$("$soak" --judge "$work/garbled" 2>&1) && fail "a missing soak.log passed: $out"

[ $failed = 0 ] && echo "PASS"
exit $failed
