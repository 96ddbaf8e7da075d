# The window benchmarks need a display and the program; they are a script,
# run by this target (not by CTest): cmake --build <build> --target window_bench
if(VESTRANE_GUI)
  add_custom_target(window_bench
    COMMAND xvfb-run -a python3 ${CMAKE_CURRENT_LIST_DIR}/window_bench.py --bin ${CMAKE_BINARY_DIR}
    DEPENDS vestrane window_harness
    USES_TERMINAL)
  # Whole texts in the window: a 1 MiB paste and a 1 MiB file encode.
  add_custom_target(files_window_bench
    COMMAND xvfb-run -a python3 ${CMAKE_CURRENT_LIST_DIR}/files_window_bench.py --bin ${CMAKE_BINARY_DIR} --xclip
    DEPENDS window_harness
    USES_TERMINAL)
endif()
