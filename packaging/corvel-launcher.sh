#!/bin/sh
# Starts Corvel in the user's own program folder. The program reads and writes its files under
# the folder it is started in, so each user gets one under the XDG data home, seeded from the
# shipped App and Help folders. Files already there are never replaced: the user's rate list
# and first-start flag stay as the program left them.
set -eu
prefix=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
shipped="$prefix/@CMAKE_INSTALL_DATADIR@/corvel"
folder="${XDG_DATA_HOME:-$HOME/.local/share}/corvel"

# Copies every file of the shipped folder $1 that is missing from the user's folder $2.
seed() {
  (cd "$1" && find . -type d) | while IFS= read -r dir; do
    mkdir -p "$2/$dir"
  done
  (cd "$1" && find . -type f) | while IFS= read -r file; do
    if [ ! -e "$2/$file" ] && [ ! -L "$2/$file" ]; then
      cp "$1/$file" "$2/$file"
    fi
  done
}

for sub in App Help; do
  seed "$shipped/$sub" "$folder/$sub"
done
cd "$folder"
exec "$prefix/@CORVEL_PROGRAM_DIR@/corvel" "$@"
