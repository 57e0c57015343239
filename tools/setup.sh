#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are
# missing, and any further packages named as arguments. As root it installs
# them; otherwise it prints the command and stops.
set -e
need=""
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in g++ cmake make libncurses-dev libgtest-dev libbenchmark-dev tmux \
  libcli11-dev nlohmann-json3-dev libcsv-dev libpng-dev python3-jsonschema xxd \
  emscripten node-acorn "$@"; do
  have "$p" || need="$need $p"
done
# The page's build and tests: Node.js with npm, and the three engines the
# page is tested in: Chromium, Firefox ESR, and WebKitGTK's WebDriver with its
# MiniBrowser, on an X server of Xvfb's. A machine may have Node.js and npm
# from elsewhere than Debian; those serve as well.
for p in nodejs:node npm:npm chromium:chromium firefox-esr:firefox-esr webkit2gtk-driver:WebKitWebDriver xvfb:xvfb-run; do
  command -v "${p#*:}" >/dev/null 2>&1 || have "${p%%:*}" || need="$need ${p%%:*}"
done
[ -z "$need" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$need"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $need
else
  echo "MORLIT needs these Debian packages:$need" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install$need" >&2
  exit 1
fi
