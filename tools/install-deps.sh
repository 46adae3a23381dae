#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need.
# Safe to run again: apt skips what is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

PKGS=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-declarative-private-dev qt6-tools-dev
  qt6-webengine-dev qt6-webchannel-dev qt6-websockets-dev qt6-httpserver-dev
  qt6-multimedia-dev qt6-networkauth-dev qt6-svg-dev qt6-charts-dev qt6-shadertools-dev
  qt6-qpa-plugins qt6-image-formats-plugins qt6-wayland
  qml6-module-qtqml qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qml6-module-qttest qml6-module-qtwebengine qml6-module-qtwebchannel qml6-module-qtmultimedia
  qml6-module-qt5compat-graphicaleffects qml6-module-qtcharts qml6-module-qt-labs-platform
  qml6-module-qtcore qml6-module-qt-labs-qmlmodels qml6-module-qtquick-particles
  qml6-module-qt-labs-folderlistmodel
  qml6-module-qt-labs-lottieqt
  qt6-translations-l10n
  qcoro-qt6-dev nlohmann-json3-dev libsqlite3-dev zlib1g-dev libquazip1-qt6-dev
  libqrencode-dev libhnswlib-dev qtkeychain-qt6-dev libzip-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libxcb1-dev libgl1-mesa-dri libegl1 xvfb xauth dbus-x11
  fonts-noto-cjk fonts-material-design-icons-iconfont fonts-noto-color-emoji fonts-lxgw-wenkai
)
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || PKGS+=(nodejs npm)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
