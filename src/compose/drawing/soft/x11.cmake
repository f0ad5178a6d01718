# X11 windows, drawn through the module's own XCB connection and presented with MIT-SHM.
find_package(PkgConfig REQUIRED)
pkg_check_modules(AVROOTVIEW_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-shm)
target_sources(avrootview_objects PRIVATE
  host_window_x11.cpp
  x11_connection.cpp
  x11_plain_pixels.cpp
  x11_shm_pixels.cpp
  x11_sigpipe_guard.cpp
  x11_window.cpp
)
# For compiling; src/CMakeLists.txt links the libraries made of these objects.
target_link_libraries(avrootview_objects PUBLIC PkgConfig::AVROOTVIEW_XCB)
