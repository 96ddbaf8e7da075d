# vestrane_source_marker(<target>)
# Writes vestrane.source beside the target's executable: one line, the path
# of this source tree's main.cpp. A program run from the build folder reads it
# to find the page and icons in the source tree (main.cpp, _start_file());
# no build path is compiled into a program. Not for a macOS bundle, which is
# packaged by its layout and must not carry the file.
function(vestrane_source_marker target)
  file(GENERATE OUTPUT "$<TARGET_FILE_DIR:${target}>/vestrane.source"
    CONTENT "${PROJECT_SOURCE_DIR}/main.cpp\n")
endfunction()
