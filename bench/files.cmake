vestrane_bench(files_bench ${CMAKE_CURRENT_SOURCE_DIR}/files_bench.cpp
  vestrane_bridge vestrane_svg_renderer)
