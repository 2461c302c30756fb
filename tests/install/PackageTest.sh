#!/usr/bin/env bash
# The package as shipped: built by the package preset (optimised, hardened,
# only what it installs, in build-package/) and `cpack -G DEB`, it is small,
# stripped, has its files, Depends, copyright and changelog, and lintian finds
# no error or warning in it. Where the machine allows it (root, apt-get, the
# package not installed already) it is installed with apt-get, runs a command
# against the demo world from another directory, and is removed again;
# otherwise that part is skipped (exit 77) after saying why.
#
#   PackageTest.sh SOURCE-DIRECTORY
# shellcheck source=Preamble.sh
source "$(dirname "$0")/Preamble.sh"
source_dir=$1

package=hyra-tarn
installed_here=
cleanup() {
  if [[ -n $installed_here ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 \
      "$package" >/dev/null || echo "FAIL: $package could not be removed"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$source_dir" && cmake --preset package && cmake --build --preset package -j2) \
  >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
build=$source_dir/build-package
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(find "$work" -maxdepth 1 -name "${package}_*.deb")
[[ -f $deb ]] || { echo "FAIL: no package was made"; exit 1; }

# Stripped and optimised it is well under 2 MiB (a debug build packs 26 MB).
size=$(stat -c %s "$deb")
((size < 2 * 1024 * 1024)) || fail "the package takes $size bytes"
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $lint"
dpkg-deb -x "$deb" "$work/tree"
version=$(dpkg-deb -f "$deb" Version)
[[ $(zcat "$work/tree/usr/share/doc/$package/changelog.Debian.gz" | head -1) == \
  "$package ($version) "* ]] || fail "changelog.Debian does not begin with version $version"
while IFS= read -r binary; do
  ! readelf -S "$binary" | grep -q '\.symtab' || fail "${binary#"$work/tree"} keeps its symbol table"
done < <(find "$work/tree/usr/bin" "$work/tree/usr/lib" -type f)

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsqlite3-0; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/hyracli ./usr/bin/hyrasim ./usr/lib/hyracli/plugins/tarn.plugin.so \
  ./usr/lib/hyracli/libhyrahost.so ./usr/share/man/man1/hyracli.1.gz ./usr/share/man/man1/hyrasim.1.gz \
  ./usr/share/bash-completion/completions/hyracli ./usr/share/doc/hyra-tarn/copyright; do
  [[ $contents == *" $file"* ]] || fail "the package lacks $file"
done
check_failures

skip() {
  echo "package built and checked; not installed: $*"
  exit 77
}
[[ $(id -u) == 0 ]] || skip "not root"
command -v apt-get >/dev/null || skip "no apt-get"
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
  skip "$package is installed already and is left alone"

installed_here=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
run /usr/bin/hyrasim init --demo >/dev/null || fail "the packaged hyrasim does not run"
out=$(run /usr/bin/hyracli storage internal tarn kiroprovider set -v vp1 -a array-a -p 1 -i true 2>&1)
[[ $? == 0 && $out == "Successfully Updated VP with name : vp1" ]] ||
  fail "the packaged hyracli does not update a provider: $out"
[[ $(man -w hyracli 2>/dev/null) == /usr/share/man/man1/hyracli.1* ]] || fail "man does not find hyracli(1)"

check_failures
echo "package: installed, ran and removed"
