# `cpack -G DEB` in a build tree makes the Debian package of what
# `cmake --install` puts in place, under /usr. It needs no maintainer
# scripts: Debian's own triggers on the applications, mime/packages and
# hicolor icon folders refresh the desktop's caches.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvid)
set(CPACK_PACKAGE_VENDOR "Quorvid developers")
set(CPACK_PACKAGE_CONTACT "Quorvid developers <quorvid@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small video player for DivX files")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvid plays one DivX file at a time, steps through the playable files of
that file's folder, and remembers its window. It plays through libvlc.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What the program needs beyond the libraries it links (libvlc5 among them):
# the engine's plug-ins for decoding and for drawing into an X window, the
# file chooser and the opener of addresses it starts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "vlc-plugin-base, vlc-plugin-video-output, zenity, xdg-utils")

# The linked libraries come from dpkg-shlibdeps (dpkg-dev) where it is at hand,
# so the package names what the packaged binaries really link (a sanitizer
# build's runtime included); without it, Debian 12's names of what a normal
# build links.
find_program(QUORVID_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVID_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    ", libvlc5, libc6, libgcc-s1, libstdc++6, libx11-6, libx11-xcb1, libxcb1, libxext6,"
    " libxrandr2, libcairo2, libfontconfig1, libfreetype6, libpng16-16, zlib1g")
endif()

include(CPack)
