#!/usr/bin/env bash
# Installs what is missing, builds, and starts ORVAN Mail.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

orv_install_packages
orv_build build
if [ "${1:-}" = "--demo" ]; then
    # A throw-away data folder with sample messages; the desktop's settings stay untouched.
    shift
    demo_home="$(mktemp -d "${TMPDIR:-/tmp}/orvan-mail-demo.XXXXXX")"
    trap 'rm -rf "$demo_home"' EXIT
    export ORVAN_MAIL_HOME="$demo_home" XDG_DATA_HOME="$demo_home/xdg"
    build/src/app/orvmail-demo-fill assets/demo/messages.txt
    build/src/app/orvmail "$@"
    exit
fi
exec build/src/app/orvmail "$@"
