# What the POSIX system offers beyond POSIX itself, found by compiling
# against its headers. Each probe picks between the better call and a
# portable one that every POSIX system has, and reaches the code as a 0/1
# compile definition of the INTERFACE target vestrane_posix_probes:
#   VESTRANE_HAVE_ST_MTIM       struct stat's nanosecond st_mtim (POSIX 2008)
#   VESTRANE_HAVE_ST_MTIMESPEC  the same as st_mtimespec (Apple, older BSDs);
#                               with neither, whole seconds of st_mtime
#   VESTRANE_HAVE_SOCK_CLOEXEC  socket() takes SOCK_CLOEXEC; else fcntl()
#   VESTRANE_HAVE_ACCEPT4       accept4(); else accept() and fcntl()
#   VESTRANE_HAVE_O_TMPFILE     nameless new files (O_TMPFILE, linkat);
#                               else a named temporary from the start
#   VESTRANE_HAVE_PR_SET_DUMPABLE  prctl(PR_SET_DUMPABLE); else the core
#                               limit alone keeps memory out of dumps
# getrandom() and MADV_HUGEPAGE are probed where their files are picked
# (app/cipher, app/memory).
#
# VESTRANE_POSIX_FALLBACKS=ON takes the portable path everywhere, so the
# paths of systems other than this one are built and tested here too.
option(VESTRANE_POSIX_FALLBACKS "Use the portable POSIX fallbacks even where better calls exist" OFF)

include(CheckCXXSymbolExists)
include(CheckStructHasMember)

add_library(vestrane_posix_probes INTERFACE)

if(NOT WIN32)
  check_struct_has_member("struct stat" st_mtim sys/stat.h VESTRANE_PROBE_ST_MTIM LANGUAGE CXX)
  check_struct_has_member("struct stat" st_mtimespec sys/stat.h VESTRANE_PROBE_ST_MTIMESPEC
    LANGUAGE CXX)
  check_cxx_symbol_exists(SOCK_CLOEXEC sys/socket.h VESTRANE_PROBE_SOCK_CLOEXEC)
  check_cxx_symbol_exists(accept4 sys/socket.h VESTRANE_PROBE_ACCEPT4)
  # The nameless file is named through /proc/self/fd, which only Linux has.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    check_cxx_symbol_exists(O_TMPFILE fcntl.h VESTRANE_PROBE_O_TMPFILE_FLAG)
    check_cxx_symbol_exists(linkat "fcntl.h;unistd.h" VESTRANE_PROBE_LINKAT)
    if(VESTRANE_PROBE_O_TMPFILE_FLAG AND VESTRANE_PROBE_LINKAT)
      set(VESTRANE_PROBE_O_TMPFILE ON)
    endif()
  endif()
  check_cxx_symbol_exists(PR_SET_DUMPABLE sys/prctl.h VESTRANE_PROBE_PR_SET_DUMPABLE)
endif()

foreach(feature ST_MTIM ST_MTIMESPEC SOCK_CLOEXEC ACCEPT4 O_TMPFILE PR_SET_DUMPABLE)
  if(VESTRANE_PROBE_${feature} AND NOT VESTRANE_POSIX_FALLBACKS)
    set(have 1)
  else()
    set(have 0)
  endif()
  target_compile_definitions(vestrane_posix_probes INTERFACE VESTRANE_HAVE_${feature}=${have})
endforeach()
