# The project's own builds (tools/test-all, CI) turn this on: warnings are
# errors, and the Linux programs get fortify level 2. A packager's build
# leaves it off, so that their compiler's new warnings and their own
# -D_FORTIFY_SOURCE stand.
option(TOLVENRA_STRICT "Warnings as errors, and the project's fortify level" OFF)

# The product code is built without exceptions and RTTI.
add_library(tolvenra_flags INTERFACE)
target_compile_options(tolvenra_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wcast-qual)
if(TOLVENRA_STRICT)
  target_compile_options(tolvenra_flags INTERFACE -Werror)
endif()

# No build path in what is built: the same sources in another folder give
# the same bytes (the protocol code generated into the build tree too).
add_library(tolvenra_prefix_map INTERFACE)
target_compile_options(tolvenra_prefix_map INTERFACE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
# With link-time optimisation (a distribution's -flto) the code and its
# debug information are made at the link, which needs the maps too.
target_link_options(tolvenra_prefix_map INTERFACE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)

add_library(tolvenra_product_flags INTERFACE)
target_link_libraries(tolvenra_product_flags INTERFACE tolvenra_flags tolvenra_prefix_map)
target_compile_options(tolvenra_product_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)

if(WIN32)
  # The shipped code is built for size: what the saver does costs nothing
  # measurable, its bytes are what users download and scanners read. No
  # compiler stamp in every object; sections per function, so the linker
  # drops what nobody calls.
  target_compile_options(tolvenra_product_flags INTERFACE
    -Os -fno-ident -ffunction-sections -fdata-sections)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # 32-bit code without exceptions needs no unwind tables; the 64-bit
    # system unwinds through every frame (the fault guard depends on it), so
    # there they stay.
    target_compile_options(tolvenra_product_flags INTERFACE
      -fno-asynchronous-unwind-tables -fno-unwind-tables)
  endif()

  # How the shipped programs link: their own entry instead of the C
  # runtime's start-up; no time stamp and no symbols (they name build paths),
  # so two builds of one commit give the same bytes; relocatable (ASLR) and
  # non-executable data (DEP).
  add_library(tolvenra_program_flags INTERFACE)
  target_link_libraries(tolvenra_program_flags INTERFACE tolvenra_product_flags)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(tolvenra_entry _TolvenraStart)
  else()
    set(tolvenra_entry TolvenraStart)
  endif()
  target_link_options(tolvenra_program_flags INTERFACE
    -nostartfiles -Wl,--entry=${tolvenra_entry} -s -Wl,--no-insert-timestamp -Wl,--gc-sections
    -Wl,--dynamicbase -Wl,--nxcompat)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(tolvenra_program_flags INTERFACE -Wl,--high-entropy-va)
  endif()

  # Static runtime: the binaries import system DLLs only.
  add_link_options(-static -static-libgcc -static-libstdc++)
  target_compile_definitions(tolvenra_flags INTERFACE
    WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()

# A test that the binary imports system DLLs only (those named, if any).
function(tolvenra_check_imports target)
  if(WIN32)
    add_test(NAME imports_${target}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/check-imports ${CMAKE_OBJDUMP} $<TARGET_FILE:${target}>
                     ${ARGN})
  endif()
endfunction()

# A GoogleTest program as one ctest test. Results go to test-results/ for
# the summary. Under Wine the tests share the build's prefix, one at a time.
function(tolvenra_add_gtest target)
  set(results "${CMAKE_BINARY_DIR}/test-results/${target}.xml")
  if(WIN32)
    set(results "Z:${results}")  # Wine maps the Unix root to drive Z:
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 --gtest_output=xml:${results})
  if(WIN32)
    set_tests_properties(${target} PROPERTIES RESOURCE_LOCK wineprefix)
    tolvenra_check_imports(${target})
  endif()
endfunction()

# tolvenra_test_program(VARIABLE TARGET): the path the test scripts run
# TARGET by. Natively the program itself; in a cross build with an emulator
# (the arm64 build under qemu-user) a script that runs it there
# (tests/support/make-emulated), so the scripts need not know.
function(tolvenra_test_program variable target)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR OR WIN32)
    set(${variable} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/emulated/${target})
  if(NOT TARGET ${target}_emulated)
    set(maker ${PROJECT_SOURCE_DIR}/tests/support/make-emulated)
    # Make, unlike Ninja, leaves an output's folder for the command to make.
    add_custom_command(OUTPUT ${wrapper}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/emulated
      COMMAND ${maker} ${wrapper} $<TARGET_FILE:${target}> ${CMAKE_CROSSCOMPILING_EMULATOR}
      DEPENDS ${target} ${maker}
      COMMENT "Wrapping ${target} for ${CMAKE_CROSSCOMPILING_EMULATOR}" VERBATIM)
    add_custom_target(${target}_emulated ALL DEPENDS ${wrapper})
  endif()
  set(${variable} ${wrapper} PARENT_SCOPE)
endfunction()

# tolvenra_missing_tools(VARIABLE TOOL...): the TOOLs not found on the PATH,
# as a list in VARIABLE (each found one's path in TOLVENRA_TOOL_<tool>).
function(tolvenra_missing_tools variable)
  set(missing "")
  foreach(tool ${ARGN})
    string(MAKE_C_IDENTIFIER "TOLVENRA_TOOL_${tool}" found)
    find_program(${found} ${tool})
    if(NOT ${found})
      list(APPEND missing ${tool})
    endif()
  endforeach()
  set(${variable} ${missing} PARENT_SCOPE)
endfunction()

# tolvenra_need_python_dbus(VARIABLE): adds python3-dbus to the list in
# VARIABLE when Debian's python3 cannot import it. The test scripts' D-Bus
# calls run on /usr/bin/python3, whatever python3 is first on the PATH.
function(tolvenra_need_python_dbus variable)
  execute_process(COMMAND /usr/bin/python3 -c "import dbus" RESULT_VARIABLE no_dbus
                  OUTPUT_QUIET ERROR_QUIET)
  if(no_dbus)
    set(${variable} ${${variable}} "python3-dbus" PARENT_SCOPE)
  endif()
endfunction()

# tolvenra_linux_hardening(TARGET): a Linux program's hardening. The
# project's fortify level only in its own builds; stack guards and
# read-only relocations where the builder gave no flags of their own (a
# distribution's flags carry its own choice of them, which must stand).
function(tolvenra_linux_hardening target)
  if(TOLVENRA_STRICT)
    target_compile_options(${target} PRIVATE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  if("${CMAKE_CXX_FLAGS}" STREQUAL "" AND "${CMAKE_EXE_LINKER_FLAGS}" STREQUAL "")
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
endfunction()
