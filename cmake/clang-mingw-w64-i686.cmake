# Cross-compiling for 32-bit Windows with Debian's clang instead of gcc: a second
# compiler over the same mingw-w64 headers, import libraries, libstdc++ and GNU ld
# as mingw-w64-i686.cmake uses, so that the code is held to what both accept.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${TOOLCHAIN_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${TOOLCHAIN_PREFIX})

# clang looks for gcc's own folder (libstdc++'s headers, libgcc, crtbegin.o) only
# under a plain version number, and Debian's is named "12-posix": name it. gcc's
# crtbegin.o, found through -B, registers the DWARF unwind tables that exceptions
# need; the mingw-w64 one clang takes otherwise does not, and every throw aborts.
execute_process(COMMAND ${TOOLCHAIN_PREFIX}-gcc-posix -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT EXISTS "${libgcc}")
  message(FATAL_ERROR "clang-mingw-w64-i686: ${TOOLCHAIN_PREFIX}-gcc-posix (its libstdc++ and libgcc) is needed")
endif()
get_filename_component(gcc_dir "${libgcc}" DIRECTORY)
set(CMAKE_C_FLAGS_INIT "-B${gcc_dir}")
set(CMAKE_CXX_FLAGS_INIT "-B${gcc_dir} -isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${TOOLCHAIN_PREFIX} -isystem ${gcc_dir}/include/c++/backward")
# -pthread: libstdc++ and libgcc of the -posix gcc are built on winpthreads.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-L${gcc_dir} -pthread")
endforeach()
