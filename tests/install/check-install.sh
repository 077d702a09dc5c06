#!/usr/bin/env bash
# Installs the build into a throwaway root and checks what a desktop needs of it: the programs
# answer --version and --help, the menu entries and the AppStream file pass their validators, the icons and
# the help page are in their places.
set -euo pipefail
build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$("$usr/bin/shangtong-cli" --version)" = "shangtong-cli $version" ] || fail "shangtong-cli --version"
[ "$("$usr/bin/shangtong" --version)" = "shangtong $version" ] || fail "shangtong --version"
# Usage asked for is printed and the program leaves, without making a program folder.
for p in shangtong shangtong-cli; do
  help=$(HOME="$root/home" XDG_DATA_HOME= SHANGTONG_HOME= "$usr/bin/$p" --help) || fail "$p --help exits with $?"
  [[ $help == "usage: $p "* ]] || fail "$p --help prints no usage"
done
[ ! -e "$root/home" ] || fail "--help made a program folder"

desktops=("$usr"/share/applications/*.desktop)
[ ${#desktops[@]} -ge 2 ] || fail "the program's and the till's menu entries"
for d in "${desktops[@]}"; do
  desktop-file-validate "$d" || fail "desktop-file-validate $d"
  exec_line=$(sed -n 's/^Exec=//p' "$d")
  [ -x "$usr/bin/${exec_line%% *}" ] || fail "$d starts ${exec_line%% *}, which is not installed"
done
for m in "$usr"/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --pedantic --no-net "$m" >/dev/null || { appstreamcli validate --pedantic --no-net "$m"; fail "appstreamcli validate $m"; }
  grep -q "<release version=\"$version\"" "$m" || fail "$m names another version"
done
for size in 16 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/shangtong.png"
  [ -s "$icon" ] || fail "icon $icon"
  head -c 8 "$icon" | od -An -tx1 | grep -q "89 50 4e 47" || fail "$icon is no PNG"
done
grep -q "期初" "$usr/share/help/zh_CN/shangtong/index.html" || fail "help page"
echo "install tree ok"
