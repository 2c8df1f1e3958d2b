#!/usr/bin/env bash
# Renders every screen of the game under Xvfb into build/screens/ (PNGs and contact-sheet.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
cd tests/e2e
LASTCHERRY_BUILD="$PWD/../../build" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 screens.py "$PWD/../../build/screens"
