#!/bin/sh
# Runs `make test` (or other make arguments) of a checkout on another Debian release, as a fresh
# machine of that release would: in a root made with debootstrap from Debian's archive, upgraded,
# with make installing the rest. The root is made once and reused; the checkout is copied into it
# on each run, its build folder there kept, so a later run on a newer head builds only what
# changed. The run is in private mount, PID and network namespaces, the root made the namespace's
# own / (not a plain chroot, in which the kernel refuses the namespaces the engine's sandbox
# makes), so nothing it mounts outlives it and its tests meet nothing of the machine's.
#
#   tools/debian-root-test.sh <suite> <checkout> [<root folder> [<make argument>...]]
#   e.g. tools/debian-root-test.sh trixie . /work/deb13-root test > deb13.log 2>&1
#
# The root folder (default /var/tmp/marvek-debian-<suite>) must be outside the checkout. Needs
# root, debootstrap (installed with apt-get when missing) and unshare.
set -eu

usage="usage: $0 <suite> <checkout> [<root folder> [<make argument>...]]"
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
suite=$1
checkout=$(cd "$2" && pwd)
root=$(realpath -m "${3:-/var/tmp/marvek-debian-$suite}")
shift 2
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- test
mirror=http://deb.debian.org/debian
# Inside the root: where the checkout goes, and the mark of a finished debootstrap.
copy=/srv/marvek-tolin-desktop
ready=.marvek-root-ready

case "$suite" in
  '' | *[!a-z]*) echo "$usage: the suite is a release's name, such as trixie" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0 must run as root (debootstrap, mounts, namespaces)" >&2; exit 1; }
case "$root" in
  / | "$checkout" | "$checkout"/*)
    echo "the root folder must be outside the checkout $checkout, and not /: $root" >&2
    exit 2
    ;;
esac
mkdir -p "$root"

# One run at a time per root.
exec 9>"$root.lock"
flock -n 9 || { echo "another run is using $root" >&2; exit 1; }

# The root, made once. A debootstrap that stopped part way leaves no mark but its working folder:
# the partial root is removed and made again, the packages already fetched kept in the cache
# beside it. Any other folder that is not empty is left alone.
if [ ! -e "$root/$ready" ]; then
  if [ -n "$(ls -A "$root")" ] && [ ! -d "$root/debootstrap" ]; then
    echo "$root is neither empty nor a root this script made; name another folder" >&2
    exit 1
  fi
  if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
  fi
  echo "making the $suite root in $root"
  rm -rf --one-file-system "$root"
  mkdir -p "$root" "$root.cache"
  debootstrap --variant=minbase --include=make,ca-certificates --cache-dir="$root.cache" \
    "$suite" "$root" "$mirror"
  touch "$root/$ready"
fi

# The release's updates and security fixes as well, as an installed system has them; name
# resolution for apt, and localhost for the tests' loopback servers.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $mirror-security $suite-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
grep -qs '^127\.0\.0\.1[[:space:]].*localhost' "$root/etc/hosts" ||
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"

# The checkout's files, without its build folders and history; the root's build folder stays.
# Times are kept, so unchanged files are not rebuilt.
echo "copying $checkout into $root$copy"
mkdir -p "$root$copy"
find "$root$copy" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
tar -C "$checkout" --exclude=./build --exclude=./.git -cf - . | tar -C "$root$copy" -xf -

# Runs `sh -c <script> <argument>...` in the root, in mount and PID namespaces of its own: the
# root mounted on itself and moved over /, so that it is the namespace's root rather than a chroot
# inside it; its own /proc for the new PID namespace, the machine's devices and /sys, and fresh
# /tmp and /dev/shm. With --net first, a network namespace of its own as well, with loopback only:
# the tests' displays, buses and servers then meet nothing of the machine's (another test run's
# X server on the same display number, say). The lock stays with this script; the root's
# programs get no stray descriptor.
# shellcheck disable=SC2016 # expanded by the inner shell
inside='set -eu
exec 9>&-
root=$1 net=$2 script=$3
shift 3
[ -z "$net" ] || ip link set lo up
mount --rbind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
cd "$root"
mount --move . /
exec chroot . /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin sh -c "$script" sh "$@"'
in_root() {
  net=""
  if [ "$1" = --net ]; then
    net=--net
    shift
  fi
  script=$1
  shift
  unshare --mount --pid --fork --propagation private $net \
    sh -c "$inside" inside "$root" "$net" "$script" "$@"
}
command -v ip >/dev/null || { echo "$0 needs ip (iproute2) for the tests' loopback" >&2; exit 1; }

# With the network: the release's updates, and what the make arguments need installed.
# shellcheck disable=SC2016 # expanded in the root
in_root 'set -eu
  copy=$1
  shift
  apt-get update -qq
  apt-get upgrade -y -qq -o Dpkg::Use-Pty=0
  cd "$copy"
  tools/install-deps.sh
  for kind in "$@"; do
    case "$kind" in bench | lint) tools/install-deps.sh "$kind" ;; esac
  done' "$copy" "$@"

# Without it: the run itself.
# shellcheck disable=SC2016 # expanded in the root
in_root --net 'set -eu
  copy=$1
  shift
  . /etc/os-release
  echo "running make $* in $PRETTY_NAME, with loopback only"
  cd "$copy"
  exec make "$@"' "$copy" "$@"
