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
for target in fuzz_numbers fuzz_atlasfile fuzz_chain; do mkdir -p "$out/$target"; done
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
for target in fuzz_numbers fuzz_atlasfile fuzz_chain; do
    [ -d "$top/tests/fuzz/corpus/$target" ] && cp "$top/tests/fuzz/corpus/$target"/* "$out/$target/" 2>/dev/null || true
done
