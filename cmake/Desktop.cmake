# The desktop program: main.cpp over the wxWidgets window kit, its install
# tree and its packages.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)

add_library(vestrane_kit_wx ${PROJECT_SOURCE_DIR}/kit/wx_kit.cpp)
target_include_directories(vestrane_kit_wx PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(vestrane_kit_wx SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(vestrane_kit_wx PUBLIC ${wxWidgets_DEFINITIONS})
separate_arguments(vestrane_wx_flags NATIVE_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(vestrane_kit_wx PUBLIC ${vestrane_wx_flags})
target_link_libraries(vestrane_kit_wx PUBLIC vestrane_kit vestrane_bridge ${wxWidgets_LIBRARIES})

add_executable(vestrane main.cpp)
target_link_libraries(vestrane PRIVATE vestrane_kit_wx vestrane_kit vestrane_bridge)
set_target_properties(vestrane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
