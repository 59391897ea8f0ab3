#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build, run and test.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libsqlcipher-dev libssl-dev libqscintilla2-qt6-dev
  libbenchmark-dev
  fonts-noto-cjk fonts-wqy-zenhei fonts-arphic-uming fonts-arphic-ukai fonts-arphic-gkai00mp
  galculator xdg-utils
  # Writer and Calc that can show a window (the -nogui variants conflict
  # with them); they convert headless as well.
  poppler-utils libreoffice-calc libreoffice-writer libreoffice-dev
  # An X server of a test's own, for an office that shows its documents, and
  # the user's click and key into such a document, and the window titles it keeps.
  xvfb xdotool x11-utils
  # A window manager's close request, sent by the tests themselves.
  libxcb1-dev
  libespeak-ng-dev espeak-ng-data qt6-multimedia-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  gstreamer1.0-tools gstreamer1.0-plugins-base-apps
  # A private sound service for the tests of the sound output and sound sources.
  pulseaudio pulseaudio-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
