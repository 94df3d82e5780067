# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads), running programs under Wine.
# SORVEL_WINDOWS_DEPS (a -D or the environment) names the prefix scripts/windows-deps prints; its
# libraries and pkg-config files are the only ones found, never the build machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SORVEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SORVEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORVEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SORVEL_MINGW_TRIPLE}-windres)

if(NOT SORVEL_WINDOWS_DEPS AND DEFINED ENV{SORVEL_WINDOWS_DEPS})
  set(SORVEL_WINDOWS_DEPS "$ENV{SORVEL_WINDOWS_DEPS}")
endif()
# try_compile projects read this file again and need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SORVEL_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${SORVEL_MINGW_TRIPLE} ${SORVEL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(SORVEL_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${SORVEL_WINDOWS_DEPS}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  unset(ENV{PKG_CONFIG_SYSROOT_DIR})
endif()
# Every library there is static, so what it needs to link comes along.
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments to supply to pkg-config")

# Programs built here (tests, generators) run under Wine, unless the caller names no emulator.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(SORVEL_WINE wine)
  if(SORVEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SORVEL_WINE})
  endif()
endif()

# Every program links all its libraries statically; their debug sections would make the test programs
# take gigabytes on disk and load slower under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-s")
