#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts Corvel in the user's own program folder. The program reads and writes its files under
# the folder it is started in, so each user gets one under the XDG data home, seeded from the
# shipped App and Help folders. Files already there are never replaced, but for help pages the
# user left as they were: the user's rate list and first-start flag stay as the program left
# them.
set -eu
prefix=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
program="$prefix/@CORVEL_PROGRAM_DIR@/corvel"
shipped="$prefix/@CMAKE_INSTALL_DATADIR@/corvel"

# The program reads a relative file argument against the folder the launcher was started in,
# which it leaves for the user's own; --help tells from it where the presets live.
CORVEL_LAUNCHED_FROM=$(pwd 2>/dev/null || true)
export CORVEL_LAUNCHED_FROM

# Asking for the usage or the version needs no folder of the user's.
for arg in "$@"; do
  case $arg in
    --help | --version) exec "$program" "$@" ;;
  esac
done

# Says why the program cannot start, and what to do, in the language --help uses ($1 English,
# $2 Chinese): on standard error, and in a window that the program shows when there is a display
# (started from a menu, nobody sees a terminal).
fail() {
  case ${LC_ALL:-${LC_MESSAGES:-${LANG:-}}} in
    zh*) message="corvel：$2" ;;
    *) message="corvel: $1" ;;
  esac
  echo "$message" >&2
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    CORVEL_LAUNCHER_FAILURE=$message exec "$program"
  fi
  exit 1
}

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
    fail "cannot find your home folder (HOME is not set and the user database has none); set HOME to your home folder and start Corvel again" \
      "找不到您的主文件夹（HOME 未设置，用户数据库中也没有）。请把 HOME 设为您的主文件夹，然后重新启动 Corvel。"
  fi
  data="$home/.local/share"
fi
folder="$data/corvel"

# The program writes where it starts: a folder another user could have put there or could swap
# (root started with someone else's HOME or XDG_DATA_HOME, a link planted there, a folder above
# that another user owns or may write) is refused rather than written through. Every folder from
# the root down is checked, not only the last, and checked again from where the launcher stands
# once it has changed into it, so that a folder swapped in between is caught.
uid=$(id -u)
# Whether the user or the superuser owns $1 (the owner of a folder can always write it).
ours() {
  [ "$1" = "$uid" ] || [ "$1" = 0 ]
}
# Stops, naming the folder $2 and what is wrong with it ($1: "owner" when it, or a link there,
# belongs to another user; "writable" when others may write it).
refuse() {
  case $1 in
    owner)
      fail "$2 belongs to another user; not starting there. Start Corvel as your own user with your own HOME, or set XDG_DATA_HOME to a folder of yours" \
        "$2 属于其他用户，不在那里启动。请以您自己的用户身份、使用您自己的 HOME 启动 Corvel，或把 XDG_DATA_HOME 设为您自己的文件夹。"
      ;;
    *)
      fail "others may write $2; not starting there. Make it writable by you alone (chmod go-w), or set XDG_DATA_HOME to a folder of yours" \
        "其他用户可以写入 $2，不在那里启动。请让它只有您自己可以写入（chmod go-w），或把 XDG_DATA_HOME 设为您自己的文件夹。"
      ;;
  esac
}
# Whether nobody but the user and the superuser can write the folder $1.
private_folder() {
  ours "$(stat -L -c %u -- "$1")" && [ $((0$(stat -L -c %a -- "$1") & 022)) -eq 0 ]
}
# The program's link rule: a link is followed when whoever could have made it could already
# reach what it leads to (the user, the superuser, or the owner of its target), or when it sits
# in a folder nobody but the user and the superuser can write.
link_followed() {
  maker=$(stat -c %u -- "$1")
  ours "$maker" || [ "$maker" = "$(stat -L -c %u -- "$1" 2>/dev/null)" ] ||
    private_folder "$(dirname -- "$1")"
}
# What is wrong with $1, if it stands: nothing (no output) for a folder, or a link the rule
# follows to one, that only the user or the superuser owns and that nobody else may write, or a
# sticky one of theirs (as /tmp is); else "owner" or "writable".
wrong() {
  if [ -L "$1" ] && ! link_followed "$1"; then
    echo owner
  elif [ -e "$1" ]; then
    if ! ours "$(stat -L -c %u -- "$1")"; then
      echo owner
    elif ! private_folder "$1" && [ ! -k "$1" ]; then
      echo writable
    fi
  fi
}
# Checks $1 and every folder above it, from the root down, and stops at the first unfit one.
own() {
  why=$(wrong /)
  [ -z "$why" ] || refuse "$why" /
  path=""
  rest=${1#/}
  while [ -n "$rest" ]; do
    part=${rest%%/*}
    case $rest in
      */*) rest=${rest#*/} ;;
      *) rest="" ;;
    esac
    [ -n "$part" ] || continue
    path="$path/$part"
    why=$(wrong "$path")
    [ -z "$why" ] || refuse "$why" "$path"
  done
}
# The system's reason ($1, as mkdir or cp gave it in the C locale) in the words of the message,
# so that no English reason stands in a Chinese sentence, and what the user can do about it.
cannot_prepare() {
  case $1 in
    "owner "*) refuse owner "${1#owner }" ;;
    "writable "*) refuse writable "${1#writable }" ;;
    *"No space left on device"* | *"Disk quota exceeded"*)
      en="the disk is full"
      zh="磁盘空间已满"
      en_do="free some space and start Corvel again"
      zh_do="请腾出一些磁盘空间，然后重新启动 Corvel。"
      ;;
    *)
      case $1 in
        *"Permission denied"* | *"Operation not permitted"*)
          en="you may not write there"
          zh="您没有在那里写入的权限"
          ;;
        *"Read-only file system"*)
          en="the disk it is on is read-only"
          zh="它所在的磁盘是只读的"
          ;;
        *"Not a directory"* | *"File exists"*)
          en="a file stands where a folder is needed"
          zh="路径上有一个文件占着文件夹的位置"
          ;;
        *)
          en=$(printf '%s' "$1" | head -n 1)
          zh="系统未能创建其中的文件夹或文件"
          ;;
      esac
      en_do="make that folder writable, or set XDG_DATA_HOME to a folder you can write, and start Corvel again"
      zh_do="请让该文件夹可以写入，或把 XDG_DATA_HOME 设为您可以写入的文件夹，然后重新启动 Corvel。"
      ;;
  esac
  fail "cannot prepare your folder $folder: $en; $en_do" "无法准备您的文件夹 $folder：$zh。$zh_do"
}

# Copies every file of the shipped folder $1 that is missing from the folder $2 here, never
# through a link; fails at the first folder or file that cannot be made, or that is unfit (what
# is wrong with it and its full path).
seed() {
  [ ! -L "$2" ] || return 0
  (cd "$1" && find . -type d) | while IFS= read -r dir; do
    sub=$2${dir#.}
    why=$(wrong "$sub")
    [ -z "$why" ] || { echo "$why $here/$sub" >&2; exit 1; }
    if [ ! -L "$sub" ]; then
      mkdir -p -- "$sub" || exit 1
      why=$(wrong "$sub")
      [ -z "$why" ] || { echo "$why $here/$sub" >&2; exit 1; }
    fi
  done || return 1
  (cd "$1" && find . -type f) | while IFS= read -r file; do
    target=$2${file#.}
    if [ ! -e "$target" ] && [ ! -L "$target" ] && [ ! -L "$(dirname -- "$target")" ]; then
      cp --no-dereference --no-clobber -- "$1/$file" "$target" || exit 1
    fi
  done
}

# The help pages follow the installed version: a page the user left as the launcher last put it
# there (its checksum is in App/ShippedHelp.sha256) is replaced by the shipped one when that
# differs, and a page the user changed is theirs and stays. An older version's read-me, which
# was GBK, counts as left as it was when it holds the shipped text in GBK.
update_help() {
  record=App/ShippedHelp.sha256
  if [ -L Help ] || [ -L App ] || [ -L "$record" ]; then
    return 0
  fi
  (cd "$shipped/Help" && find . -type f) | while IFS= read -r file; do
    page=Help${file#.}
    if [ ! -f "$page" ] || [ -L "$page" ] || [ -L "$(dirname -- "$page")" ]; then
      continue
    fi
    sum=$(sha256sum <"$shipped/Help/$file" | cut -d ' ' -f 1)
    have=$(sha256sum <"$page" | cut -d ' ' -f 1)
    last=""
    if [ -f "$record" ]; then
      last=$(awk -v file="$file" 'substr($0, 67) == file { print substr($0, 1, 64) }' "$record")
    fi
    if [ "$have" != "$sum" ] && { [ "$have" = "$last" ] || { [ "$file" = ./用前必读.txt ] &&
      iconv -f UTF-8 -t GBK "$shipped/Help/$file" 2>/dev/null | cmp -s - "$page"; }; }; then
      rm -f -- "$page.corvel-new"
      cp -- "$shipped/Help/$file" "$page.corvel-new" && mv -f -- "$page.corvel-new" "$page" ||
        exit 1
      have=$sum
    fi
    # What the page is as the launcher put it: the shipped version, or the last one it put
    # there, which a page the user changed no longer is.
    if [ "$have" = "$sum" ]; then
      printf '%s  %s\n' "$sum" "$file"
    elif [ -n "$last" ]; then
      printf '%s  %s\n' "$last" "$file"
    fi
  done >"$record.new" && mv -f -- "$record.new" "$record"
}

own "$folder"
if ! reason=$(export LC_ALL=C; mkdir -p -- "$folder" 2>&1); then
  cannot_prepare "$reason"
fi
own "$folder"
cd "$folder" 2>/dev/null || fail "cannot enter your folder $folder; make sure you may open it and start Corvel again" \
  "无法进入您的文件夹 $folder。请确认您有权打开它，然后重新启动 Corvel。"
# Checked again from where the launcher stands: the folder it is in, by the way the system took
# there, every folder above it too. A folder swapped in since the check by name is caught here;
# from now on every name is taken from here, and the program holds this folder from its start.
here=$(pwd -P)
own "$here"
[ "$(stat -c %d:%i .)" = "$(stat -c %d:%i "$here")" ] ||
  fail "$folder was moved while Corvel was starting; start Corvel again" \
    "Corvel 启动期间 $folder 被移动了。请重新启动 Corvel。"
for sub in App Help; do
  why=$(wrong "$sub")
  [ -z "$why" ] || refuse "$why" "$here/$sub"
done
for sub in App Help; do
  if ! reason=$(export LC_ALL=C; seed "$shipped/$sub" "$sub" 2>&1); then
    cannot_prepare "$(printf '%s' "$reason" | head -n 1)"
  fi
done
if ! reason=$(export LC_ALL=C; update_help 2>&1); then
  cannot_prepare "$reason"
fi
exec "$program" "$@"
