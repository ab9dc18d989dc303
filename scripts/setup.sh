#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache pkg-config git
    libsdl2-dev libpng-dev libfreetype-dev libfontconfig-dev libcairo2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation fonts-urw-base35 console-setup-linux
    xvfb xauth libx11-dev libxtst6 zlib1g-dev xclip
    poppler-utils
    netpbm giflib-tools
    texlive-latex-base texlive-lang-cyrillic ghostscript
    cups printer-driver-cups-pdf libcups2-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
