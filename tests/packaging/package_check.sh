#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder and checks it:
# its file list against an install of the same build, the dependencies that
# dpkg-shlibdeps computed and the run-time ones we name, the programs run
# from the unpacked package, dpkg's install into an empty root, and apt's dry
# run of `apt install ./rid860_*.deb` on a system with nothing installed.
# Usage: package_check.sh <build folder> <version>
set -euo pipefail
build=$(cd "$1" && pwd) version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(find "$work/out" -maxdepth 1 -name 'rid860_*.deb')
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "rid860_${version}_$arch.deb" ]] || fail "package file name: $deb"

# --- the control fields
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == rid860 ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no Maintainer or Description"
depends=$(field Depends)
# From the libraries the programs link (dpkg-shlibdeps) ...
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsdl2-2.0-0 \
    libsdl2-mixer-2.0-0 libfluidsynth3 libespeak-ng1 libmecab2 libzip4 libavcodec59 libavformat59; do
    [[ ", $depends," == *", $lib "[\(,]* || ", $depends," == *", $lib,"* ]] ||
        fail "Depends lacks $lib: $depends"
done
# ... and what they open at run time.
for pkg in fonts-ipafont-gothic fonts-ipafont-mincho mecab-ipadic-utf8 espeak-ng-data timgm6mb-soundfont; do
    [[ ", $depends," == *", $pkg"[\ ,]* ]] || fail "Depends lacks $pkg: $depends"
done
[[ $depends != *"-dev"* ]] || fail "Depends names a development package: $depends"

# --- the same files as an install of the build, owned by root, nothing else
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$work/deb.list"
DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/root" && find . \( -type f -o -type l \) | sed 's|^\./|/|' | sort) >"$work/install.list"
diff -u "$work/install.list" "$work/deb.list" >"$work/list.diff" || fail "package and install differ: $(cat "$work/list.diff")"
dpkg-deb -c "$deb" | awk '$2 != "root/root" {print}' | grep . && fail "files not owned by root"
[[ $(grep -c . "$work/deb.list") -gt 8 ]] || fail "package holds only $(grep -c . "$work/deb.list") files"

# --- unpacked, the programs run and are stripped
dpkg-deb -x "$deb" "$work/x"
# The description names every command the package holds and counts its demo routes.
description=$(field Description | tr -s ' \n' ' ')
words=(none one two three four five six seven eight nine ten)
routes=$(find "$work/x/usr/share/rid860/demo" -name '*.hy3' | wc -l)
[[ $description == *"${words[$routes]} demo routes"* ]] ||
    fail "the Description does not say ${words[$routes]} demo routes: $description"
for exe in "$work"/x/usr/bin/*; do
    c=$(basename "$exe")
    [[ $c == rid860 || $description == *"$c "* ]] || fail "the Description does not name $c: $description"
done
for exe in "$work"/x/usr/bin/*; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$exe" --version 2>&1) ||
        fail "$(basename "$exe") --version from the package: $out"
    [[ $out == *"$version" ]] || fail "$(basename "$exe") --version: $out"
    file "$exe" | grep -q ", stripped" || fail "$(basename "$exe") is not stripped"
done
# dpkg itself accepts the package into an empty root (no scripts, no dependency check there).
mkdir -p "$work/dpkgroot/var/lib/dpkg/updates" "$work/dpkgroot/var/lib/dpkg/info"
touch "$work/dpkgroot/var/lib/dpkg/status"
dpkg --root="$work/dpkgroot" --force-depends --force-script-chrootless --force-not-root \
    --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg --root -i: $(cat "$work/dpkg.log")"
[[ -x $work/dpkgroot/usr/bin/rid860 ]] || fail "dpkg --root did not unpack /usr/bin/rid860"

# --- apt's dry run of `apt install ./rid860_*.deb` on a system with nothing
# installed yet: every dependency must resolve from the distribution's archive
# (this machine's package lists), the whole way down.
if apt-cache show libqt6widgets6 >/dev/null 2>&1; then
    : >"$work/empty-status"
    out=$(apt-get -o Dir::State::status="$work/empty-status" install --simulate -q "$deb" 2>&1) ||
        fail "apt-get install --simulate on an empty system: $out"
    grep -q "^Conf rid860 ($version " <<<"$out" || fail "apt would not install rid860: $out"
    for pkg in libqt6widgets6 fonts-ipafont-gothic mecab-ipadic-utf8; do
        grep -q "^Inst $pkg " <<<"$out" || fail "apt would not bring in $pkg: $(grep -c '^Inst' <<<"$out") packages"
    done
    echo "apt, from an empty system: $(grep -c '^Inst' <<<"$out") packages to install"
else
    echo "note: apt has no package lists here; its dry run was left out"
fi

if ((failures)); then
    echo "$failures failures"
    exit 1
fi
echo "package $(basename "$deb") checked: $(grep -c . "$work/deb.list") files; Depends: $depends"
