#!/usr/bin/env bash
# Installs what is missing, builds, and starts ORVAN Mail (or with --package packs it as a .deb).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

orv_install_packages
orv_build build
if [ "${1:-}" = "--package" ]; then
    # The Debian package, from the build just made: build/orvan-mail_<version>_<arch>.deb.
    (cd build && cpack -G DEB)
    exit
fi
if [ "${1:-}" = "--demo" ]; then
    # A throw-away data folder with sample messages and an account on private mail servers
    # on 127.0.0.1; the desktop's settings stay untouched. The servers get a folder of their
    # own with a short path (the POP3 server's sockets live in it) that the mail user of the
    # POP3 server may enter, while the data folder stays private.
    shift
    demo_home="$(mktemp -d "${TMPDIR:-/tmp}/orvan-mail-demo.XXXXXX")"
    demo_servers="$(mktemp -d /tmp/orvan-demo-srv.XXXXXX)"
    trap 'tools/mailservers/demo.sh stop "$demo_servers"; rm -rf "$demo_home" "$demo_servers"' EXIT
    export ORVAN_MAIL_HOME="$demo_home" XDG_DATA_HOME="$demo_home/xdg"
    build/src/app/orvmail-demo-fill assets/demo/messages.txt
    tools/mailservers/demo.sh start "$demo_servers" build/src/cli/orvmail-cli
    build/src/app/orvmail "$@"
    exit
fi
exec build/src/app/orvmail "$@"
