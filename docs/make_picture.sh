#!/bin/sh
# Draws the README's pictures, headless, on the example menu: docs/menu.png
# (docs/menu.script), docs/chooser.png (docs/chooser.script) and
# docs/text_screen.png (docs/text_screen.script: "Files" lists a home
# directory of a few files made here).
#   docs/make_picture.sh [path of the menu binary, default build/menu]
set -eu
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home" "$scratch/home/photos"
printf 'Dear Ann,\n' >"$scratch/home/letter.txt"
printf 'milk\nbread\n' >"$scratch/home/shopping.txt"
touch -d '2026-05-04 09:30' "$scratch/home/letter.txt" "$scratch/home/shopping.txt" "$scratch/home/photos"
for picture in menu chooser text_screen; do
    cp examples/menu.dat "$scratch/menu.dat"
    # Esc in the script ends the program with its usual status, 69.
    MENU="$scratch/" HOME="$scratch/home" MENU_DISPLAY=headless MENU_CONSOLE=window \
        MENU_SCRIPT="docs/$picture.script" "${1:-build/menu}" || [ $? -eq 69 ]
    echo "wrote docs/$picture.png"
done
