#!/bin/sh
# The program as a user gets it: installed into a scratch prefix by
# `cmake --install`, or unpacked from the Debian package cpack makes. One case
# per run, named by the first argument:
#   program   the installed tree, moved elsewhere, plays a clip with the
#             libads inside it
#   desktop   the desktop entry is valid and names the installed program and
#             icon; the icon comes in every size of the art
#   filetype  .divx files get their own type with the program as default
#             application; AVI files keep the system's type and applications
#   package   the .deb names its dependencies and holds only /usr; its
#             unpacked tree plays a clip
# Usage: installed_tree_test.sh CASE BUILD_DIR SOURCE_DIR CLIP
# CMAKE and CPACK name the tools of the build (default: from PATH). Needs an
# X display for the cases that play.
set -eu
test_case="$1" build="$2" source="$3" clip="$4"
cmake="${CMAKE:-cmake}"
cpack="${CPACK:-cpack}"
divx_type="video/x-divx"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/quorvid-install.XXXXXX")"
player_pid=""
cleanup() {
  if [ -n "$player_pid" ]; then
    kill -KILL "$player_pid" 2>/dev/null || true
    wait "$player_pid" 2>/dev/null || true
    cat "$scratch/player.err" >&2
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the command until it succeeds; fails with the description when the
# seconds run out first.
wait_until() { # seconds description command...
  limit="$1" what="$2"
  shift 2
  deadline=$(($(date +%s) + limit))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "no $what within $limit s"
    sleep 0.1
  done
}

install_tree() { # prefix
  "$cmake" --install "$build" --prefix "$1" > "$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "cmake --install into $1"; }
}

# True while the player runs; a child that has ended stays a zombie until
# the shell waits for it.
player_running() {
  state="$(awk '{ print $3 }' "/proc/$player_pid/stat" 2>/dev/null)" || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

player_playing() {
  grep -q "handleProc: libvlc_MediaPlayerPlaying" "$scratch/player.err" && return 0
  player_running || fail "the player ended before playing"
  return 1
}

# Starts the program on the clip as a desktop would, with nothing of the
# build's library path, waits until the engine plays, and ends it.
check_plays() { # program
  env -u LD_LIBRARY_PATH XDG_CONFIG_HOME="$scratch/config" "$1" "$clip" \
    < /dev/null 2> "$scratch/player.err" &
  player_pid=$!
  wait_until 60 "playback of $clip by $1" player_playing
  kill -TERM "$player_pid"
  wait "$player_pid" || true
  player_pid=""
}

# The program's libads as the loader finds it, outside any library path.
check_libads_inside() { # program root
  line="$(env -u LD_LIBRARY_PATH ldd "$1" | grep -F 'libads.so =>' || true)"
  case "$(echo "$line" | awk '{ print $3 }')" in
  "$2"/*) ;;
  *) fail "$1 does not load libads from inside $2: '$line'" ;;
  esac
}

case_program() {
  install_tree "$scratch/installed"
  mv "$scratch/installed" "$scratch/moved"
  check_libads_inside "$scratch/moved/bin/quorvid" "$scratch/moved"
  check_plays "$scratch/moved/bin/quorvid"
}

case_desktop() {
  prefix="$scratch/prefix"
  install_tree "$prefix"
  entry="$prefix/share/applications/quorvid.desktop"
  report="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  [ -x "$prefix/bin/$program" ] || fail "Exec names '$program', which is not installed in bin"
  icon="$(sed -n 's/^Icon=//p' "$entry")"

  expected=""
  for art in "$source"/res/art/IDI_PLAYER_*.png; do
    size="$(basename "$art" .png | sed 's/^IDI_PLAYER_//')"
    installed="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    cmp -s "$art" "$installed" || fail "$(basename "$art") is not installed as $installed"
    file -b "$installed" | grep -q "^PNG image data, $size x $size," ||
      fail "$installed is not a $size-pixel PNG: $(file -b "$installed")"
    expected="$expected$installed
"
  done
  [ -n "$expected" ] || fail "no icon art in $source/res/art"
  actual="$(find "$prefix/share/icons" -type f | sort)"
  [ "$actual" = "$(printf '%s' "$expected" | sort)" ] ||
    fail "the icon folders hold other files than the art's sizes: $actual"
}

# What xdg-mime's own lookup (generic desktop) and GIO's (the file managers
# of GTK desktops) answer, in the scratch environment.
xdg_type() { xdg-mime query filetype "$1"; }
gio_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }

# A desktop of the scratch prefix alone, whose databases hold the system's
# file types beside the program's, as /usr/share does once the package is
# installed; xdg-mime takes its generic path, GIO stays off the session bus.
# Sets avi_type to the system's type of AVI files.
enter_scratch_desktop() { # prefix
  export XDG_CURRENT_DESKTOP=X-Generic GIO_USE_VFS=local
  export XDG_CONFIG_HOME="$scratch/config" XDG_CONFIG_DIRS="$scratch/config-dirs"
  export XDG_DATA_HOME="$scratch/data"
  avi_type="$(XDG_DATA_DIRS=/usr/share xdg_type "$scratch/x.avi")"
  [ -n "$avi_type" ] || fail "the system database gives AVI files no type"

  cp /usr/share/mime/packages/freedesktop.org.xml "$1/share/mime/packages/"
  export XDG_DATA_DIRS="$1/share"
  # GIO offers only applications whose program is on the path.
  export PATH="$1/bin:$PATH"
  # A scratch database needs no syncing to disk, which takes seconds.
  report="$(PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database "$1/share/mime" 2>&1)" ||
    fail "update-mime-database: $report"
  [ -z "$report" ] || fail "update-mime-database: $report"
  update-desktop-database "$1/share/applications" || fail "update-desktop-database"
}

case_filetype() {
  prefix="$scratch/prefix"
  install_tree "$prefix"
  for name in x.divx X.DIVX x.avi; do
    cp "$clip" "$scratch/$name"
  done
  enter_scratch_desktop "$prefix"
  while read -r lookup name expected; do
    answer="$("$lookup" "$scratch/$name" < /dev/null)"
    [ "$answer" = "$expected" ] || fail "$lookup gives $name the type '$answer', not '$expected'"
  done <<TABLE
xdg_type x.divx $divx_type
xdg_type X.DIVX $divx_type
xdg_type x.avi $avi_type
gio_type x.divx $divx_type
gio_type X.DIVX $divx_type
gio_type x.avi $avi_type
TABLE

  default="$(xdg-mime query default "$divx_type")"
  [ "$default" = quorvid.desktop ] || fail "xdg-mime's default for $divx_type is '$default'"
  gio mime "$divx_type" | head -n 1 | grep -q 'quorvid\.desktop' ||
    fail "GIO's default for $divx_type: $(gio mime "$divx_type")"
  if gio mime "$avi_type" | grep -q 'quorvid\.desktop'; then
    fail "GIO offers the program for every AVI file: $(gio mime "$avi_type")"
  fi
}

# The control fields, the dependencies above all.
check_package_fields() { # deb
  version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
  while read -r field expected; do
    value="$(dpkg-deb -f "$1" "$field" < /dev/null)"
    [ "$value" = "$expected" ] || fail "the package's $field is '$value', not '$expected'"
  done <<FIELDS
Package quorvid
Version $version
Section video
Architecture $(dpkg --print-architecture)
FIELDS
  [ -n "$(dpkg-deb -f "$1" Maintainer)" ] || fail "the package names no maintainer"
  [ -n "$(dpkg-deb -f "$1" Description)" ] || fail "the package has no description"
  depends="$(dpkg-deb -f "$1" Depends)"
  echo "Depends: $depends"
  names="$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')"
  for package in libvlc5 vlc-plugin-base vlc-plugin-video-output zenity xdg-utils \
    libc6 libstdc++6 libx11-6 libcairo2; do
    echo "$names" | grep -qxF "$package" || fail "the package does not depend on $package: $depends"
  done
}

# Everything lies under /usr, and Debian's triggers on the desktop's folders
# do what maintainer scripts would.
check_package_contents() { # deb
  outside="$(dpkg-deb -c "$1" | awk '{ print $6 }' | grep -Ev '^\./(usr/.*)?$' || true)"
  [ -z "$outside" ] || fail "the package installs outside /usr: $outside"
  dpkg-deb -e "$1" "$scratch/control"
  for script in preinst postinst prerm postrm; do
    [ ! -e "$scratch/control/$script" ] || fail "the package has a $script: $(cat "$scratch/control/$script")"
  done
}

case_package() {
  "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; }
  set -- "$scratch"/package/*.deb
  { [ "$#" -eq 1 ] && [ -f "$1" ]; } || fail "cpack made no single .deb: $*"
  check_package_fields "$1"
  check_package_contents "$1"

  root="$scratch/root"
  dpkg-deb -x "$1" "$root"
  for file in usr/bin/quorvid usr/share/applications/quorvid.desktop \
    usr/share/mime/packages/quorvid.xml usr/share/icons/hicolor/48x48/apps/quorvid.png; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
  done
  check_libads_inside "$root/usr/bin/quorvid" "$root/usr"
  check_plays "$root/usr/bin/quorvid"
}

case "$test_case" in
program | desktop | filetype | package) "case_$test_case" ;;
*) fail "unknown case '$test_case'" ;;
esac
echo "PASS: $test_case"
