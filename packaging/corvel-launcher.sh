#!/bin/sh
# Starts Corvel in the user's own program folder. The program reads and writes its files under
# the folder it is started in, so each user gets one under the XDG data home, seeded from the
# shipped App and Help folders. Files already there are never replaced: the user's rate list
# and first-start flag stay as the program left them.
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
# Where the checks of the folders above the user's own start.
home=${HOME:-$(getent passwd "$(id -u)" 2>/dev/null | cut -d: -f6)}
top=${data%/}
case $folder in
  /?*/*) if [ -n "${home%/}" ] && [ "${folder#"${home%/}"/}" != "$folder" ]; then top=${home%/}; fi ;;
esac

# The program writes where it starts: a folder another user could have put there or could swap
# (root started with someone else's HOME, a link planted there, a folder above that another user
# owns or may write) is refused rather than written through. Every folder from HOME (or from
# XDG_DATA_HOME, when it lies elsewhere) down is checked, not only the last.
uid=$(id -u)
# Whether the user or the superuser owns $1 (the owner of a folder can always write it).
ours() {
  [ "$1" = "$uid" ] || [ "$1" = 0 ]
}
refuse_other() {
  fail "$1 belongs to another user; not starting there. Start Corvel as your own user with your own HOME, or set XDG_DATA_HOME to a folder of yours" \
    "$1 属于其他用户，不在那里启动。请以您自己的用户身份、使用您自己的 HOME 启动 Corvel，或把 XDG_DATA_HOME 设为您自己的文件夹。"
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
# Whether $1, if it stands, is a folder (or a link the rule follows to one) that only the user and
# the superuser own and may write, or a sticky one of theirs (as /tmp is).
owned() {
  if [ -L "$1" ] && ! link_followed "$1"; then
    return 1
  fi
  if [ -e "$1" ]; then
    ours "$(stat -L -c %u -- "$1")" &&
      { private_folder "$1" || [ -k "$1" ]; }
  fi
}
# Checks every folder from the top of the user's own down to $1.
own() {
  case $1 in
    "$top" | "$top"/*) rest=${1#"$top"} path=$top ;;
    *) rest="" path=$1 ;;
  esac
  while :; do
    owned "$path" || refuse_other "$path"
    [ -n "$rest" ] || break
    rest=${rest#/}
    path="$path/${rest%%/*}"
    case $rest in
      */*) rest=${rest#*/} ;;
      *) rest="" ;;
    esac
  done
}
# The system's reason ($1, as mkdir or cp gave it in the C locale) in the words of the message,
# so that no English reason stands in a Chinese sentence, and what the user can do about it.
cannot_prepare() {
  case $1 in
    "owner "*) refuse_other "${1#owner }" ;;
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

# Copies every file of the shipped folder $1 that is missing from the user's folder $2, never
# through a link; fails at the first folder or file that cannot be made, or that belongs to
# another user ("owner" and its path).
seed() {
  if [ -L "$2" ] || [ -L "$folder" ]; then
    return 0
  fi
  (cd "$1" && find . -type d) | while IFS= read -r dir; do
    owned "$2/$dir" || { echo "owner $2/$dir" >&2; exit 1; }
    if [ ! -L "$2/$dir" ]; then
      mkdir -p "$2/$dir" || exit 1
      owned "$2/$dir" || { echo "owner $2/$dir" >&2; exit 1; }
    fi
  done || return 1
  (cd "$1" && find . -type f) | while IFS= read -r file; do
    if [ ! -e "$2/$file" ] && [ ! -L "$2/$file" ] && [ ! -L "$(dirname "$2/$file")" ]; then
      cp --no-dereference --no-clobber -- "$1/$file" "$2/$file" || exit 1
    fi
  done
}

# An older version shipped the read-me in GBK, which the desktop's text editor shows garbled; a
# copy the user has not changed is replaced by the shipped one, which is UTF-8.
update_readme() {
  readme="$folder/Help/用前必读.txt"
  if [ -f "$readme" ] && [ ! -L "$readme" ] && [ ! -L "$folder/Help" ] &&
    iconv -f UTF-8 -t GBK "$shipped/Help/用前必读.txt" 2>/dev/null | cmp -s - "$readme"; then
    cp -- "$shipped/Help/用前必读.txt" "$readme" || exit 1
  fi
}

own "$folder"
if ! reason=$(export LC_ALL=C; mkdir -p -- "$folder" 2>&1); then
  cannot_prepare "$reason"
fi
own "$folder"
for sub in App Help; do
  own "$folder/$sub"
done
for sub in App Help; do
  if ! reason=$(export LC_ALL=C; seed "$shipped/$sub" "$folder/$sub" 2>&1); then
    cannot_prepare "$(printf '%s' "$reason" | head -n 1)"
  fi
done
if ! reason=$(export LC_ALL=C; update_readme 2>&1); then
  cannot_prepare "$reason"
fi
cd "$folder" 2>/dev/null || fail "cannot enter your folder $folder; make sure you may open it and start Corvel again" \
  "无法进入您的文件夹 $folder。请确认您有权打开它，然后重新启动 Corvel。"
exec "$program" "$@"
