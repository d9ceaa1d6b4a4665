#!/usr/bin/env bash
# Fetches Natural Earth's admin-0 and admin-1 layers as Debian ships them in qgis-common, without
# installing QGIS: the package is downloaded and unpacked into tools/atlas/cache/.
set -euo pipefail
cd "$(dirname "$0")"
cache=cache
source="$cache/usr/share/qgis/resources/data/world_map.gpkg"
if [ -f "$source" ]; then
    echo "already cached: $source"
    exit 0
fi
mkdir -p "$cache/deb"
(cd "$cache/deb" && apt-get download qgis-common)
dpkg -x "$cache"/deb/qgis-common_*.deb "$cache"
rm -rf "$cache/deb"
[ -f "$source" ] || { echo "fetch: $source not in the package" >&2; exit 1; }
echo "cached: $source"
