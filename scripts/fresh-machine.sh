#!/usr/bin/env bash
# Runs the README's two set-up commands (scripts/demo.sh, then scripts/test.sh)
# on a fresh Debian 12: a new minbase bookworm root made by debootstrap in
# DIR, the checkout's committed tree copied in with git archive, both
# commands run in it under chroot. Run by hand as root (it takes about 40
# minutes); the root is left in DIR for a look afterwards.
#
#   fresh-machine.sh DIR [MIRROR]
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: $0 DIR [MIRROR]" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "$0: run it as root (debootstrap and chroot need it)" >&2; exit 2; }
root=$(realpath -m "$1")
# The mirror this machine's apt already uses, unless one is given.
mirror=${2:-$({ cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true; } |
  sed -n 's/^URIs: *\([^ ]*\/debian\)$/\1/p;s/^deb \([^ ]*\/debian\) bookworm .*/\1/p' | head -n 1)}
[[ -n $mirror ]] || { echo "$0: no Debian mirror found in apt's sources; give one" >&2; exit 2; }
checkout=$(cd "$(dirname "$0")/.." && pwd)
[[ ! -e $root ]] || [[ -z $(ls -A "$root") ]] || {
  echo "$0: $root is not empty; give a new directory" >&2
  exit 2
}

if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT
trap "exit 130" INT TERM
bind() {
  mkdir -p "$root$1"
  mount "${@:2}" "$root$1"
  mounted+=("$root$1")
}

echo "== debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror"
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "== copying the checkout (git archive HEAD) to /src"
mkdir -p "$root/src"
git -C "$checkout" archive HEAD | tar -x -C "$root/src"

bind /proc -t proc proc
bind /sys -t sysfs sysfs
bind /dev --bind /dev
bind /dev/pts --bind /dev/pts

in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  TERM="${TERM:-dumb}" /bin/bash -c "$1"; }
echo "== scripts/demo.sh"
in_root "cd /src && scripts/demo.sh"
echo "== scripts/test.sh"
in_root "cd /src && scripts/test.sh"
echo "== both commands passed on a fresh Debian 12"
