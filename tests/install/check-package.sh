#!/usr/bin/env bash
# Makes the Debian package from the build into a temporary folder, unpacks it with dpkg -x into a
# throwaway root and checks what a Debian user and lintian ask of it: the dependencies, manual
# pages that list every command, the bash completion, the copyright and changelog, the scalable
# icon and the AppStream file. Skipped (77) where dpkg-deb is missing.
set -euo pipefail
build=$1
version=$2
command -v dpkg-deb >/dev/null && command -v cpack >/dev/null || { echo "dpkg-deb is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/shangtong_"$version"-*_amd64.deb)
root="$work/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
field() { dpkg-deb -f "$deb" "$1"; }

# What every install needs, what shared books need, what ODBC import may need.
for p in libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n fonts-noto-cjk libqt6core6; do
  [[ ", $(field Depends)," == *", $p"[\ ,]* ]] || fail "Depends lacks $p: $(field Depends)"
done
[[ $(field Depends) != *psql* && $(field Depends) != *odbc* ]] || fail "Depends names a part only some installs need"
[ "$(field Recommends)" = "libqt6sql6-psql, postgresql-client" ] || fail "Recommends: $(field Recommends)"
[[ $(field Suggests) == libqt6sql6-odbc,*unixodbc* ]] || fail "Suggests: $(field Suggests)"

# Manual pages: compressed, readable by man, and the command-line page lists every command.
for page in shangtong shangtong-cli; do
  file="$usr/share/man/man1/$page.1.gz"
  gzip -t "$file" || fail "$file"
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
  fi
done
commands=$("$usr/bin/shangtong-cli" --help | sed -n '/^commands:/,$p' | awk 'NR > 1 {print $1}' | sort)
listed=$(zcat "$usr/share/man/man1/shangtong-cli.1.gz" | sed -n '/^\.SH COMMANDS/,/^\.SH [^C]/p' |
         awk '/^\.TP/ {getline; print $2}' | sed 's/\\-/-/g' | sort)
[ -n "$commands" ] && [ "$commands" = "$listed" ] || fail "man shangtong-cli lists <$listed>, the program has <$commands>"

# Bash completion, where bash-completion loads it; with bash-completion present it completes.
completion="$usr/share/bash-completion/completions/shangtong-cli"
[ -s "$completion" ] || fail "no bash completion"
if [ -f /usr/share/bash-completion/bash_completion ]; then
  got=$(bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"
        COMP_WORDS=(shangtong-cli help close-); COMP_CWORD=2; COMP_LINE="shangtong-cli help close-"; COMP_POINT=${#COMP_LINE}
        _shangtong_cli "$2" close- help; echo "${COMPREPLY[*]}"' _ "$completion" "$usr/bin/shangtong-cli")
  [ "$got" = "close-month close-year" ] || fail "completion of 'help close-' gives <$got>"
fi

# Copyright in the machine-readable format, the Debian changelog of this version.
doc="$usr/share/doc/shangtong"
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' || fail "copyright format"
grep -q '^License: GPL-3.0+$' "$doc/copyright" || fail "copyright licence"
zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -q "^shangtong ($version-[0-9]*) " || fail "changelog.Debian of $version"

# The scalable icon beside the drawn sizes, and the AppStream file.
svg="$usr/share/icons/hicolor/scalable/apps/shangtong.svg"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "scalable icon"
[ -s "$usr/share/icons/hicolor/48x48/apps/shangtong.png" ] || fail "48 px icon"
meta="$usr/share/metainfo/cn.baichuan.shangtong.metainfo.xml"
grep -q "<release version=\"$version\"" "$meta" || fail "no release entry for $version"
grep -q '<developer_name>' "$meta" || fail "no developer name"
grep -q '<content_rating type="oars-1.1"' "$meta" || fail "no content rating"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$meta" >/dev/null || { appstreamcli validate --pedantic --no-net "$meta"; fail "appstreamcli"; }
fi

# lintian, where installed, at the level the package is held to.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' || true
  lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian"
fi
echo "package ok"
