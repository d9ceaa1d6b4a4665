#!/usr/bin/env bash
# tests/fuzz/seedcorpus.sh OUT: writes the seeds of every fuzz target into OUT/<target>/, from the
# test atlas and the head of each shipped file, plus files made to fill the atlas's lists and a
# tenth of many changes. The corpora that fuzzing grew are kept apart, in tests/fuzz/corpus/.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$1
keys=(clrs.txt eus.txt geo2.txt bdr2.txt wt1.txt pt1.txt cnam1.txt dnam1.txt head1.txt hta1.txt
      en/saecstr.mit en/places.mit en/people.mit en/events.mit en/headstr.mit en/cities.mit
      en/vreg.mit)
for target in fuzz_numbers fuzz_atlasfile fuzz_chain fuzz_settings fuzz_page fuzz_linkcommand \
              fuzz_pagelinks fuzz_windows; do
    mkdir -p "$out/$target"
done
fixture=$top/tests/fixtures/atlas
key_byte() {  # the byte that chooses atlas file $1 in an input
    local i
    for i in "${!keys[@]}"; do
        [ "${keys[$i]}" = "$1" ] && printf "\\x$(printf %02x "$i")" && return
    done
    return 1
}
# An atlas-file input made by a command, for the file loader and the chain.
atlas_seed() {  # name key command...
    local name=$1 key=$2
    shift 2
    { key_byte "$key"; "$@"; } >"$out/fuzz_atlasfile/$name"
    cp "$out/fuzz_atlasfile/$name" "$out/fuzz_chain/$name"
}
load_seed() {  # the same for the file loader alone: a chain on it takes seconds of processor
    atlas_seed "$@"
    rm "$out/fuzz_chain/$1"
}
# Atlas files: one byte choosing the file, then its text.
for key in "${keys[@]}"; do
    for source in tests/fixtures/atlas resources; do
        file="$top/$source/$key"
        [ -f "$file" ] || continue
        name="${source//\//_}-${key//\//_}"
        { key_byte "$key"; head -c 20000 "$file"; } >"$out/fuzz_atlasfile/$name"
        [ "$source" = resources ] || cp "$out/fuzz_atlasfile/$name" "$out/fuzz_chain/$name"
    done
done
# More than 32 changes in one tenth, which stepping indexes, and lists filled past their capacity:
# the text before "\x1e*N\x1e" stands N times, each "\x1d" in it the repetition's number.
repeat() { printf '%s\x1e*%d\x1e' "$1" "$2"; }
atlas_seed many-memberships-in-a-tenth eus.txt repeat $'\x1d:i15000 o15500\r\n' 80
atlas_seed many-borders-in-a-tenth bdr2.txt \
    repeat $'\x1d:b\r\n1000 500 1100 2500\r\n1050,500 1050,2500\r\ni15000 o15500\r\n' 40
fixture_then() { cat "$1"; shift; "$@"; }
atlas_seed many-areas-in-a-tenth pt1.txt \
    fixture_then "$fixture/pt1.txt" repeat $'10\x1d:600,600,1\r\n15000,11 15500,0\r\n' 40
load_seed areas-past-the-active-list pt1.txt \
    repeat $'\x1d:600,600,1\r\n15000,11 15500,0\r\n' 30001
load_seed borders-past-the-active-list bdr2.txt repeat $'\x1d:\r\n0 0 1 1\r\n1,1 2,2\r\ni15000\r\n' 20001
atlas_seed places-past-the-table en/places.mit fixture_then "$fixture/en/places.mit" \
    repeat $'\x1d:P\x1d\r\n:900 1000 900 1700 500 500 1500 2500 5 14000 20000\r\nx\r\n' 10001
atlas_seed cities-past-the-table en/cities.mit repeat $':2100 1050 15200 20000\r\nC\x1d\r\nx\r\n' 5001
atlas_seed click-names-past-the-table cnam1.txt repeat $'\x1d:14000,p\x1d\r\n' 1001
# The chain: more than one file damaged at once, each after the separator and its key byte; the
# first byte's high part chooses the view.
separator=$'\x1e#\x1e'
{ key_byte pt1.txt; head -c 20000 "$fixture/pt1.txt"; printf '%s' "$separator"; key_byte bdr2.txt
  sed 's/s15200 k15600/s15200 k15650/' "$fixture/bdr2.txt"; } >"$out/fuzz_chain/two-files"
{ printf "\\x$(printf %02x $((17 + 5)))"; cat "$fixture/pt1.txt"; printf '%s' "$separator"
  key_byte en/cities.mit; cat "$fixture/en/cities.mit"; printf '%s' "$separator"
  key_byte hta1.txt; printf '15000,156\r\n15300,157\r\n15900,158\r\n'; } >"$out/fuzz_chain/cities-view"
{ printf "\\x$(printf %02x $((34 + 5)))"; cat "$fixture/pt1.txt"; } >"$out/fuzz_chain/close-view"
# Numbers and tokens: date codes and tokens as the files hold them.
n=0
for text in "15304" " -42" "+7" "12.5e3" "1e400" "99999999999999999999999" "" "-" "x12" \
             "pc12:3,5" "bi7" "zc3:1,2" "ha15" "hd301"; do
    n=$((n + 1))
    { printf '\x10\x27\x00\x00\x00\x00\x00\x00'; printf '%s' "$text"; } >"$out/fuzz_numbers/seed$n"
done
# Settings files as the program writes them, and damaged ones.
printf 'x0 = 10500\ny0 = 12000\ndate = 18309\nscalei = 13\nlang = en\n' >"$out/fuzz_settings/written"
printf 'X0=-99999999999999999999\r\ndate = 1e9\n scalei =  -3 \nlang = ../de\nlang=el\n' >"$out/fuzz_settings/damaged"
# Pages: two bytes of width, then the page; every page of the test atlas and the shipped help.
for file in "$fixture"/*/*.htm "$top"/resources/en/help.htm "$top"/resources/en/t157.htm; do
    [ -f "$file" ] || continue
    name=$(echo "${file#"$top"/}" | tr / _)
    { printf '\x01\x90'; head -c 20000 "$file"; } >"$out/fuzz_page/$name"
    { printf '\x00\x00'; head -c 20000 "$file"; } >"$out/fuzz_pagelinks/$name"
done
# Link commands as the pages write them.
n=0
for text in "qz:?x:14534" "qz:?x:14534&vr=2&cs=5" "QZ:?y:10000&d=15000" "qz:?:99999999&vr=-1&cs=9" \
            "t157.htm?qz:17890&cs=1"; do
    n=$((n + 1))
    printf '%s' "$text" >"$out/fuzz_linkcommand/seed$n"
done
# Links, a web address among them, followed and hovered on a page.
printf '\x00\x00<body><a href="http://example.org/a b">web</a> <a href="t157.htm#15200">page</a> <a href="saec?qz:15800&d=15800&vr=2">date</a> <a href=help.htm>help</a>' \
    >"$out/fuzz_pagelinks/links"
# The windows' readers: a byte choosing the reader, then its text.
for i in "${!keys[@]}"; do
    case "${keys[$i]}" in
    en/places.mit | en/people.mit | en/events.mit | en/cities.mit | en/vreg.mit | en/saecstr.mit | cnam1.txt | dnam1.txt)
        { printf '\x00'; key_byte "${keys[$i]}"; cat "$fixture/${keys[$i]}"; } \
            >"$out/fuzz_windows/tables-${keys[$i]//\//_}" ;;
    esac
done
printf '\x01\x00\x0a1830.9\x0d' >"$out/fuzz_windows/date-field"
{ printf '\x02'; cat "$fixture/im/0.png"; } >"$out/fuzz_windows/picture-png"
printf '\x02BM' >"$out/fuzz_windows/picture-bmp"
