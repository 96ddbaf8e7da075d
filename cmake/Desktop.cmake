# The desktop program: main.cpp over the wxWidgets window kit, its install
# tree and its packages.
#
# Where the program finds its page and icons (see kit/platform.h):
# - Linux and other Unix systems: <prefix>/bin/vestrane with the resources in
#   <prefix>/share/vestrane beside the marker file vestrane.packaged, the
#   desktop entry, AppStream metainfo, icons and manual page. The Debian
#   package (debian/) installs that tree under /usr.
# - macOS: an application bundle; the page and icons in Contents/Resources.
# - Windows: the resources and the marker beside vestrane.exe, the .ico also
#   built into the .exe.
# Run from the build folder the program is not packaged and loads the page
# from the source tree that the file vestrane.source beside it names.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)

include(${PROJECT_SOURCE_DIR}/kit/wx_kit.cmake)

add_executable(vestrane main.cpp)
target_link_libraries(vestrane PRIVATE vestrane_kit_wx vestrane_kit vestrane_bridge)
set_target_properties(vestrane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(NOT APPLE)
  # Run from the build folder (vestrane, window_harness), the program finds
  # the source tree through this file; it is never installed.
  include(${PROJECT_SOURCE_DIR}/cmake/SourceMarker.cmake)
  vestrane_source_marker(vestrane)
endif()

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
  # The Debian package (debian/, scripts/package) installs this tree under /usr.
  set(vestrane_data share/vestrane)
  set(vestrane_id app.vestrane.vestrane)
  install(TARGETS vestrane RUNTIME DESTINATION bin)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/ui DESTINATION ${vestrane_data})
  install(FILES ${VESTRANE_ASSETS} ${PROJECT_SOURCE_DIR}/assets/vestrane.svg
    DESTINATION ${vestrane_data}/assets)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vestrane.packaged DESTINATION ${vestrane_data})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/${vestrane_id}.desktop
    DESTINATION share/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/${vestrane_id}.metainfo.xml
    DESTINATION share/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/vestrane.1 DESTINATION share/man/man1)
  foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/png/${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vestrane.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/vestrane.svg DESTINATION share/icons/hicolor/scalable/apps)
endif()

# CPack makes the macOS disk image and the Windows packages; on Linux the
# Debian source package in debian/ is the one way to a package.
if(APPLE OR WIN32)
  set(CPACK_PACKAGE_NAME vestrane)
  set(CPACK_PACKAGE_VENDOR "The Vestrane Desktop developers")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cipher maps and encoded messages, without any network")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vestrane Desktop")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
