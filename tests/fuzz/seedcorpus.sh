#!/usr/bin/env bash
# tests/fuzz/seedcorpus.sh OUT: writes the seed corpus of every fuzz target into OUT/<target>/,
# from the test atlas and the head of each shipped file, plus the inputs kept in
# tests/fuzz/corpus/<target>/ (findings and hand-made cases).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$1
keys=(clrs.txt eus.txt geo2.txt bdr2.txt wt1.txt pt1.txt cnam1.txt dnam1.txt head1.txt hta1.txt
      en/saecstr.mit en/places.mit en/people.mit en/events.mit en/headstr.mit en/cities.mit
      en/vreg.mit)
targets=(fuzz_numbers fuzz_atlasfile fuzz_chain fuzz_settings fuzz_page fuzz_linkcommand)
for target in "${targets[@]}"; do mkdir -p "$out/$target"; done
# Atlas files: one byte choosing the file, then its text.
for i in "${!keys[@]}"; do
    byte=$(printf '\\x%02x' "$i")
    for source in tests/fixtures/atlas resources; do
        file="$top/$source/${keys[$i]}"
        [ -f "$file" ] || continue
        name="${source//\//_}-${keys[$i]//\//_}"
        { printf "$byte"; head -c 20000 "$file"; } >"$out/fuzz_atlasfile/$name"
        [ "$source" = resources ] || cp "$out/fuzz_atlasfile/$name" "$out/fuzz_chain/$name"
    done
done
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
for file in "$top"/tests/fixtures/atlas/*/*.htm "$top"/resources/en/help.htm "$top"/resources/en/t157.htm; do
    [ -f "$file" ] || continue
    name=$(echo "${file#"$top"/}" | tr / _)
    { printf '\x01\x90'; head -c 20000 "$file"; } >"$out/fuzz_page/$name"
done
# Link commands as the pages write them.
n=0
for text in "qz:?x:14534" "qz:?x:14534&vr=2&cs=5" "QZ:?y:10000&d=15000" "qz:?:99999999&vr=-1&cs=9" \
            "t157.htm?qz:17890&cs=1"; do
    n=$((n + 1))
    printf '%s' "$text" >"$out/fuzz_linkcommand/seed$n"
done
for target in "${targets[@]}"; do
    [ -d "$top/tests/fuzz/corpus/$target" ] && cp "$top/tests/fuzz/corpus/$target"/* "$out/$target/" 2>/dev/null || true
done
