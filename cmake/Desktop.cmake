# The desktop program: main.cpp over the wxWidgets window kit, its install
# tree and its packages.
#
# Where the program finds its page and icons (see kit/platform.h):
# - Linux and other Unix systems: <prefix>/bin/vestrane with the resources in
#   <prefix>/share/vestrane beside the marker file vestrane.packaged. The
#   Debian package (cpack -G DEB) installs that tree under /usr.
# - macOS: an application bundle; the page and icons in Contents/Resources.
# - Windows: the resources and the marker beside vestrane.exe, the .ico also
#   built into the .exe.
# Run from the build folder the program is not packaged and loads the page
# from the source tree.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)

include(${PROJECT_SOURCE_DIR}/kit/wx_kit.cmake)

add_executable(vestrane main.cpp)
target_link_libraries(vestrane PRIVATE vestrane_kit_wx vestrane_kit vestrane_bridge)
set_target_properties(vestrane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(VESTRANE_ASSETS ${PROJECT_SOURCE_DIR}/assets/vestrane.ico ${PROJECT_SOURCE_DIR}/assets/vestrane.icns)

if(APPLE)
  # Contents/MacOS/vestrane with ui/ and assets/ in Contents/Resources.
  set_target_properties(vestrane PROPERTIES
    MACOSX_BUNDLE TRUE
    OUTPUT_NAME "Vestrane Desktop"
    MACOSX_BUNDLE_BUNDLE_NAME "Vestrane Desktop"
    MACOSX_BUNDLE_GUI_IDENTIFIER "org.vestrane.desktop"
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
    MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
    MACOSX_BUNDLE_INFO_PLIST ${PROJECT_SOURCE_DIR}/packaging/macos/Info.plist.in)
  file(GLOB_RECURSE vestrane_ui_files RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/ui/*)
  foreach(file ${vestrane_ui_files})
    get_filename_component(folder ${file} DIRECTORY)
    target_sources(vestrane PRIVATE ${PROJECT_SOURCE_DIR}/${file})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} PROPERTIES
      MACOSX_PACKAGE_LOCATION Resources/${folder})
  endforeach()
  target_sources(vestrane PRIVATE ${VESTRANE_ASSETS})
  set_source_files_properties(${VESTRANE_ASSETS} PROPERTIES MACOSX_PACKAGE_LOCATION Resources/assets)
  # The Finder's icon: the same .icns at the top of Resources.
  configure_file(${PROJECT_SOURCE_DIR}/assets/vestrane.icns ${CMAKE_BINARY_DIR}/bundle/vestrane.icns COPYONLY)
  target_sources(vestrane PRIVATE ${CMAKE_BINARY_DIR}/bundle/vestrane.icns)
  set_source_files_properties(${CMAKE_BINARY_DIR}/bundle/vestrane.icns PROPERTIES
    MACOSX_PACKAGE_LOCATION Resources)
  install(TARGETS vestrane BUNDLE DESTINATION .)
  set(CPACK_GENERATOR DragNDrop)
elseif(WIN32)
  # vestrane.exe with ui\, assets\ and the marker beside it.
  set(VESTRANE_ICO ${PROJECT_SOURCE_DIR}/assets/vestrane.ico)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vestrane.rc.in ${CMAKE_BINARY_DIR}/vestrane.rc @ONLY)
  target_sources(vestrane PRIVATE ${CMAKE_BINARY_DIR}/vestrane.rc)
  set_target_properties(vestrane PROPERTIES WIN32_EXECUTABLE TRUE)
  if(MSVC)
    # A GUI program that starts at main().
    target_link_options(vestrane PRIVATE /ENTRY:mainCRTStartup)
  endif()
  install(TARGETS vestrane RUNTIME DESTINATION .)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/ui DESTINATION .)
  install(FILES ${VESTRANE_ASSETS} DESTINATION assets)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vestrane.packaged DESTINATION .)
  set(CPACK_GENERATOR ZIP)
else()
  # <prefix>/bin and <prefix>/share/vestrane: the names the program looks for.
  set(vestrane_data share/vestrane)
  install(TARGETS vestrane RUNTIME DESTINATION bin)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/ui DESTINATION ${vestrane_data})
  install(FILES ${VESTRANE_ASSETS} ${PROJECT_SOURCE_DIR}/assets/vestrane.svg
    DESTINATION ${vestrane_data}/assets)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vestrane.packaged DESTINATION ${vestrane_data})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/vestrane.desktop DESTINATION share/applications)
  foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/png/${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vestrane.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/vestrane.svg DESTINATION share/icons/hicolor/scalable/apps)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

set(CPACK_PACKAGE_NAME vestrane)
set(CPACK_PACKAGE_VENDOR "Vestrane Desktop")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cipher maps and encoded messages, without any network")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vestrane Desktop")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vestrane Desktop developers <vestrane@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Makes random cipher maps, encodes and decodes messages with them, saves\nmaps as SVG cards or JSON files and keeps a running thread of messages.\nWorks entirely offline.")
set(CPACK_SET_DESTDIR OFF)
include(CPack)
