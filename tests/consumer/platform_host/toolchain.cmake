# The platform's own compiler and linker for 32-bit Windows programs, as Debian has them: clang
# in its Windows mode and lld-link. There is no platform C runtime here: programs built with it
# declare what they call and name their own entry point.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
find_program(CMAKE_C_COMPILER NAMES clang-14 clang REQUIRED)
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
find_program(CMAKE_LINKER NAMES lld-link-14 lld-link REQUIRED)
# Without a runtime to link, the compiler's check program cannot be linked.
set(CMAKE_C_COMPILER_WORKS ON)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "No platform libraries beyond those named")
set(CMAKE_MT "")
