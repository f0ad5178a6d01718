# What both Windows cross builds share; the toolchain file of each width sets
# CMAKE_SYSTEM_PROCESSOR and the compilers' prefix (avrootview_mingw_prefix) before it includes
# this one. The -posix variants carry std::thread and std::mutex, which the tests need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${avrootview_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${avrootview_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${avrootview_mingw_prefix}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${avrootview_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Cross-built programs (the tests) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
