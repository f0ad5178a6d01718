# Client code for Wayland protocols, generated from their XML with wayland-scanner at build time.
find_program(AVROOTVIEW_WAYLAND_SCANNER wayland-scanner REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_get_variable(AVROOTVIEW_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)

# Adds to `target` the client header NAME-client-protocol.h and the code of the protocol in
# `xml` (a path, or one relative to wayland-protocols' folder), and its include folder.
function(avrootview_add_wayland_protocol target name xml)
  if(NOT IS_ABSOLUTE ${xml})
    set(xml ${AVROOTVIEW_WAYLAND_PROTOCOLS_DIR}/${xml})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  add_custom_command(OUTPUT ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${AVROOTVIEW_WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client-protocol.h
    COMMAND ${AVROOTVIEW_WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
    DEPENDS ${xml} VERBATIM)
  target_sources(${target} PRIVATE ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c)
  target_include_directories(${target} PRIVATE ${out})
endfunction()

# Adds to `target` the server header NAME-server-protocol.h of the protocol in `xml`; the code
# comes from avrootview_add_wayland_protocol, which both sides share.
function(avrootview_add_wayland_server_header target name xml)
  if(NOT IS_ABSOLUTE ${xml})
    set(xml ${AVROOTVIEW_WAYLAND_PROTOCOLS_DIR}/${xml})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  add_custom_command(OUTPUT ${out}/${name}-server-protocol.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${AVROOTVIEW_WAYLAND_SCANNER} server-header ${xml} ${out}/${name}-server-protocol.h
    DEPENDS ${xml} VERBATIM)
  target_sources(${target} PRIVATE ${out}/${name}-server-protocol.h)
  target_include_directories(${target} PRIVATE ${out})
endfunction()
