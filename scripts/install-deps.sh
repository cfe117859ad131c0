#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Quick and silent when everything is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # the Check build compiles with clang, links with lld, and needs clang's
  # sanitizer runtimes
  clang lld libclang-rt-dev
  # Qt 5 modules
  qtbase5-dev qtbase5-dev-tools qttools5-dev-tools libqt5sql5-sqlite
  # the full load binds rows through SQLite's own interface
  libsqlite3-dev
  qtscript5-dev qtmultimedia5-dev libqt5multimedia5-plugins libqt5svg5-dev
  qtwebengine5-dev libqt5webchannel5-dev libqt5opengl5-dev
  # other libraries
  libgoogle-glog-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev libopencv-imgcodecs-dev
  libquazip1-qt5-dev libqrencode-dev libcurl4-openssl-dev libssl-dev libxlsxwriter-dev
  qtkeychain-qt5-dev
  # Qt's own dialogs and buttons in Chinese
  qttranslations5-l10n
  # CMYK JPEG print copies (Qt cannot write them)
  libjpeg-dev
  # fonts, the icon theme the pictures are drawn from, headless display, benchmarks
  fonts-noto-cjk breeze-icon-theme xvfb xauth libbenchmark-dev
  # certificates the HTTPS tests make for themselves
  openssl
  # reference tools the benchmarks compare against, and the web server
  # they fetch from
  sqlite3 curl nginx
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
