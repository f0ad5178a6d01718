# avrootview.lib, the import library for the platform's own linkers, made from the built DLL's
# export table each time the DLL is linked; MinGW's own (libavrootview.dll.a) comes with the
# DLL's link.
set(avrootview_platform_implib ${CMAKE_CURRENT_BINARY_DIR}/avrootview.lib)
add_custom_command(OUTPUT ${avrootview_platform_implib}
  COMMAND ${PROJECT_SOURCE_DIR}/tools/windows_import_library.sh
    $<TARGET_FILE:avrootview> ${avrootview_platform_implib}
  DEPENDS avrootview ${PROJECT_SOURCE_DIR}/tools/windows_import_library.sh
  COMMENT "Making avrootview.lib from the DLL's export table")
add_custom_target(avrootview_platform_implib ALL DEPENDS ${avrootview_platform_implib})
install(FILES ${avrootview_platform_implib}
  DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
