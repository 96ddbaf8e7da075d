vestrane_bench(json_bench ${CMAKE_CURRENT_SOURCE_DIR}/json_bench.cpp vestrane_json)
