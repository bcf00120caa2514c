#!/usr/bin/env bash
# Copies the game data for the page: the level data and settings as they are, every sound but the
# shortest as Ogg Vorbis (the browser decodes it; the music would otherwise be most of the download).
#   pack_data.sh DESKTOP_DATA_DIR PAGE_DATA_DIR
set -euo pipefail
src=$1 dst=$2
command -v oggenc > /dev/null || { echo "pack_data.sh: oggenc is missing (Debian's vorbis-tools)" >&2; exit 1; }
rm -rf "$dst.new"
mkdir -p "$dst.new"
cp -r "$src/." "$dst.new/"
for wav in "$dst.new"/audio/*.wav; do
  [ -e "$wav" ] || continue
  if [ "$(stat -c %s "$wav")" -gt 100000 ]; then
    oggenc --quiet -q 3 -o "${wav%.wav}.ogg" "$wav"
    rm "$wav"
  fi
done
rm -rf "$dst"
mv "$dst.new" "$dst"
