#!/usr/bin/env bash
# Caches the source of the atlas builder in tools/atlas/cache/:
# - Natural Earth's admin-0 and admin-1 layers as Debian ships them in qgis-common: the package
#   is downloaded and unpacked without installing QGIS, and only the GeoPackage and its notes
#   are kept;
# - the shores of the lakes (level 2) and of the islands in them (level 3) from GSHHG, as
#   Debian ships it in gmt-gshhg-high, written by gmt (both installed when missing) for the
#   region the builder reads, in the pieces that gmt cuts at the edges of its bins.
set -euo pipefail
cd "$(dirname "$0")"
cache=cache
data=usr/share/qgis/resources/data
source="$cache/$data/world_map.gpkg"
shores="$cache/gshhg/lakes.txt"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

fetch_regions() {
    local work
    work=$(mktemp -d)
    trap 'rm -rf "$work"' RETURN
    (cd "$work" && apt-get download qgis-common)
    dpkg -x "$work"/qgis-common_*.deb "$work/unpacked"
    [ -f "$work/unpacked/$data/world_map.gpkg" ] || { echo "fetch: world_map.gpkg not in the package" >&2; exit 1; }
    mkdir -p "$cache/$data"
    cp "$work/unpacked/$data/world_map.gpkg" "$work/unpacked/$data/README_world_map.md" "$cache/$data/"
    echo "cached: $source"
}

fetch_shores() {
    local missing=()
    for p in gmt gmt-gshhg-high; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
    mkdir -p "$cache/gshhg"
    # The builder's source box (atlasbuilder.cpp), the high resolution, lakes and islands in
    # lakes of 10 km² or more; the builder takes the larger ones.
    # gmt keeps a history file in the folder it runs in: run it in a scratch folder.
    local scratch
    scratch=$(mktemp -d)
    (cd "$scratch" && gmt coast -R-35/80/18/82 -Dh -A10/2/3 -M -W) >"$shores.part"
    rm -rf "$scratch"
    mv "$shores.part" "$shores"
    cp /usr/share/doc/gmt-gshhg-high/copyright "$cache/gshhg/copyright"
    echo "cached: $shores"
}

if [ -f "$source" ]; then echo "already cached: $source"; else fetch_regions; fi
if [ -f "$shores" ]; then echo "already cached: $shores"; else fetch_shores; fi
