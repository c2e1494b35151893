#!/usr/bin/env bash
# Installs what is missing, builds, and starts ORVAN Mail.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

orv_install_packages
orv_build build
exec build/src/app/orvmail "$@"
