#!/bin/sh
# Draws the README's pictures, headless, on the example menu: docs/menu.png
# (docs/menu.script) and docs/chooser.png (docs/chooser.script).
#   docs/make_picture.sh [path of the menu binary, default build/menu]
set -eu
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for picture in menu chooser; do
    cp examples/menu.dat "$scratch/menu.dat"
    # Esc in the script ends the program with its usual status, 69.
    MENU="$scratch/" MENU_DISPLAY=headless MENU_SCRIPT="docs/$picture.script" "${1:-build/menu}" || [ $? -eq 69 ]
    echo "wrote docs/$picture.png"
done
