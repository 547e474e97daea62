# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu compilers
# and the :arm64 multiarch libraries; ctest runs the programs under
# qemu-user, with / as the root their loader and libraries are found in.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TOOL_PREFIX aarch64-linux-gnu)

set(CMAKE_C_COMPILER   ${TOOL_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TOOL_PREFIX}-g++)
set(CMAKE_STRIP        ${TOOL_PREFIX}-strip)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)
set(CMAKE_LIBRARY_ARCHITECTURE ${TOOL_PREFIX})

# The multiarch libraries live under / itself (/usr/lib/aarch64-linux-gnu),
# headers are shared with the host's; programs such as wayland-scanner are
# the host's own.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the arm64 .pc files only, and the architecture-free ones.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${TOOL_PREFIX}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
