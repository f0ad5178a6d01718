# What `cmake --install` puts under the prefix: the module, its public headers, a CMake package
# (find_package(avrootview CONFIG) gives avrootview::avrootview) and, on Linux, a pkg-config
# file. Components: runtime (the library), development (the rest), demo (the demo host).

# Libraries in the multiarch folder, as Debian has them (and its loader, CMake and pkg-config
# search there below /usr and /usr/local alike).
if(NOT WIN32 AND CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}
    CACHE PATH "Object code libraries (lib)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(avrootview_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/avrootview)

# Installed programs find the installed library by a path relative to their own place, so that
# <prefix>/bin/avrootview-demo starts from any prefix without the loader's search path.
if(NOT WIN32)
  file(RELATIVE_PATH avrootview_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  set(avrootview_program_rpath "$ORIGIN/${avrootview_bin_to_lib}")
endif()

# On Windows the package's target is avrootview.dll, in the platform's C++ ABI, with avrootview.lib
# for the platform's linkers; avrootview-mingw.dll, in GCC's, is installed beside it, and the
# package's configuration hands it to MinGW-built hosts instead.
if(WIN32)
  set(avrootview_package_target avrootview_platform)
  set_target_properties(avrootview_platform PROPERTIES EXPORT_NAME avrootview)
  install(TARGETS avrootview
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
else()
  set(avrootview_package_target avrootview)
endif()
install(TARGETS ${avrootview_package_target} EXPORT avrootview_targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
          NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The window headers are for systems without the Windows interface.
set(avrootview_public_headers ${PROJECT_SOURCE_DIR}/include/korvane/av/av_interfaces.h
  ${PROJECT_SOURCE_DIR}/include/korvane/av/diagnostics.h)
if(NOT WIN32)
  list(APPEND avrootview_public_headers
    ${PROJECT_SOURCE_DIR}/include/korvane/av/host_window.h
    ${PROJECT_SOURCE_DIR}/include/korvane/av/host_x11_window.h
    ${PROJECT_SOURCE_DIR}/include/korvane/av/host_wayland_surface.h)
endif()
install(FILES ${avrootview_public_headers}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvane/av COMPONENT development)

install(EXPORT avrootview_targets NAMESPACE avrootview:: FILE avrootview-targets.cmake
  DESTINATION ${avrootview_cmake_dir} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/avrootview-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/avrootview-config.cmake
  INSTALL_DESTINATION ${avrootview_cmake_dir} PATH_VARS CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBDIR)
# A host built for one major version keeps working with every later minor version of it.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/avrootview-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/avrootview-config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/avrootview-config-version.cmake
  DESTINATION ${avrootview_cmake_dir} COMPONENT development)

if(NOT WIN32)
  # Paths relative to the file's own place, so that the prefix may be moved (or unpacked
  # somewhere else, as the package test does).
  file(RELATIVE_PATH avrootview_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" avrootview_pc_to_prefix "${avrootview_pc_to_prefix}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/avrootview.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/avrootview.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/avrootview.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endif()
