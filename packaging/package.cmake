# Installing and packaging.  `cmake --install` puts in place the programs,
# stripped, the desktop entries, the icon at the hicolor theme's sizes and
# scalable, the manual pages and the package's documents; the programs'
# debug symbols go beside the built binaries, with a link to them in each
# binary (programs/ makes both), and are installed only when asked for
# (--component debug, into bin/.debug, where gdb looks).  CPack makes the Debian package from the
# same install (scripts/package.sh).

set(FORKOPEN_PROGRAMS forkopen winopen winini)

# Manual pages and the changelog compressed as Debian's policy asks:
# gzip -9, with no name or time stamp in the file.
set(FORKOPEN_COMPRESSED)
foreach(text docs/man/forkopen.1 docs/man/winopen.1 docs/man/winini.1 packaging/changelog)
  get_filename_component(name ${text} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/${text} ${compressed}
    DEPENDS ${text}
    VERBATIM)
  list(APPEND FORKOPEN_COMPRESSED ${compressed})
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${FORKOPEN_COMPRESSED})

install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS ${FORKOPEN_PROGRAMS} RUNTIME DESTINATION bin)
# The Wayland backend, which the programs open from lib/forkopen/backends/
# beside bin/: a folder below the library's own, where a package's
# maintainer scripts need not run ldconfig for it.
install(TARGETS forkopen_wayland LIBRARY DESTINATION lib/forkopen/backends)
foreach(program ${FORKOPEN_PROGRAMS})
  install(FILES $<TARGET_FILE:${program}>.debug DESTINATION bin/.debug
    COMPONENT debug EXCLUDE_FROM_ALL)
endforeach()
install(FILES programs/forkopen.desktop programs/winopen.desktop
  DESTINATION share/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES forkopen/resources/icons/forkopen-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME forkopen.png)
endforeach()
install(FILES forkopen/resources/icons/forkopen.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/compressed/forkopen.1.gz ${CMAKE_BINARY_DIR}/compressed/winopen.1.gz
  ${CMAKE_BINARY_DIR}/compressed/winini.1.gz DESTINATION share/man/man1)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/compressed/changelog.gz
  DESTINATION share/doc/forkopen)

# The Debian package.  Its dependencies: the shared libraries the programs
# link, found by dpkg-shlibdeps; FreeType, which the layer opens at run
# time for a DPI or a character the built-in faces lack; the DejaVu faces
# it renders then; fontconfig, opened for a character neither face has;
# libX11, opened at a start on X11, and libXi, opened at the wheel's first
# notch for smooth scrolling; on Wayland, xkbcommon and libwayland-cursor,
# opened after the first paint; the MIME database and its
# update-mime-database, which
# the desktop sync reads and runs; and, recommended, xdg-utils, with which
# a person hands a file type to the opener by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME forkopen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Forkopen developers <forkopen@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfreetype6, libfontconfig1, libx11-6, libxi6, libxkbcommon0, libwayland-cursor0, libsystemd0, fonts-dejavu-core, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "open a file with one of several programs
Forkopen lets one file suffix be associated with several programs.  Opened
for a file, it shows a small window with one button for each program that
can handle it; the one chosen with the mouse, the arrow keys or its first
letter starts with the file's name, and Forkopen is gone at once.  Its
Associate dialog edits the associations, which live in the profile file
WIN.INI.
.
The package also holds winopen, the opener a file manager hands files to,
and winini, which reads and writes WIN.INI from scripts.")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
