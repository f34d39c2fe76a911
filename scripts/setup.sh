#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; only what is missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql
      libsqlite3-dev libpq-dev libssl-dev fonts-wqy-microhei xvfb xauth poppler-utils postgresql-15
      libpcsclite-dev pcscd vsmartcard-vpcd cups cups-client printer-driver-cups-pdf
      breeze-icon-theme libqt6svg6
      python3 openbox xdotool x11-utils imagemagick)  # the end-to-end suite: a desktop and its screenshots
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
