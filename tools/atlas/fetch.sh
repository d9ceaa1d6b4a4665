#!/usr/bin/env bash
# Caches the source of the atlas builder: Natural Earth's admin-0 and admin-1 layers as Debian
# ships them in qgis-common. The package is downloaded and unpacked into tools/atlas/cache/
# without installing QGIS, and only the GeoPackage and its notes are kept.
set -euo pipefail
cd "$(dirname "$0")"
cache=cache
data=usr/share/qgis/resources/data
source="$cache/$data/world_map.gpkg"
if [ -f "$source" ]; then
    echo "already cached: $source"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download qgis-common)
dpkg -x "$work"/qgis-common_*.deb "$work/unpacked"
[ -f "$work/unpacked/$data/world_map.gpkg" ] || { echo "fetch: world_map.gpkg not in the package" >&2; exit 1; }
mkdir -p "$cache/$data"
cp "$work/unpacked/$data/world_map.gpkg" "$work/unpacked/$data/README_world_map.md" "$cache/$data/"
echo "cached: $source"
