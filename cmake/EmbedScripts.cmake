# cmake -DOUTPUT=<header> -DSCRIPTS=<a.js;b.js;...> -P EmbedScripts.cmake
# Writes a C++ header that holds each script's text, byte for byte, as
# vestrane::kit::scripts::<NAME> (a std::string_view; call_surface.js ->
# CALL_SURFACE). The texts are byte arrays, not string literals, so no
# compiler's literal length limit or escaping applies.
set(header "// Made from kit/scripts/ at build time by cmake/EmbedScripts.cmake.\n")
string(APPEND header "#pragma once\n\n#include <string_view>\n\nnamespace vestrane::kit::scripts {\n")
foreach(script IN LISTS SCRIPTS)
  get_filename_component(name "${script}" NAME_WE)
  string(TOUPPER "${name}" name)
  file(READ "${script}" bytes HEX)
  string(LENGTH "${bytes}" hex_length)
  if(hex_length EQUAL 0)
    message(FATAL_ERROR "${script} is empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(REPEAT "'[^']*'," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(APPEND header "\ninline constexpr char ${name}_BYTES[] = {\n    ${bytes}};\n")
  string(APPEND header "inline constexpr std::string_view ${name}{${name}_BYTES, sizeof ${name}_BYTES};\n")
endforeach()
string(APPEND header "\n}  // namespace vestrane::kit::scripts\n")
file(WRITE "${OUTPUT}.new" "${header}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
