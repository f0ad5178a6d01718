# The platform's own compiler and linker for Windows programs, as Debian has them: clang in its
# Windows mode and lld-link. There is no platform C runtime here: programs built with it
# declare what they call and name their own entry point. PLATFORM_HOST_PROCESSOR chooses the
# width: x86 (the default) or x64.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT PLATFORM_HOST_PROCESSOR)
  set(PLATFORM_HOST_PROCESSOR x86)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${PLATFORM_HOST_PROCESSOR})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLATFORM_HOST_PROCESSOR)
find_program(CMAKE_C_COMPILER NAMES clang-14 clang REQUIRED)
if(PLATFORM_HOST_PROCESSOR STREQUAL x64)
  set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
  set(CMAKE_SIZEOF_VOID_P 8)
else()
  set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
  set(CMAKE_SIZEOF_VOID_P 4)
endif()
find_program(CMAKE_LINKER NAMES lld-link-14 lld-link REQUIRED)
# Without a runtime to link, the compiler's check program cannot be linked, nor can CMake learn
# the pointer's size from it (which a package's version file compares with its own).
set(CMAKE_C_COMPILER_WORKS ON)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "No platform libraries beyond those named")
set(CMAKE_MT "")
