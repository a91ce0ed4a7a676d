#!/bin/sh
# Draws docs/menu.png, the README's picture: the example menu, headless.
#   docs/make_picture.sh [path of the menu binary, default build/menu]
set -eu
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp examples/menu.dat "$scratch/menu.dat"
# Esc in the script ends the program with its usual status, 69.
MENU="$scratch/" MENU_DISPLAY=headless MENU_SCRIPT=docs/menu.script "${1:-build/menu}" || [ $? -eq 69 ]
echo "wrote docs/menu.png"
