vestrane_fuzz(svg_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/svg_fuzz.cpp vestrane_svg_renderer vestrane_json)
