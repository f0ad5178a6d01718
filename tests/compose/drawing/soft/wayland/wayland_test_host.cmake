# The tests' own Wayland client: a host window on a headless compositor that the test starts,
# read back through the compositor's screenshooter. It needs only the module's public header,
# so the tests of hosts built against an installed module include this file too.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../../cmake/wayland_protocols.cmake)
get_filename_component(avrootview_wayland_test_host_dir ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)
get_filename_component(avrootview_demo_host_dir
  ${CMAKE_CURRENT_LIST_DIR}/../../../../../tools/demo ABSOLUTE)

# Builds the host window and the compositor it runs on into `target`; its loop over the
# connection and its buffers are the demo host's.
function(avrootview_add_wayland_test_host target)
  target_sources(${target} PRIVATE
    ${avrootview_wayland_test_host_dir}/host_wayland_window.cpp
    ${avrootview_wayland_test_host_dir}/weston_server.cpp
    ${avrootview_demo_host_dir}/wayland_dispatch.cpp
    ${avrootview_demo_host_dir}/wayland_shm_buffer.cpp)
  target_include_directories(${target}
    PRIVATE ${avrootview_wayland_test_host_dir} ${avrootview_demo_host_dir})
  avrootview_add_wayland_protocol(${target} xdg-shell stable/xdg-shell/xdg-shell.xml)
  avrootview_add_wayland_protocol(${target} weston-screenshooter
    ${avrootview_wayland_test_host_dir}/weston_screenshooter.xml)
endfunction()
