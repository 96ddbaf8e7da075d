# The wxWidgets window kit (vestrane_kit_wx), included by cmake/Desktop.cmake
# once wxWidgets has been found. The web engine under wxWebView is a file of
# its own, picked here:
# - GTK: WebKitGTK, built against the WebKitGTK headers of the API version
#   that wxWidgets' GTK web view is linked with (webkit2gtk-4.0 for wx 3.2);
# - Windows: WebView2 through wx's Edge backend (kit/webview2_engine.cpp),
#   against the WebView2 SDK's WebView2.h, which wxWidgets' Edge backend is
#   built with too;
# - macOS: WKWebView (kit/wkwebview_engine.mm, Objective-C++ with ARC).
# Elsewhere there is no engine: configuring stops.
if(WIN32)
  # The SDK's header is found on the include path (vcpkg's webview2 port, the
  # NuGet package's build/native/include) or in VESTRANE_WEBVIEW2_INCLUDE_DIR.
  # Without it the program gets a stand-in engine that reports the runtime as
  # missing, as the real one does where the runtime is absent.
  find_path(VESTRANE_WEBVIEW2_INCLUDE_DIR WebView2.h)
  if(VESTRANE_WEBVIEW2_INCLUDE_DIR)
    set(vestrane_engine ${PROJECT_SOURCE_DIR}/kit/webview2_engine.cpp)
    set_source_files_properties(${vestrane_engine} PROPERTIES
      INCLUDE_DIRECTORIES ${VESTRANE_WEBVIEW2_INCLUDE_DIR})
  else()
    message(STATUS "WebView2.h not found: the program reports the WebView2 runtime as missing")
    set(vestrane_engine ${PROJECT_SOURCE_DIR}/kit/webview2_missing.cpp)
    # The real engine, compiled (not linked) against the project's own
    # declaration stub of the WebView2 interfaces it uses: a compile check
    # only (scripts/build-windows-gui).
    add_library(webview2_engine_check OBJECT EXCLUDE_FROM_ALL
      ${PROJECT_SOURCE_DIR}/kit/webview2_engine.cpp)
    target_include_directories(webview2_engine_check PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows)
    target_link_libraries(webview2_engine_check PRIVATE vestrane_kit vestrane_bridge
      ${wxWidgets_LIBRARIES})
    target_include_directories(webview2_engine_check SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(webview2_engine_check PRIVATE ${wxWidgets_DEFINITIONS})
  endif()
  set(vestrane_engine_libs)
elseif(APPLE)
  set(vestrane_engine ${PROJECT_SOURCE_DIR}/kit/wkwebview_engine.mm)
  set_source_files_properties(${vestrane_engine} PROPERTIES COMPILE_OPTIONS -fobjc-arc)
  set(vestrane_engine_libs "-framework WebKit" "-framework Foundation")
elseif(UNIX)
  # pkg-config only here: Windows and macOS builds need none.
  find_package(PkgConfig REQUIRED)
  # gtk+-unix-print-3.0: the print dialog's header, from the GTK that WebKitGTK uses.
  pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.0 gtk+-unix-print-3.0)
  set(vestrane_engine ${PROJECT_SOURCE_DIR}/kit/webkit_engine.cpp)
  set(vestrane_engine_libs PkgConfig::WEBKITGTK)
else()
  message(FATAL_ERROR "The window has a web engine for Linux and other Unix systems "
    "(WebKitGTK), Windows (WebView2) and macOS (WKWebView), not for ${CMAKE_SYSTEM_NAME}. "
    "Configure with -DVESTRANE_GUI=OFF to build the rest.")
endif()

add_library(vestrane_kit_wx ${PROJECT_SOURCE_DIR}/kit/wx_kit.cpp ${vestrane_engine})
target_include_directories(vestrane_kit_wx PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(vestrane_kit_wx SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(vestrane_kit_wx PUBLIC ${wxWidgets_DEFINITIONS})
separate_arguments(vestrane_wx_flags NATIVE_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(vestrane_kit_wx PUBLIC ${vestrane_wx_flags})
target_link_libraries(vestrane_kit_wx PUBLIC vestrane_kit vestrane_bridge ${wxWidgets_LIBRARIES}
  PRIVATE ${vestrane_engine_libs})
