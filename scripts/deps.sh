#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# They are those of Debian 12 "bookworm" (Qt 6.4) or newer. Where they cannot
# be installed (not root and no sudo, sudo refused, apt-get failing) it prints
# the command an administrator runs instead and fails.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
      libqt6sql6-sqlite libgl-dev qt6-translations-l10n poppler-utils fonts-ipafont-gothic)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# Why the packages are not installed, then the line for an administrator.
for_administrator() {
  {
    echo "These Debian packages are missing: ${missing[*]}"
    echo "$1 An administrator installs them with:"
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    echo "They need Debian 12 \"bookworm\" or newer (Qt 6.4 or newer)."
  } >&2
}

# sudo clears the environment, so the non-interactive setting goes through env.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    for_administrator "This account is not root and sudo is not installed."
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
if ! "${sudo_cmd[@]}" apt-get update -qq ||
   ! "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  for_administrator "They could not be installed from here (the message above says why)."
  exit 1
fi
