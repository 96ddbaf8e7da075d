# End to end through bridge_driver against plain Python, a script run by this
# target (not by CTest): cmake --build <build> --target driver_bench
if(VESTRANE_TESTS)
  add_custom_target(driver_bench
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/driver_bench.py --driver $<TARGET_FILE:bridge_driver>
    DEPENDS bridge_driver
    USES_TERMINAL)
endif()
