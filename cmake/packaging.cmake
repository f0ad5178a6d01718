# `cpack` in a build folder (tools/package.sh runs it): on Linux the Debian packages, one for
# each install component; for Windows one .zip of the module, its import libraries, headers and
# README, for each width (win32, win64).
set(CPACK_PACKAGE_NAME avrootview)
set(CPACK_PACKAGE_VENDOR avrootview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT development)
  # The README links into docs/: the zip carries them.
  file(GLOB avrootview_docs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
  install(FILES ${avrootview_docs} DESTINATION docs COMPONENT development)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_COMPONENTS_ALL runtime development)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME avrootview-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME avrootview-${PROJECT_VERSION}-win32)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_COMPONENTS_ALL runtime development demo)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "avrootview maintainers <maintainers@avrootview.invalid>")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # A shlibs file for the library's package, so that what links to it depends on this version
  # or a later one.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # The demo links to the library being packaged, which the system does not have yet.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src)
  set(avrootview_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

  # In each description the first line is the package's synopsis.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libavrootview${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "video rendering module: frames composed into a window
avrootview shows decoded 24-bit BGR video in a window: views declared by the
host, each with its rectangle or the whole window, stretched or fitted,
composed double-buffered in z-order, into off-screen windows, the host's own
X11 windows or its Wayland surfaces.")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libavrootview-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (= ${avrootview_deb_version})")
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "video rendering module: development files
The public headers of avrootview, its CMake package (find_package(avrootview
CONFIG), target avrootview::avrootview) and its pkg-config file (avrootview).")

  set(CPACK_DEBIAN_DEMO_PACKAGE_NAME avrootview-demo)
  set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION video)
  set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS
    "${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (= ${avrootview_deb_version})")
  set(CPACK_DEBIAN_DEMO_DESCRIPTION "video rendering module: demo host
avrootview-demo plays a video-call scene of generated sources, or raw BGR24
video, through avrootview, in a Wayland or X11 window or off-screen with PNG
snapshots.")

  # Each package's copyright file and changelog, where Debian's rules want them, and the
  # library's ldconfig trigger, put in once CPack has built the packages.
  foreach(component RUNTIME DEVELOPMENT DEMO)
    string(TOLOWER ${component} install_component)
    set(package ${CPACK_DEBIAN_${component}_PACKAGE_NAME})
    set(version ${avrootview_deb_version})
    set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/${package}/changelog.Debian)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.Debian.in ${changelog} @ONLY)
    execute_process(COMMAND gzip -9nf ${changelog} COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${changelog}.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${install_component})
  endforeach()
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/ldconfig_trigger.cmake)
endif()

include(CPack)
