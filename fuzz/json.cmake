vestrane_fuzz(json_reader_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/json_reader_fuzz.cpp vestrane_json)
