# The desktop program: main.cpp and the wxWidgets window kit.
add_executable(vestrane main.cpp)
target_link_libraries(vestrane PRIVATE vestrane_bridge)
set_target_properties(vestrane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
