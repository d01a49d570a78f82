#!/usr/bin/env bash
# The desktop game as it installs: into a scratch DESTDIR under /usr, the desktop entry valid, its
# icon and manual page in place, and the installed binary playing a headless round.
#   install_test.sh BUILD_DIR SCRATCH
set -euo pipefail
build="$1" scratch="$2"
rm -rf "$scratch" && mkdir -p "$scratch"
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root="$scratch/root/usr"
desktop-file-validate "$root/share/applications/pocket-heist.desktop"
for f in games/pocket-heist share/icons/hicolor/512x512/apps/pocket-heist.png \
         share/man/man6/pocket-heist.6.gz share/doc/pocket-heist/copyright; do
  [ -s "$root/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
# The entry starts what was installed, by the name the icon also has.
grep -qx 'Exec=pocket-heist' "$root/share/applications/pocket-heist.desktop"
grep -qx 'Icon=pocket-heist' "$root/share/applications/pocket-heist.desktop"
out="$("$root/games/pocket-heist" --headless --rounds 1 --seed 3)"
grep -q '"payout"' <<<"$out" || { echo "the installed game played no round: $out" >&2; exit 1; }
echo "installed and played: $out"
