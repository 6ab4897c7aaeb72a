# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# flavour, for C++ threads). The libraries come from scripts/windows-deps:
# its prefix is ORVI_WINDOWS_DEPS, where find_* and pkg-config look.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(orvi_host x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${orvi_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${orvi_host}-g++-posix)
set(CMAKE_RC_COMPILER ${orvi_host}-windres)
set(CMAKE_AR ${orvi_host}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${orvi_host}-ranlib CACHE FILEPATH "")

if(NOT ORVI_WINDOWS_DEPS AND DEFINED ENV{ORVI_WINDOWS_DEPS})
  set(ORVI_WINDOWS_DEPS $ENV{ORVI_WINDOWS_DEPS})
endif()
# try_compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVI_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH ${ORVI_WINDOWS_DEPS} /usr/${orvi_host})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only the prefix's .pc files, and with their private libraries: every
# library there is static.
if(ORVI_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${ORVI_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(PKG_CONFIG_ARGN --static)
