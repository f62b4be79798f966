#!/usr/bin/env bash
# Builds the Debian package (Release, cpack -G DEB), checks it with lintian --pedantic (any
# error or warning fails), makes a minimal Debian 12 root with mmdebstrap, installs the package
# there with apt-get as a user would, and runs inside it both programs' --version, a journaled
# set whose title needs the ICU module, and the window offscreen on a file. Needs root
# (mmdebstrap's root mode) and the Debian archive; takes several minutes, so ./test does not
# run it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" run package

(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)
(cd "$root/build/release" && rm -f merlivaid3_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$root"/build/release/merlivaid3_*.deb)"
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends

# Informational tags are shown too; only errors and warnings fail.
lintian --pedantic -I --fail-on error,warning "$deb"

target="$(mktemp -d)"
trap 'rm -rf "$target"' EXIT
# The package goes in under /tmp; apt-get resolves its dependencies from the archive.
mmdebstrap --mode=root --variant=apt --quiet \
  --customize-hook="copy-in '$deb' /tmp" \
  --customize-hook='chroot "$1" sh -c "apt-get install -y --no-install-recommends /tmp/merlivaid3_*.deb"' \
  --customize-hook='chroot "$1" merlivaid3-cli --version' \
  --customize-hook="copy-in '$root/tests/data/l3-mpeg1-cbr128-js.mp3' /tmp" \
  --customize-hook='chroot "$1" merlivaid3-cli set --title "Été à Tōkyō" /tmp/l3-mpeg1-cbr128-js.mp3' \
  --customize-hook='chroot "$1" sh -c "merlivaid3-cli history | grep -q set"' \
  --customize-hook='chroot "$1" merlivaid3 --version' \
  --customize-hook='chroot "$1" sh -c "QT_QPA_PLATFORM=offscreen timeout 20 merlivaid3 /tmp/l3-mpeg1-cbr128-js.mp3; test \$? -eq 124"' \
  --customize-hook='chroot "$1" sh -c "test -f /usr/share/man/man1/merlivaid3-cli.1.gz && test -f /usr/share/doc/merlivaid3/copyright"' \
  bookworm "$target/root" http://deb.debian.org/debian </dev/null
echo "The package is lintian-clean, installs, and both programs run in a fresh Debian 12 (the window offscreen)."
