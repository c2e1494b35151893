#!/usr/bin/env bash
# The program installed as a Linux program: "cmake --install" into a temporary prefix with
# DESTDIR, the installed programs run and find their files there, the desktop entry and the
# AppStream file pass the desktop's validators, the manual pages render, the completion of
# orvmail-cli offers commands, folders and accounts, and "cpack -G DEB" packs it all with its
# dependencies named. Skipped (exit 77) where the Debian packaging tools are missing.
# Usage: install_test.sh BUILD-FOLDER
set -euo pipefail

build=$(cd "$1" && pwd)
for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli man; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (tools/setup.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/orvan-install-test.XXXXXX")
program_pid=""
cleanup() {
    [[ -n $program_pid ]] && kill -KILL "$program_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

root=$work/root
prefix=$root/usr
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" ||
    fail "cmake --install: $(cat "$work/install.log")"

echo "== the files are in their standard places"
for file in bin/orvmail bin/orvmail-cli share/orvan-mail/help/0-index.html \
    share/orvan-mail/snd15.wav share/applications/orvan-mail.desktop \
    share/metainfo/org.orvan.mail.metainfo.xml share/icons/hicolor/scalable/apps/orvan-mail.svg \
    share/icons/hicolor/48x48/apps/orvan-mail.png share/icons/hicolor/256x256/apps/orvan-mail.png \
    share/man/man1/orvmail.1.gz share/man/man1/orvmail-cli.1.gz \
    share/bash-completion/completions/orvmail-cli \
    share/doc/orvan-mail/fonts/LICENSE-RobotoCondensed.txt; do
    [[ -f $prefix/$file ]] || fail "$file is not installed"
done
[[ $(head -c 4 "$prefix/share/icons/hicolor/48x48/apps/orvan-mail.png" | tail -c 3) == PNG ]] ||
    fail "the 48x48 icon is no PNG picture"

echo "== the desktop's validators accept the entry and the AppStream file"
desktop-file-validate "$prefix/share/applications/orvan-mail.desktop" ||
    fail "desktop-file-validate"
grep -qx 'MimeType=x-scheme-handler/mailto;message/rfc822;' \
    "$prefix/share/applications/orvan-mail.desktop" || fail "the entry's MimeType"
appstreamcli validate --no-net "$prefix/share/metainfo/org.orvan.mail.metainfo.xml" ||
    fail "appstreamcli validate"

echo "== the manual pages render without warnings"
for page in orvmail orvmail-cli; do
    MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$prefix/share/man/man1/$page.1.gz" \
        >"$work/$page.txt" 2>"$work/$page.warnings"
    [[ ! -s $work/$page.warnings ]] || fail "$page(1): $(cat "$work/$page.warnings")"
done
grep -q 'Usage: orvmail-cli fetch \[ACCOUNT\]' "$work/orvmail-cli.txt" ||
    fail "orvmail-cli(1) lacks the help of fetch"

# Nothing below may reach the desktop's keyring or the user's own data.
export HOME=$work/user XDG_DATA_HOME=$work/user/data XDG_CONFIG_HOME=$work/user/config
unset DBUS_SESSION_BUS_ADDRESS
# Data folders made private from the start: the program asks nothing before its log opens.
home=$work/mail
mkdir -m 700 "$home" "$HOME" "$work/build-run"

echo "== the installed orvmail-cli runs"
"$prefix/bin/orvmail-cli" --help >"$work/cli-help.txt" || fail "orvmail-cli --help"
grep -q '^Commands:' "$work/cli-help.txt" || fail "orvmail-cli --help lists no commands"

echo "== the installed program starts and finds its files under the prefix"
# Starts a copy on the data folder with the activity log on and returns its two lines on
# where it found its help pages and sound effects.
found_files() {
    local program=$1 data=$2
    rm -f "$data/log.txt"
    ORVAN_MAIL_HOME=$data QT_QPA_PLATFORM=offscreen "$program" /log >"$work/program.out" 2>&1 &
    program_pid=$!
    for _ in $(seq 600); do
        grep -q 'Sound effects:' "$data/log.txt" 2>/dev/null && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null || fail "$program ended at its start: $(cat "$work/program.out")"
    kill -TERM "$program_pid"
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$program_pid" 2>/dev/null || true
    program_pid=""
    grep -a '^\*\*\* \(Help pages\|Sound effects\):' "$data/log.txt" | tr -d '\r'
}
expected="*** Help pages: $prefix/share/orvan-mail/help/0-index.html ***
*** Sound effects: $prefix/share/orvan-mail/ ***"
actual=$(found_files "$prefix/bin/orvmail" "$home")
[[ $actual == "$expected" ]] || fail "the installed program found: $actual"

echo "== the copy in the build folder still finds its files beside itself"
actual=$(found_files "$build/src/app/orvmail" "$work/build-run")
expected="*** Help pages: $build/src/app/help/0-index.html ***
*** Sound effects: $build/src/app/ ***"
[[ $actual == "$expected" ]] || fail "the build folder's program found: $actual"

echo "== the completion offers commands, folders and accounts"
echo secret | "$prefix/bin/orvmail-cli" --home "$home" accounts add --name Home \
    --address me@home.example --pop3 127.0.0.1:1 --user me --password-stdin >/dev/null ||
    fail "accounts add"
# The replies of the completion for a command line whose last word is being completed.
complete_line() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
             _orvmail_cli; printf "%s\n" "${COMPREPLY[@]}"' \
        complete "$prefix/share/bash-completion/completions/orvmail-cli" "$@"
}
cli=$prefix/bin/orvmail-cli
complete_line "$cli" fe | grep -qx fetch || fail "no command completed"
complete_line "$cli" --home "$home" list In | grep -qx Inbox || fail "no folder completed"
complete_line "$cli" --home "$home" search --folder Tr | grep -qx Trash ||
    fail "no folder completed after --folder"
complete_line "$cli" --home "$home" fetch "" | grep -qx Home || fail "no account name completed"
complete_line "$cli" --home "$home" fetch "" | grep -qx k0000 || fail "no account key completed"
[[ -z $(complete_line "$cli" --home "$work/absent" list "") ]] ||
    fail "completion on a missing data folder offered folders"
[[ ! -e $work/absent ]] || fail "completion made the missing data folder"

echo "== cpack builds the Debian package with its dependencies named"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -20 "$work/cpack.log")"
package=$(ls "$work"/package/orvan-mail_*.deb)
dpkg-deb --info "$package" >"$work/info.txt"
depends=$(sed -n 's/^ Depends: //p' "$work/info.txt")
echo "Depends: $depends"
for needed in libqt6widgets6 libc6 xdg-utils fonts-noto-core; do
    [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed"
done
dpkg-deb --contents "$package" >"$work/contents.txt"
for file in ./usr/bin/orvmail ./usr/bin/orvmail-cli ./usr/share/orvan-mail/help/0-index.html \
    ./usr/share/applications/orvan-mail.desktop ./usr/share/man/man1/orvmail-cli.1.gz; do
    grep -q " $file\$" "$work/contents.txt" || fail "the package lacks $file"
done
echo "PASS"
