#!/usr/bin/env bash
# Installs the Debian packages a task needs: scripts/deps.sh LIST... with the lists below.
# As root: apt-get installs what is missing. Otherwise: prints the install line and fails.
set -euo pipefail

# Building and running the window and the command line (./run).
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libcli11-dev
  libsqlite3-dev
  libicu-dev libkakasi2-dev
  zlib1g-dev
)

# Building and running the tests on top of that (./test): GoogleTest, clang's libFuzzer, the
# AppStream checker for the metainfo test, a JSON parser for the command line's output, the
# locale sources from which tests make a Latin-1 and a Japanese locale, and FAT/exFAT images
# mounted through FUSE for the stick tests, read back by fatsort.
test_packages=(
  clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev nlohmann-json3-dev
  appstream
  fusefat exfat-fuse dosfstools exfatprogs fatsort
  locales
)

# Benchmarks (TagLib is what they compare with).
bench_packages=(
  libbenchmark-dev libtag1-dev mp3val
)

# The screenshot of the README (a real window under Xvfb).
screenshot_packages=(
  xvfb xauth imagemagick
)

# The Debian package and its check in a fresh Debian root (scripts/check-deb.sh).
package_packages=(
  dpkg-dev fakeroot mmdebstrap lintian
)

packages=()
for list in "${@:-run}"; do
  case "$list" in
    run) packages+=("${run_packages[@]}") ;;
    test) packages+=("${test_packages[@]}") ;;
    bench) packages+=("${bench_packages[@]}") ;;
    screenshot) packages+=("${screenshot_packages[@]}") ;;
    package) packages+=("${package_packages[@]}") ;;
    *)
      echo "deps.sh: unknown list \"$list\" (run, test, bench, screenshot, package)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
  exit 0
fi

line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
echo "Missing Debian packages. Install them with:" >&2
if command -v sudo >/dev/null 2>&1; then
  echo "  sudo sh -c '$line'" >&2
else
  echo "  su -c '$line'" >&2
fi
exit 1
