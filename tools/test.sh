#!/usr/bin/env bash
# Builds everything and runs every test: core, core under AddressSanitizer and
# UBSan, and the window tests on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
cd build
ctest --output-on-failure -j "$(nproc)"
