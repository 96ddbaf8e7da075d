# The desktop program: main.cpp over the wxWidgets window kit, its install
# tree and its packages.
#
# Where the program finds its page and icons (see kit/platform.h):
# - Linux and other Unix systems: <prefix>/bin/vestrane with the resources in
#   <prefix>/share/vestrane beside the marker file vestrane.packaged, the
#   desktop entry, AppStream metainfo, icons and manual page. The Debian
#   package (debian/) installs that tree under /usr.
# - macOS: an application bundle; the page and icons in Contents/Resources,
#   the libraries it loads inside it (cpack: a disk image).
# - Windows: the resources, the marker and the DLLs beside vestrane.exe, the
#   .ico also built into the .exe (cpack: an NSIS installer and a ZIP).
# Run from the build folder the program is not packaged and loads the page
# from the source tree that the file vestrane.source beside it names.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # wxMSW cross-built with its own CMake build (scripts/build-windows-gui)
  # installs no wx-config for FindwxWidgets to ask: its package file instead.
  find_package(wxWidgets 3.2 CONFIG REQUIRED COMPONENTS webview core base)
else()
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)
endif()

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
  # "Vestrane Desktop.app": Contents/MacOS/Vestrane Desktop, the page and icons
  # in Contents/Resources, the .icns at the top of Resources for the Finder.
  # Installing (and so cpack's disk image) copies into the bundle every
  # library the program loads from outside macOS and signs the bundle.
  set(VESTRANE_BUNDLE_NAME "Vestrane Desktop")
  set(VESTRANE_APP_ID app.vestrane.vestrane)
  if(NOT CMAKE_OSX_DEPLOYMENT_TARGET)
    message(FATAL_ERROR "CMAKE_OSX_DEPLOYMENT_TARGET is not set (CMakeLists.txt sets 11.0)")
  endif()
  # Configured here with @ONLY, so that CMake's own pass over the template
  # finds nothing left to replace.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/macos/Info.plist.in
    ${CMAKE_BINARY_DIR}/bundle/Info.plist @ONLY)
  set_target_properties(vestrane PROPERTIES
    MACOSX_BUNDLE TRUE
    OUTPUT_NAME ${VESTRANE_BUNDLE_NAME}
    MACOSX_BUNDLE_INFO_PLIST ${CMAKE_BINARY_DIR}/bundle/Info.plist)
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
  # BundleUtilities copies each library from outside macOS (Homebrew's
  # wxWidgets and what it loads) into the bundle, points the load commands
  # at the copies and fails when anything still points outside. Rewriting
  # load commands voids the linker's signature, and Apple silicon runs no
  # unsigned code: the libraries and then the bundle are signed ad hoc (a
  # release for other people is signed with a Developer ID instead).
  install(CODE [[
    include(BundleUtilities)
    set(BU_CHMOD_BUNDLE_ITEMS ON)
    set(app "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/Vestrane Desktop.app")
    fixup_bundle("${app}" "" "")
    file(GLOB libraries "${app}/Contents/MacOS/*.dylib" "${app}/Contents/Frameworks/*")
    foreach(library IN LISTS libraries)
      execute_process(COMMAND codesign --force --sign - "${library}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    execute_process(COMMAND codesign --force --sign - "${app}" COMMAND_ERROR_IS_FATAL ANY)
  ]])
  set(CPACK_GENERATOR DragNDrop)
elseif(WIN32)
  # vestrane.exe with ui\, assets\, the marker and the DLLs it loads beside it.
  set(VESTRANE_ICO ${PROJECT_SOURCE_DIR}/assets/vestrane.ico)
  set(VESTRANE_MANIFEST ${CMAKE_BINARY_DIR}/vestrane.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vestrane.manifest.in ${VESTRANE_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vestrane.rc.in ${CMAKE_BINARY_DIR}/vestrane.rc @ONLY)
  target_sources(vestrane PRIVATE ${CMAKE_BINARY_DIR}/vestrane.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/vestrane.rc PROPERTIES
    OBJECT_DEPENDS "${VESTRANE_MANIFEST};${VESTRANE_ICO}")
  set_target_properties(vestrane PROPERTIES WIN32_EXECUTABLE TRUE)
  if(MSVC)
    # A GUI program that starts at main(); the manifest is the resource
    # file's, so the linker makes none of its own.
    target_link_options(vestrane PRIVATE /ENTRY:mainCRTStartup /MANIFEST:NO)
  endif()
  install(TARGETS vestrane RUNTIME_DEPENDENCY_SET vestrane_libraries RUNTIME DESTINATION .)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/ui DESTINATION .)
  install(FILES ${VESTRANE_ASSETS} DESTINATION assets)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vestrane.packaged DESTINATION .)
  # The DLLs that the program loads and Windows does not ship: looked up in
  # vcpkg's bin folder (packages are made from a Release build) and in
  # VESTRANE_DLL_DIRS; Windows' own DLLs and API sets stay out.
  set(VESTRANE_DLL_DIRS "" CACHE STRING "More folders to look for the program's DLLs in")
  set(vestrane_dll_dirs ${VESTRANE_DLL_DIRS})
  if(DEFINED VCPKG_INSTALLED_DIR AND DEFINED VCPKG_TARGET_TRIPLET)
    list(APPEND vestrane_dll_dirs "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin")
  endif()
  install(RUNTIME_DEPENDENCY_SET vestrane_libraries DESTINATION .
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    POST_EXCLUDE_REGEXES "[/\\][Ss][Yy][Ss][Tt][Ee][Mm]32[/\\]" "[/\\][Ss][Yy][Ss][Ww][Oo][Ww]64[/\\]"
    DIRECTORIES ${vestrane_dll_dirs})
  # wxWidgets may load the WebView2 loader at run time rather than link it,
  # so the dependency scan cannot see it.
  find_file(VESTRANE_WEBVIEW2_LOADER WebView2Loader.dll PATHS ${vestrane_dll_dirs} NO_DEFAULT_PATH)
  if(VESTRANE_WEBVIEW2_LOADER)
    install(FILES ${VESTRANE_WEBVIEW2_LOADER} DESTINATION .)
  endif()
  # The compiler's run-time DLLs (MSVC: vcruntime, msvcp), beside the program.
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
  include(InstallRequiredSystemLibraries)

  # The installer: Program Files\Vestrane Desktop, a Start menu entry and a
  # desktop shortcut, an uninstaller; the ZIP holds the same folder.
  set(CPACK_GENERATOR NSIS ZIP)
  file(TO_NATIVE_PATH ${VESTRANE_ICO} vestrane_ico_native)
  set(CPACK_NSIS_PACKAGE_NAME "Vestrane Desktop")
  set(CPACK_NSIS_DISPLAY_NAME "Vestrane Desktop")
  set(CPACK_NSIS_MUI_ICON ${vestrane_ico_native})
  set(CPACK_NSIS_MUI_UNIICON ${vestrane_ico_native})
  set(CPACK_NSIS_INSTALLED_ICON_NAME vestrane.exe)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_PACKAGE_EXECUTABLES vestrane "Vestrane Desktop")
  set(CPACK_CREATE_DESKTOP_LINKS vestrane)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN vestrane.exe)
  set(CPACK_NSIS_URL_INFO_ABOUT https://vestrane.app/)
  set(CPACK_NSIS_CONTACT packaging@vestrane.app)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Vestrane Desktop")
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
  # The manual's translations, one file vestrane.<language>.1 each, in the
  # language's own section of the manual.
  foreach(language de)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/vestrane.${language}.1
      DESTINATION share/man/${language}/man1 RENAME vestrane.1)
  endforeach()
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
