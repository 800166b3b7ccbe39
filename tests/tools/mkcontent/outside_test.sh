#!/usr/bin/env bash
# Files as outside tools write them, in a copy of the tree: archives of the zip
# tool and of Python's zipfile, waves with the chunks editors add and in other
# formats. verify reads the good ones back clean and names what differs in the
# others; the dedicated server reads a script from a streamed zip and refuses
# an encrypted one. Parts whose tool is not installed are skipped.
# Usage: outside_test.sh <mkcontent> <tolvar>
# TOLVAR_CONTENT names the tree the test fixture made; it is only read.
set -u
mkcontent=$1
tolvar=$2
tree=${TOLVAR_CONTENT:?no tree}
work=$(mktemp -d /tmp/tolvar-outside-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out" 2>/dev/null; exit 1; }
has() { command -v "$1" > /dev/null 2>&1; }
mkdir -p "$work/run"
export XDG_RUNTIME_DIR="$work/run" TOLVAR_REGISTRY="$work/registry" TOLVAR_NO_MESSAGEBOX=1 SDL_VIDEODRIVER=dummy
rm -rf "$work/T"
cp -r "$tree" "$work/T"
T=$work/T/Tolvar

# verify of one file of the tree: exit 0, or exit 1 and the line given.
verify_clean() {
    timeout 60 "$mkcontent" verify --out "$work/T" "$2" > "$work/out" 2>&1 || fail "$1: verify refuses $2"
    grep -q "Sanitizer" "$work/out" && fail "$1: a sanitizer report in verify"
    true
}
verify_names() {
    timeout 60 "$mkcontent" verify --out "$work/T" "$2" > "$work/out" 2>&1
    [ $? -eq 1 ] || fail "$1: verify passes $2"
    grep -q -F -- "$3" "$work/out" || fail "$1: verify does not say '$3'"
}
# The dedicated server on the lake, Exit on its input; its log in $work/out.
game_runs() {
    cp "$tolvar" "$work/T/bin/"
    (cd "$work/T/bin" && echo Exit | timeout 60 ./tolvar -dedicated -spmap sl > stdout.txt 2>&1) || fail "$1: the game's exit code"
    cp "$work/T/bin/debug.log" "$work/out"
    grep -q "Sanitizer" "$work/T/bin/stdout.txt" && fail "$1: a sanitizer report"
    true
}

# A wave with a chunk put in before its data: RIFF size and all as a tool writes them.
wave_with_chunk() {
    python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
path, ident, body = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
data = open(path, 'rb').read()
at = data.index(b'data', 12)
chunk = ident + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')
out = data[:at] + chunk + data[at:]
open(path, 'wb').write(out[:4] + struct.pack('<I', len(out) - 8) + out[8:])
PY
}

if has zip && has python3; then
    mkdir -p "$work/base" && (cd "$work/base" && unzip -q "$T/base.zip" && touch Text/*) || fail "unzip base.zip"
    members="Text/order.txt Text/notes.txt Text/glossary.txt"
    for way in "zip -qr OUT Text" "zip -q - $members | cat > OUT" "zip -q -fz OUT $members" \
               "python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.stdout.buffer, \"w\", zipfile.ZIP_DEFLATED)
for n in sys.argv[1:]: z.write(n)
z.close()' $members | cat > OUT"; do
        rm -f "$T/base.zip"
        (cd "$work/base" && eval "${way//OUT/\"$T/base.zip\"}") || fail "making base.zip: $way"
        verify_clean "base.zip by $way" Tolvar/base.zip
    done

    # The lake's misc.lua only in a streamed zip, with a last line that says it ran.
    mkdir -p "$work/misc/scripts"
    cp "$T/scripts/misc.lua" "$work/misc.lua"
    mv "$T/scripts/misc.lua" "$work/misc/scripts/"
    echo "error('misc.lua ran from its zip')" >> "$work/misc/scripts/misc.lua"
    (cd "$work/misc" && zip -q - scripts/misc.lua | cat > "$T/misc.zip") || fail "streamed misc.zip"
    game_runs "streamed misc.zip"
    grep -q -F "script 'scripts/misc.lua' failed: scripts/misc.lua:" "$work/out" \
        && grep -q -F "misc.lua ran from its zip" "$work/out" || fail "misc.lua did not run from its streamed zip"
    rm -f "$T/misc.zip"
    (cd "$work/misc" && zip -q -P secret "$T/misc.zip" scripts/misc.lua) || fail "encrypted misc.zip"
    game_runs "encrypted misc.zip"
    grep -q -F "zip: 'SCRIPTS\\MISC.LUA' in '" "$work/out" && grep -q -F "is encrypted: not read" "$work/out" \
        || fail "the encrypted member is not named"
    grep -q "unexpected symbol" "$work/out" && fail "ciphertext reached the Lua reader"
    rm -f "$T/misc.zip"
    cp "$work/misc.lua" "$T/scripts/misc.lua"
else
    echo "zip or python3 not installed: the archives are not tried"
fi

reel=$T/sound/reel.wav
cp "$reel" "$work/reel.wav"
if has python3; then
    wave_with_chunk "$reel" LIST "INFOISFTtool"
    verify_clean "reel.wav with LIST" Tolvar/sound/reel.wav
    cp "$work/reel.wav" "$reel"
    wave_with_chunk "$reel" fact "abcd"
    verify_clean "reel.wav with fact" Tolvar/sound/reel.wav
fi
if has ffmpeg; then
    ffmpeg -loglevel error -y -i "$work/reel.wav" -c:a pcm_s16le "$work/ff.wav" && cp "$work/ff.wav" "$reel" \
        || fail "ffmpeg"
    verify_clean "reel.wav by ffmpeg" Tolvar/sound/reel.wav
fi
if has sox; then
    sox "$work/reel.wav" -b 8 "$work/reel8.wav" && cp "$work/reel8.wav" "$reel" || fail "sox"
    verify_names "8-bit reel.wav" Tolvar/sound/reel.wav "its format reads back otherwise: bits 8, written 16"
fi
cp "$work/reel.wav" "$reel"
# The streamed ambience as sox rewrites it: PCM16 plays as the game's stream plays it, IMA
# ADPCM is refused by the stream's own line.
ambience=$T/sound/ambience.wav
cp "$ambience" "$work/ambience.wav"
if has sox; then
    sox "$work/ambience.wav" -b 16 -e signed-integer "$ambience" || fail "sox PCM16 ambience"
    verify_clean "sox PCM16 ambience.wav" Tolvar/sound/ambience.wav
    sox "$work/ambience.wav" -e ima-adpcm "$ambience" || fail "sox IMA ambience"
    verify_names "sox IMA ambience.wav" Tolvar/sound/ambience.wav \
        "logged: Wave sound\\ambience.wav refused: format tag 17 with 4 bits is not one the stream plays"
fi
cp "$work/ambience.wav" "$ambience"
echo "outside files: OK"
