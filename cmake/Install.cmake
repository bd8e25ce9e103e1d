# Where `cmake --install` puts the program and what a desktop expects beside
# it: the desktop entry, the icon in every size of the art, and the file type
# of DivX files. The program finds its private libads through a RUNPATH
# relative to itself, so an installed tree works under any prefix and keeps
# working when moved.
include(GNUInstallDirs)

# Installing and packaging take what is built: the program and libads, not
# every test and benchmark that `all` would build first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  message(FATAL_ERROR "CMAKE_INSTALL_BINDIR and CMAKE_INSTALL_LIBDIR must be relative to the "
    "prefix: the program finds libads relative to itself")
endif()

# libads is the program's own library, not one for others to link: it lives in
# a folder of the program's, as Debian keeps private libraries. On a multiarch
# system that folder sits in the architecture's library folder, as Debian's
# packages have it; under plain lib/, the package would also call ldconfig
# for a folder ldconfig never reads.
set(QUORVID_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/quorvid")
if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib")
  set(QUORVID_INSTALL_PRIVATE_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/quorvid")
endif()
file(RELATIVE_PATH _quorvid_bin_to_lib
  "/${CMAKE_INSTALL_BINDIR}" "/${QUORVID_INSTALL_PRIVATE_LIBDIR}")
set(QUORVID_INSTALL_RPATH "$ORIGIN/${_quorvid_bin_to_lib}")

set(_quorvid_data "${PROJECT_SOURCE_DIR}/desktop/data")
install(FILES "${_quorvid_data}/quorvid.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_quorvid_data}/quorvid.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")

# The icon art comes as IDI_PLAYER_<size>.png; there is no scalable picture.
file(GLOB _quorvid_icons CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/res/art/IDI_PLAYER_*.png")
foreach(icon IN LISTS _quorvid_icons)
  string(REGEX MATCH "IDI_PLAYER_([0-9]+)\\.png$" _ "${icon}")
  set(size "${CMAKE_MATCH_1}")
  if(NOT size)
    message(FATAL_ERROR "${icon}: an icon's name gives its size, as in IDI_PLAYER_48.png")
  endif()
  install(FILES "${icon}" RENAME quorvid.png
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
