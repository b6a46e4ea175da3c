#!/bin/sh
# Starts Corvel in the user's own program folder. The program reads and writes its files under
# the folder it is started in, so each user gets one under the XDG data home, seeded from the
# shipped App and Help folders. Files already there are never replaced: the user's rate list
# and first-start flag stay as the program left them.
set -eu
prefix=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
program="$prefix/@CORVEL_PROGRAM_DIR@/corvel"
shipped="$prefix/@CMAKE_INSTALL_DATADIR@/corvel"

# Asking for the usage or the version needs no folder of the user's.
for arg in "$@"; do
  case $arg in
    --help | --version) exec "$program" "$@" ;;
  esac
done

# Only an absolute XDG_DATA_HOME counts; a relative one is ignored, as the XDG rule says.
data=${XDG_DATA_HOME:-}
case $data in
  /*) ;;
  *) data="" ;;
esac
if [ -z "$data" ]; then
  # A session without HOME (a service, "env -i") still has the user database.
  home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
  if [ -z "$home" ]; then
    echo "corvel: cannot find your home folder (HOME is not set and the user database has none)" >&2
    exit 1
  fi
  data="$home/.local/share"
fi
folder="$data/corvel"

# The program writes where it starts: a folder of another user (root started with someone
# else's HOME, a link planted there) is refused rather than written through.
uid=$(id -u)
own() {
  if { [ -L "$1" ] && [ "$(stat -c %u -- "$1")" != "$uid" ]; } || { [ -e "$1" ] && [ ! -O "$1" ]; }; then
    echo "corvel: $1 belongs to another user; not starting there" >&2
    exit 1
  fi
}

# Copies every file of the shipped folder $1 that is missing from the user's folder $2, never
# through a link.
seed() {
  own "$2"
  if [ -L "$2" ] || [ -L "$folder" ]; then
    return
  fi
  (cd "$1" && find . -type d) | while IFS= read -r dir; do
    own "$2/$dir"
    if [ ! -L "$2/$dir" ]; then
      mkdir -p "$2/$dir"
      own "$2/$dir"
    fi
  done
  (cd "$1" && find . -type f) | while IFS= read -r file; do
    if [ ! -e "$2/$file" ] && [ ! -L "$2/$file" ] && [ ! -L "$(dirname "$2/$file")" ]; then
      cp --no-dereference --no-clobber -- "$1/$file" "$2/$file"
    fi
  done
}

own "$folder"
mkdir -p "$folder"
own "$folder"
for sub in App Help; do
  seed "$shipped/$sub" "$folder/$sub"
done
cd "$folder"
exec "$program" "$@"
