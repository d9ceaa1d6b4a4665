#!/bin/sh
# Every shipped atlas file and every file of the test atlas reaches a check-out byte for byte: git
# converts no line ends in them. Skipped (77) outside a git work tree.
cd "$1" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || exit 77
converted=$(git ls-files -z resources tests/fixtures/atlas | git check-attr -z --stdin text |
    tr '\0' '\n' | paste - - - | awk -F'\t' '$3 != "unset" { print $1 }')
[ -z "$converted" ] && exit 0
echo "git may convert the line ends of:"
echo "$converted"
exit 1
