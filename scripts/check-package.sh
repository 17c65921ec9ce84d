#!/usr/bin/env bash
# Checks a Debian package of the program as a user's machine gets it: lintian
# (its errors fail), the menu entry, the software-centre data and the manual
# page as their own validators read them; then installs it with apt-get, runs
# the window (under Xvfb) and the commands as an unprivileged user, finds the
# manual page and the completion, removes the package and checks that none of
# its files is left and that the user's sets.ini stays.
#
# Usage: scripts/check-package.sh PACKAGE.deb [BUILD-DIR]
# The commands' output is compared with BUILD-DIR/bin/oeecalc (default
# build). Needs root (or sudo). The unprivileged user is the one who called
# sudo; as root under CI (CI=true) a user is made for the check and removed.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "$1")
BUILD_DIR="${2:-build}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
fail() {
  echo "check-package: $*" >&2
  exit 1
}

version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$("$BUILD_DIR/bin/oeecalc" --version | cut -d' ' -f2)" ] || fail "package version $version is not the build's"
dpkg-query -W -f='${Status}' oeecalc 2>/dev/null | grep "install ok installed" >/dev/null &&
  fail "oeecalc is installed already: remove it first (apt-get purge oeecalc)"

# the unprivileged user the program is run as, known before anything is installed
if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  user=$SUDO_USER
elif [ "$(id -u)" -ne 0 ]; then
  user=$(id -un)
elif [ "${CI:-}" = true ]; then
  user=oeecalc-check-$$
else
  fail "as root this check needs a plain user to run the program as: run it through sudo as yourself, or with CI=true to have it make the user oeecalc-check-$$ for the check (removed after); nothing was installed"
fi
echo "check-package: checks $(basename "$deb"), installs it with apt-get, runs it as the user $user$([ "$user" = "oeecalc-check-$$" ] && echo " (made for the check)"), and purges it again"

echo "== lintian"
status=0
report=$(lintian --fail-on error -I "$deb" 2>&1) || status=$?
# (lintian warns when run as root; the package is only read)
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
# the build's hardening flags reached the binaries; no ldconfig for private libraries
tags=$(grep -o 'hardening-no-[a-z-]*\|maintscript-calls-ldconfig' <<<"$report" | sort -u | tr '\n' ' ') || true
[ -z "$tags" ] || fail "lintian: $tags"

echo "== menu entry, software-centre data, manual page"
files=$(mktemp -d)
made_user=""
cleanup() {
  rm -rf "$files"
  if [ -n "${tmp:-}" ]; then $SUDO rm -rf "$tmp"; fi
  if dpkg-query -W -f='${Status}' oeecalc 2>/dev/null | grep "installed" >/dev/null; then
    $SUDO apt-get purge -y -qq oeecalc >/dev/null || true
  fi
  if [ -n "$made_user" ]; then userdel -r "$made_user" 2>/dev/null || true; fi
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$files"
desktop-file-validate "$files"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml
for page in man1/oeecalc.1.gz pl/man1/oeecalc.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$files/usr/share/man/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page $page: $warnings"
done
zcat "$files/usr/share/man/man1/oeecalc.1.gz" | grep '[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]' >/dev/null && fail "the default manual page is not English"
grep -q '^StartupWMClass=oeecalc$' "$files"/usr/share/applications/*.desktop || fail "the menu entry names no window class"
dpkg-deb -f "$deb" Description | grep 'Polish and English' >/dev/null || fail "the description does not name the languages"
grep -q '<lang[^>]*>en</lang>' "$files"/usr/share/metainfo/*.metainfo.xml || fail "the software-centre data does not name English"
for script in postinst postrm; do
  dpkg-deb -I "$deb" "$script" 2>/dev/null | grep ldconfig >/dev/null && fail "the package's $script calls ldconfig"
done
for size in 48 64 128 256; do
  [ -f "$files/usr/share/icons/hicolor/${size}x${size}/apps/oeecalc.png" ] || fail "no ${size}x${size} icon"
done

echo "== install"
if ! out=$($SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" 2>&1 >/dev/null); then
  echo "$out" >&2
  grep -q 'Could not get lock\|is held by process\|Unable to acquire' <<<"$out" &&
    fail "apt is busy: another package manager holds its lock; run the check again when it has finished"
  fail "apt-get could not install $(basename "$deb")"
fi
mapfile -t installed < <(dpkg -L oeecalc)
if [ "$user" = "oeecalc-check-$$" ]; then
  made_user=$user
  useradd --create-home --shell /bin/bash "$made_user"
fi
home=$(getent passwd "$user" | cut -d: -f6)
# the window's temporary and runtime folders: the user's own, removed after
if [ "$(id -un)" = "$user" ]; then tmp=$(mktemp -d); else tmp=$($SUDO runuser -u "$user" -- mktemp -d); fi
as_user() {
  if [ "$(id -un)" = "$user" ]; then
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 TMPDIR="$tmp" XDG_RUNTIME_DIR="$tmp" "$@"
  else
    $SUDO runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 TMPDIR="$tmp" XDG_RUNTIME_DIR="$tmp" "$@"
  fi
}

echo "== the commands as $user"
[ "$(command -v oeecalc)" = /usr/bin/oeecalc ] || fail "oeecalc is not /usr/bin/oeecalc"
[ "$(as_user oeecalc --version)" = "oeecalc $version" ] || fail "oeecalc --version"
[ "$(as_user oeecalc report --json)" = "$("$BUILD_DIR/bin/oeecalc" report --json)" ] ||
  fail "oeecalc report --json differs from the build's"
sets="$home/.local/share/orvexsoft/zephan_mes_client_pro/sets.ini"
# the shipped English, from the installed data folder
[ "$(as_user oeecalc --lang en report)" = "$("$BUILD_DIR/bin/oeecalc" --lang en report)" ] ||
  fail "oeecalc --lang en report differs from the build's"
as_user oeecalc --lang en report | grep 'ą\|ę\|ł\|ś' >/dev/null && fail "oeecalc --lang en report is not English"
as_user oeecalc --lang xx report >/dev/null 2>&1 && fail "oeecalc --lang xx is taken"
as_user oeecalc store A --tz 500 >/dev/null
[ -f "$sets" ] || fail "store A did not write $sets"
as_user oeecalc report --set A --json | grep '"tz": 500' >/dev/null || fail "report --set A does not read the stored set"
as_user oeecalc render main --out "$home/main.png" && [ -s "$home/main.png" ] || fail "render main"
# the SVG writer is a library of the package's own, loaded when first needed
as_user oeecalc render sets --out "$home/sets.svg" && grep -q "<svg" "$home/sets.svg" || fail "render sets as SVG"
# root too keeps its sets in its own data folder, never beside the program
root_data=$($SUDO sh -c 'echo ${XDG_DATA_HOME:-$HOME/.local/share}')/orvexsoft/zephan_mes_client_pro
root_had_sets=no
$SUDO test -e "$root_data/sets.ini" && root_had_sets=yes
$SUDO oeecalc store B --tz 500 >/dev/null || fail "store B as root"
[ ! -e /usr/bin/sets.ini ] || fail "sets.ini was written beside the installed program"
[ "$root_had_sets" = yes ] || $SUDO rm -f "$root_data/sets.ini"

echo "== the window under Xvfb"
status=0
as_user xvfb-run -a timeout 5 oeecalc || status=$?
[ "$status" -eq 124 ] || fail "the window did not keep running (exit status $status)"

echo "== manual page and completion"
[ "$(LC_ALL=C man -w oeecalc)" = /usr/share/man/man1/oeecalc.1.gz ] || fail "man -w oeecalc"
[ "$(LC_ALL=pl_PL.UTF-8 man -w oeecalc)" = /usr/share/man/pl/man1/oeecalc.1.gz ] || fail "man -w oeecalc under a Polish locale"
completion=/usr/share/bash-completion/completions/oeecalc
[ -f "$completion" ] || fail "no $completion"
offered=$(as_user bash --norc -c "source $completion; COMP_WORDS=(oeecalc report --convert ''); COMP_CWORD=3; _oeecalc; echo \${COMPREPLY[*]}")
[ "$offered" = "ecp count occ" ] || fail "the completion offers '$offered' for report --convert"
offered=$(as_user bash --norc -c "source $completion; COMP_WORDS=(oeecalc --lang en re); COMP_CWORD=3; _oeecalc; echo \${COMPREPLY[*]}")
[ "$offered" = "report render" ] || fail "the completion offers '$offered' for oeecalc --lang en re"
for f in /usr/share/zsh/vendor-completions/_oeecalc /usr/share/fish/vendor_completions.d/oeecalc.fish; do
  [ -f "$f" ] || fail "no $f"
done
if command -v fish >/dev/null; then
  offered=$(as_user fish -c "complete -C'oeecalc --lang en re'" | cut -f1 | sort | tr '\n' ' ')
  [ "$offered" = "render report " ] || fail "fish offers '$offered' for oeecalc --lang en re"
fi

echo "== remove"
# what an earlier release, run by root, left beside the program goes with the purge
$SUDO sh -c 'printf "[b0]\ntz=1\n" > /usr/bin/sets.ini; : > /usr/bin/.sets.ini.lock'
$SUDO apt-get purge -y -qq oeecalc >/dev/null
for f in /usr/bin/sets.ini /usr/bin/.sets.ini.lock; do [ ! -e "$f" ] || fail "$f is left after the purge"; done
dpkg-query -W -f='${Status}' oeecalc 2>/dev/null | grep "installed" >/dev/null && fail "oeecalc is still installed"
for f in "${installed[@]}"; do
  if [ -f "$f" ] || [ -L "$f" ]; then fail "$f is left after removal"; fi
done
[ -f "$sets" ] || fail "the removal took the user's $sets"
echo "check-package: $(basename "$deb") is fine"
