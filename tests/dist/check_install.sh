#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop
# reads there: the desktop entry, the AppStream metainfo, the MIME types and
# the icons, and that the installed tool runs and its project files are
# recognised. Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
app=org.cuewright.Cuewright

for f in bin/cuewright bin/cuewright-tool share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/mime/packages/$app.xml share/icons/hicolor/scalable/apps/$app.svg; do
  [[ -s $prefix/$f ]] || fail "$f was not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$app.png
  [[ -s $png ]] || fail "no ${size} pixel icon"
  # A PNG's width and height stand at bytes 16 and 20 of its header.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ $width == "$size" && $height == "$size" ]] || fail "the ${size} pixel icon is ${width}x${height}"
done

desktop-file-validate "$share/applications/$app.desktop"
appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml"; fail "metainfo"; }
xmllint --noout "$share/mime/packages/$app.xml"
grep -q "<release version=\"[0-9]" "$share/metainfo/$app.metainfo.xml" || fail "the metainfo names no version"

"$prefix/bin/cuewright-tool" new "$prefix/show.lcwbp" --pixels 4 2>/dev/null
cp "$prefix/show.lcwbp" "$prefix/renamed"
printf 'PNT\n\n' >"$prefix/show.sc"
update-mime-database "$share/mime" 2>/dev/null
query() { XDG_DATA_HOME=$prefix/nohome XDG_DATA_DIRS=$1 xdg-mime query filetype "$2"; }
# Beside the system's types: by its name, and by its signature alone.
[[ $(query "$share:/usr/share" "$prefix/show.lcwbp") == application/x-cuewright-project ]] || fail "project by name"
[[ $(query "$share:/usr/share" "$prefix/renamed") == application/x-cuewright-project ]] || fail "project by signature"
# Scala claims *.sc too; a database of several folders resolves the clash by
# the globs' weights only where the reader merges them, as one installed
# database does, so the script is asked of our folder alone.
[[ $(query "$share" "$prefix/show.sc") == text/x-cuewright-script ]] || fail "script by name"
echo "installed and checked in $prefix"
