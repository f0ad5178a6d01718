# Builds the differential test's fixture files into a source file of the test program.
function(avrootview_embed_differential_fixture target)
  set(data ${CMAKE_CURRENT_SOURCE_DIR}/data)
  set(definitions "")
  foreach(pair "DifferentialSceneText:differential_scene.txt"
               "DifferentialExpectedPpm:differential_expected.ppm")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 function)
    list(GET pair 1 file)
    # Configure again when a fixture file changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${data}/${file})
    file(READ ${data}/${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND definitions
      "std::string ${function}() {\n"
      "  static const unsigned char bytes[] = {${bytes} 0};\n"
      "  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes - 1);\n"
      "}\n")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_fixture.cpp)
  # Written only when the bytes change, so that configuring again rebuilds nothing.
  set(namespace "namespace korvane::av::testing")
  string(CONCAT content "#include \"compose/drawing/differential_fixture.h\"\n\n"
    "${namespace} {\n\n${definitions}\n}  // ${namespace}\n")
  file(CONFIGURE OUTPUT ${source} CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE ${source})
endfunction()
