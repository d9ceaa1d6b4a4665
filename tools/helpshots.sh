#!/usr/bin/env bash
# tools/helpshots.sh [BUILD_FOLDER]: takes the pictures of the help page (resources/im) as
# screenshots of the program's own windows in English, in a virtual X server (Xvfb), and crops
# and scales them to the sizes the page shows them at. BUILD_FOLDER holds a built saeculora
# (default build-rel). Needs xvfb, xdotool, x11-utils and imagemagick (build.sh's
# shot_packages). Rebuild the program afterwards so that it packs the new pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build-rel}/saeculora
out=resources/im
[ -x "$program" ] || { echo "helpshots: no program at $program" >&2; exit 1; }
for tool in Xvfb xdotool xwininfo import convert identify; do
    command -v "$tool" >/dev/null || { echo "helpshots: $tool is missing" >&2; exit 1; }
done

# The widest picture the help page shows whole: the narrative window's page less its margins
# and scroll bar on a screen 1280 pixels wide (the window takes 35 % of the screen's width).
pageWidth=420
# Where the windows are put so that none covers another (the server has no window manager).
screen=1700x1250
narrativeAt="1020 0"
optionsAt="0 640"
# The settings file the program reads at start: English.
settingsName=com.brenlox.Quorvenda.2025B.txt

work=$(mktemp -d)
disp=
for n in $(seq 90 140); do [[ -e /tmp/.X$n-lock ]] || { disp=:$n; break; }; done
[ -n "$disp" ] || { echo "helpshots: no free display" >&2; exit 1; }
Xvfb "$disp" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xpid=$!
ppid=
cleanup() {
    [ -z "$ppid" ] || kill "$ppid" 2>/dev/null || true
    sleep 0.5
    kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$disp
sleep 1

mkdir -p "$work/home/Documents"
printf 'lang = en\r\n' \
    >"$work/home/Documents/$settingsName"
HOME=$work/home QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
ppid=$!

# Every visible window of the program as "ID WIDTHxHEIGHT" lines.
windows() {
    local id root
    root=$(xwininfo -root -int | awk '/Window id:/ {print $4}')
    for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        [ "$id" != "$root" ] || continue
        echo "$id $(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
    done
}

# window SIZE|new KNOWN: the window of that size, or the first one not among KNOWN ids; waits
# for it to appear.
window() {
    local id size
    for _ in $(seq 60); do
        while read -r id size; do
            if [ "$1" = new ]; then
                [[ " $2 " == *" $id "* ]] || { echo "$id"; return 0; }
            elif [ "$size" = "$1" ]; then
                echo "$id"
                return 0
            fi
        done < <(windows)
        sleep 0.5
    done
    echo "helpshots: no window $1 (see the program's log)" >&2
    cat "$work/program.log" >&2
    return 1
}

# shot ID NAME: the window's picture as $work/NAME.png.
shot() {
    import -window "$1" "$work/$2.png"
}

# save SOURCE NAME [convert arguments]: writes resources/im/NAME.png without time stamps.
save() {
    local source=$1 name=$2
    shift 2
    convert "$work/$source.png" "$@" +repage -strip -define png:exclude-chunks=date,time \
        "PNG24:$out/$name.png"
    echo "wrote $out/$name.png ($(identify -format '%wx%h' "$out/$name.png"))"
}

# The splash closes at a click. The main window and the narrative window then show, sized by
# the screen; they get their designed sizes, at which the controls lie where they were designed.
splash=$(window 600x245)
sleep 1
known=$(windows | cut -d' ' -f1 | tr '\n' ' ')
xdotool mousemove --window "$splash" 300 120 click 1
sleep 3
main=
narrative=
while read -r id size; do
    [ "${size%x*}" -gt 900 ] && main=$id || narrative=$id
done < <(windows)
[ -n "$main" ] && [ -n "$narrative" ] || { echo "helpshots: the windows did not open" >&2; exit 1; }
xdotool windowsize "$main" 1000 600
xdotool windowmove "$narrative" $narrativeAt
xdotool windowsize "$narrative" 471 512
sleep 3
xdotool mousemove 1400 1100
sleep 1
shot "$main" main
save main map-en -resize "${pageWidth}x"
save main date -crop 86x54+2+0
save main timectl -crop 144x42+84+6
save main help-win-en -crop 56x44+774+4
save main zmroll -crop 172x54+828+0
shot "$narrative" narrative
save narrative quillmar -resize 330x

# A click on the map names what lies there in a label above the pointer, for a few seconds.
xdotool mousemove --window "$main" 560 330 click 1
sleep 1
shot "$main" label
save label 0 -crop 400x80+470+270
xdotool mousemove 1400 1100

# The lower one opens the options window; its first entry is selected, which the overview marks.
xdotool mousemove --window "$main" 815 36 click 1
options=$(window new "$main $narrative $known")
xdotool windowmove "$options" $optionsAt
sleep 2
xdotool mousemove --window "$options" 150 110 click 1
sleep 2
xdotool mousemove 1200 900
sleep 1
shot "$options" options
save options opt-en -resize "${pageWidth}x"
save options qlist-en -crop 346x332+10+6
save options psc-en -crop 300x122+392+8
save options vr-en -crop 266x292+401+144

# The colour scheme popup, open.
xdotool mousemove --window "$options" 534 452 click 1
sleep 2
import -window root "$work/screen.png"
read -r ox oy < <(xwininfo -id "$options" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
save screen cs-en -crop "272x136+$((ox + 398))+$((oy + 404))"
xdotool key Escape
