#!/usr/bin/env bash
# Builds the Debian package in a Release tree of its own and checks it as a
# distribution would: the files it holds, its control fields, the desktop
# entry, the AppStream metadata, lintian (errors fail, the rest is shown),
# the manual pages and the completion; then runs the packaged programs from
# the unpacked package as an installed program runs.
#
#   check-package.sh SOURCE_DIR BUILD_DIR VERSION CMAKE GENERATOR JOBS LIBDIR
# (LIBDIR: the situation-file library's folder under /usr)
set -euo pipefail
src=$1 build=$2 version=$3 cmake=$4 generator=$5 jobs=$6 libdir=/usr/$7

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { echo "--- $*"; }

step "build the package"
"$cmake" -S "$src" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
  -DNIMBULON_TESTS=OFF -DNIMBULON_BENCH=OFF -DNIMBULON_SANITIZE=OFF >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
rm -f "$build"/nimbulon_*.deb
"$cmake" --build "$build" -j "$jobs" --target package >"$build.build.log" 2>&1 ||
  { tail -n 60 "$build.build.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$build/nimbulon_${version}_${arch}.deb"
[[ -f $deb ]] || { echo "no $deb" >&2; ls "$build" >&2; exit 1; }
echo "$deb"

step "files"
listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
expect=(
  /usr/bin/nimbulon
  /usr/bin/nimbulon-cli
  /usr/share/applications/io.github.nimbulon.Nimbulon.desktop
  /usr/share/metainfo/io.github.nimbulon.Nimbulon.metainfo.xml
  /usr/share/mime/packages/nimbulon-weather.xml
  /usr/share/icons/hicolor/scalable/apps/io.github.nimbulon.Nimbulon.svg
  /usr/share/icons/hicolor/scalable/mimetypes/application-x-nimbulon-weather.svg
  /usr/share/man/man1/nimbulon.1.gz
  /usr/share/man/man1/nimbulon-cli.1.gz
  /usr/share/bash-completion/completions/nimbulon-cli
  /usr/share/doc/nimbulon/copyright
  /usr/share/doc/nimbulon/changelog.gz
  /usr/share/doc/nimbulon/manual/index.html
  /usr/share/doc-base/nimbulon-manual
  /usr/share/nimbulon/samples/airports.txt
  /usr/share/nimbulon/samples/eastern-us.awx
  /usr/share/nimbulon/samples/noaa-cycle.txt
  /usr/share/nimbulon/samples/metars-cache.csv
  /usr/share/nimbulon/samples/metars-cache.csv.gz
  /usr/share/nimbulon/samples/taf-cycle.txt
  /usr/share/nimbulon/samples/tafs-cache.csv
  /usr/share/nimbulon/samples/tafs-cache.csv.gz
)
for size in 16 22 32 48 64 128 256; do
  expect+=("/usr/share/icons/hicolor/${size}x${size}/apps/io.github.nimbulon.Nimbulon.png"
           "/usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-nimbulon-weather.png")
done
expect+=("$libdir/BGLDEC.DLL" "$libdir/nimbulon-cli-qt.so" /usr/share/nimbulon/nb1.txt /usr/share/nimbulon/nb2.txt)
for f in "${expect[@]}"; do
  grep -qxF "$f" <<<"$listing" || fail "the package lacks $f"
done
# Every user's station database is their own: none is shipped.
if grep -q 'stations\.loc$' <<<"$listing"; then fail "the package ships a stations.loc"; fi
if grep -q '^/usr/local\|^/home\|/build' <<<"$listing"; then fail "files outside /usr"; fi
if grep -qxF "$libdir/" <<<"$listing" && ! grep -q "^$libdir/[^/]" <<<"$listing"; then
  fail "an empty $libdir"
fi

step "control"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == nimbulon ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), not $version"
depends=$(field Depends)
for dep in libqt6widgets6 libqt6printsupport6 libqt6network6 libqt6httpserver6 libqt6gui6 zlib1g ca-certificates \
    libstdc++6; do
  grep -q "\b$dep\b" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
# The platform plugins the program opens its windows with come with
# libqt6gui6 on Debian 12; the package of the others is not needed.
if grep -q "qt6-qpa-plugins" <<<"$depends"; then fail "Depends names qt6-qpa-plugins: $depends"; fi
for f in Section Maintainer Homepage Description; do
  [[ -n $(field "$f") ]] || fail "no $f"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/pkg"
pkg=$root/pkg

step "changelog"
top=$(zcat "$pkg/usr/share/doc/nimbulon/changelog.gz" | head -n 1)
[[ $top == "nimbulon ($version) "* ]] || fail "the changelog's last entry is not $version: $top"

step "desktop-file-validate"
desktop-file-validate "$pkg/usr/share/applications/io.github.nimbulon.Nimbulon.desktop" ||
  fail "desktop-file-validate"

step "appstreamcli validate"
appstreamcli validate --no-net --explain "$pkg/usr/share/metainfo/io.github.nimbulon.Nimbulon.metainfo.xml" ||
  fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$pkg" || fail "appstreamcli validate-tree"
grep -q "<release version=\"$version\"" "$pkg/usr/share/metainfo/io.github.nimbulon.Nimbulon.metainfo.xml" ||
  fail "the metadata has no release $version"

step "lintian"
# Every tag is shown; errors fail. (Lintian warns when run as root.)
lintian_rc=0
tags=$(lintian --pedantic --display-info --show-overrides --fail-on error "$deb" 2>&1) || lintian_rc=$?
grep -v 'running with root privileges' <<<"$tags" || true
((lintian_rc == 0)) || fail "lintian reports errors"

step "manual pages"
cli=$pkg/usr/bin/nimbulon-cli
for page in "$pkg"/usr/share/man/man1/*.1.gz "$pkg/usr/share/doc/nimbulon/changelog.gz"; do
  # gzip -n: no file name (flag 8) and no time stamp in the header.
  header=$(od -An -tu1 -N8 "$page" | tr -s ' ')
  [[ $header == " 31 139 8 0 0 0 0 0" ]] || fail "$(basename "$page") has a name or time in it: $header"
done
for page in "$pkg"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
done
# The page of the tool names every command its help lists.
page_text=$(gzip -dc "$pkg/usr/share/man/man1/nimbulon-cli.1.gz")
for c in $(sh "$src/packaging/cli-doc.sh" commands "$cli"); do
  grep -qxF ".SS \"$c\"" <<<"$page_text" || fail "nimbulon-cli.1 has no command $c"
done
grep -qF "\"Nimbulon $version\"" <<<"$page_text" || fail "nimbulon-cli.1 does not name version $version"
# As man shows them on a terminal of 80 columns: no line wider, and each
# command's synopsis one block, every word of its usage in the lines from
# the command's first synopsis line to the first blank line.
for page in "$pkg"/usr/share/man/man1/*.1.gz; do
  width=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 wc -L)
  ((width <= 80)) || fail "$(basename "$page") is $width columns wide"
done
shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$pkg/usr/share/man/man1/nimbulon-cli.1.gz" 2>/dev/null)
for c in $(sh "$src/packaging/cli-doc.sh" commands "$cli"); do
  usage=$("$cli" "$c" --help | awk '/^usage: / { on = 1 } on && !/^(usage: | )/ { exit } on { sub(/^usage: /, ""); print }')
  block=$(awk -v c="$c" '!on && $1 == "nimbulon-cli" && $2 == c { on = 1 } on && /^[[:space:]]*$/ { exit } on' <<<"$shown")
  for word in $usage; do
    grep -qF -- "$word" <<<"$block" || fail "the synopsis of $c in nimbulon-cli.1 lacks $word: $block"
  done
done

step "bash completion"
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _nimbulon_cli nimbulon-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"' complete "$pkg/usr/share/bash-completion/completions/nimbulon-cli" "$@"
}
[[ $(complete_words nimbulon-cli st) == stations ]] || fail "nimbulon-cli st<TAB>: $(complete_words nimbulon-cli st)"
[[ $(complete_words nimbulon-cli stations i) == import ]] || fail "stations i<TAB>"
[[ $(complete_words nimbulon-cli report a.wx --st) == --stations ]] || fail "report --st<TAB>"
[[ $(complete_words nimbulon-cli fe) == fetch ]] || fail "nimbulon-cli fe<TAB>: $(complete_words nimbulon-cli fe)"
[[ $(complete_words nimbulon-cli fetch a.wx --u) == --url ]] || fail "fetch --u<TAB>"
# Options whose usage lists their values offer them.
[[ $(complete_words nimbulon-cli print a.wx --page-size "") == "A4 Letter A5 A7" ]] ||
  fail "print --page-size <TAB>: $(complete_words nimbulon-cli print a.wx --page-size "")"
[[ $(complete_words nimbulon-cli report a.wx KCLE --page-size L) == Letter ]] || fail "report --page-size L<TAB>"
[[ $(complete_words nimbulon-cli random --level "") == "0 1 2" ]] ||
  fail "random --level <TAB>: $(complete_words nimbulon-cli random --level "")"

step "copyright"
# Every shipped sample is named in a stanza of its own.
for sample in "$pkg"/usr/share/nimbulon/samples/*; do
  name=samples/$(basename "$sample")
  grep -E "^Files:" "$pkg/usr/share/doc/nimbulon/copyright" | grep -qw -- "$name" ||
    fail "the copyright file does not name $name"
done

step "the packaged programs"
[[ $("$cli" --version) == "nimbulon-cli $version" ]] || fail "nimbulon-cli --version: $("$cli" --version)"
# The tool starts without Qt; its module brings Qt to the commands that draw,
# print or use the network.
needed=$(readelf -d "$cli" | grep NEEDED)
if grep -q 'libQt6' <<<"$needed"; then fail "nimbulon-cli itself needs Qt: $needed"; fi
# --version and --help need no display.
gui_version=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$pkg/usr/bin/nimbulon" --version 2>&1)
[[ $gui_version == "nimbulon $version" ]] || fail "nimbulon --version: $gui_version"
# The hand-written page knows every option the program takes.
gui_page=$(gzip -dc "$pkg/usr/share/man/man1/nimbulon.1.gz")
for option in $(env -u DISPLAY "$pkg/usr/bin/nimbulon" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  [[ $option == --help-all ]] && continue
  grep -qF -- "${option//-/\\-}" <<<"$gui_page" || fail "nimbulon.1 lacks $option"
done
# On a desktop the program opens its windows through the xcb platform
# plugin: that, and the offscreen one the checks below use, come from a
# package the package depends on.
if command -v xvfb-run >/dev/null; then
  plugins=$(QT_DEBUG_PLUGINS=1 xvfb-run -a -s '-screen 0 640x480x24' env QT_QPA_PLATFORM=xcb HOME="$root" \
              XDG_CONFIG_HOME="$root/.config" XDG_DATA_HOME="$root/xcb-data" XDG_RUNTIME_DIR="$root" \
              "$pkg/usr/bin/nimbulon" --settings "$root/xcb.ini" --quit-after-start 2>&1 |
            grep -o '"[^"]*/plugins/platforms/[^"]*" loaded library' | cut -d'"' -f2 | sort -u)
  [[ -n $plugins ]] || fail "nimbulon started on xcb with no platform plugin"
  for plugin in $plugins; do
    owner=$(dpkg -S "$plugin" 2>/dev/null | cut -d: -f1)
    [[ -n $owner ]] && grep -q "\b$owner\b" <<<"$depends" ||
      fail "the platform plugin $plugin comes from ${owner:-no package}, not a dependency"
  done
fi
export QT_QPA_PLATFORM=offscreen
# A new user's first start, from the unpacked package as from /usr: the
# station database and the sample set go to the user's data folder, never
# beside the program.
home=$root/home
mkdir -p "$home"
env -u XDG_DATA_HOME HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$root" \
  "$pkg/usr/bin/nimbulon" --settings "$home/nimbulon.ini" --quit-after-start 2>"$root/gui.err" ||
  fail "nimbulon --quit-after-start: $(cat "$root/gui.err")"
data=$home/.local/share/nimbulon
[[ -s $data/stations.loc ]] || fail "no station database in the user's data folder"
[[ -s $data/eastern-us.wx ]] || fail "no sample weather set in the user's data folder"
[[ ! -e $pkg/usr/bin/stations.loc ]] || fail "a stations.loc beside the installed program"
report=$(env -u XDG_DATA_HOME HOME="$home" "$cli" report "$data/eastern-us.wx" KCLE)
grep -q "KCLE - Cleveland Hopkins" <<<"$report" || fail "nimbulon-cli does not use the user's database: $report"
# The installed tool finds its Qt module where the package put it.
env -u XDG_DATA_HOME HOME="$home" "$cli" report "$data/eastern-us.wx" KCLE --pdf "$root/kcle.pdf" 2>"$root/pdf.err" &&
  [[ -s $root/kcle.pdf ]] || fail "the packaged tool prints no PDF: $(cat "$root/pdf.err")"
# The installed tool finds the situation-file library and the templates
# where the package put them.
out=$(mktemp -d)
situation=(env -u XDG_DATA_HOME HOME="$home" "$cli" situation "$data/eastern-us.wx" --departure KCLE --enroute KPIT
           --arrival KBKL)
"${situation[@]}" --stn "$out/flight.stn" >/dev/null 2>"$out/err" && [[ -s $out/flight.stn ]] ||
  fail "the packaged situation-file library does not write: $(cat "$out/err")"
"${situation[@]}" --adventure "$out" >/dev/null 2>"$out/err" && [[ -s $out/nb.txt ]] ||
  fail "the packaged adventure templates are not found: $(cat "$out/err")"
# The packaged tool writes X-Plane's file and serves FlightGear.
"$cli" export "$data/eastern-us.wx" --format xplane -o "$out/METAR.rwx" >/dev/null 2>"$out/err" &&
  [[ -s $out/METAR.rwx ]] || fail "the packaged export does not write: $(cat "$out/err")"
"$cli" serve "$data/eastern-us.wx" --port 0 >"$out/serve" 2>"$out/err" &
serve_pid=$!
for _ in $(seq 50); do grep -q 'metar-url' "$out/serve" && break; sleep 0.1; done
port=$(grep -o '127\.0\.0\.1:[0-9]*' "$out/serve" | head -n 1 | cut -d: -f2)
exec 3<>"/dev/tcp/127.0.0.1/${port:-0}" && printf 'GET /KCLE.TXT HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3 &&
  answer=$(timeout 5 cat <&3) && exec 3<&- || answer=
grep -q '^HTTP/1.1 200' <<<"$answer" && grep -q '^KCLE ' <<<"$answer" ||
  fail "the packaged feed does not answer: ${answer:-nothing} $(cat "$out/err")"
kill -INT "$serve_pid"
wait "$serve_pid" || fail "the packaged feed did not end cleanly"
rm -rf "$out"

if ((failures > 0)); then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "the package $(basename "$deb") passed"
