# What the program and its installation share: the install layout (GNUInstallDirs), the
# desktop id that names the desktop entry, the icon and the AppStream metadata, the version
# and its release date. The program reads them from generated/common/install_facts.h.
include(GNUInstallDirs)

set(QUILLFOX_DESKTOP_ID "example.quillfox.Reader" CACHE STRING
    "Reverse-DNS id of the desktop entry, the icon and the AppStream metadata")
set(QUILLFOX_RELEASE_DATE "2026-12-15" CACHE STRING "Release date of this version (YYYY-MM-DD)")
option(QUILLFOX_INSTALL_DEV_TOOLS
       "Also install the local news service and the development tools" OFF)

if(NOT QUILLFOX_DESKTOP_ID MATCHES "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
  message(FATAL_ERROR "QUILLFOX_DESKTOP_ID must be a reverse-DNS name such as example.quillfox.Reader")
endif()
if(NOT QUILLFOX_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "QUILLFOX_RELEASE_DATE must be written YYYY-MM-DD")
endif()

# The installed program, as a C string literal: backslashes and quotes escaped.
set(QUILLFOX_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_FULL_BINDIR}/quillfox")
string(REPLACE "\\" "\\\\" QUILLFOX_INSTALLED_EXECUTABLE_C "${QUILLFOX_INSTALLED_EXECUTABLE}")
string(REPLACE "\"" "\\\"" QUILLFOX_INSTALLED_EXECUTABLE_C "${QUILLFOX_INSTALLED_EXECUTABLE_C}")

# Where the feed tool finds its fetch program once installed, seen from the tool's own folder.
file(RELATIVE_PATH QUILLFOX_FETCH_DIR_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBEXECDIR}/quillfox")

# Where the program finds its viewer module once installed, seen from the program's own folder.
set(QUILLFOX_VIEWER_MODULE_DIR "${CMAKE_INSTALL_LIBDIR}/quillfox")
file(RELATIVE_PATH QUILLFOX_VIEWER_DIR_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/quillfox")

configure_file(${CMAKE_CURRENT_LIST_DIR}/install_facts.h.in ${CMAKE_BINARY_DIR}/generated/common/install_facts.h
               @ONLY)
