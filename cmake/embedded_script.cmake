# embed_script(<file> <header> <name>): writes <header> into the build tree's generated
# folder, holding the text of <file> as `inline constexpr std::string_view <name>`, and
# writes it again whenever <file> changes.
function(embed_script file header name)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" text)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/${header}"
       CONTENT "#pragma once\n#include <string_view>\n\nnamespace brevolan {\ninline constexpr std::string_view ${name} = R\"script(@text@)script\";\n}  // namespace brevolan\n"
       @ONLY)
endfunction()
