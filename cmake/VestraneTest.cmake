# vestrane_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, registered with CTest case by case.
include(GoogleTest)
find_package(GTest REQUIRED)

function(vestrane_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "VESTRANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
