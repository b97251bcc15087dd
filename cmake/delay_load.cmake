# Links system DLLs so that each is loaded on the first call into it instead of at
# start-up: a resident program that waits most of its life should not map the
# printing stack, the common dialogs or the sound system before it needs them.
#
#   fotoscatto_delay_load(<target> <PUBLIC|PRIVATE|INTERFACE> <dll>...)
#
# Each <dll> is a file name such as winspool.drv or comdlg32.dll. With mingw-w64 the
# delay-import library is made by dlltool from the exports of the toolchain's own
# import library; with MSVC the linker's /DELAYLOAD does the same.

function(fotoscatto_delay_load target scope)
  if(MSVC)
    foreach(dll IN LISTS ARGN)
      get_filename_component(name "${dll}" NAME_WE)
      target_link_libraries(${target} ${scope} ${name})
      target_link_options(${target} ${scope} "/DELAYLOAD:${dll}")
    endforeach()
    target_link_libraries(${target} ${scope} delayimp)
    return()
  endif()
  if(NOT MINGW)
    message(FATAL_ERROR "fotoscatto_delay_load: only for Windows targets")
  endif()

  # The binutils of the target: clang names it, gcc carries it in its own name.
  if(CMAKE_C_COMPILER_TARGET)
    set(tool_prefix "${CMAKE_C_COMPILER_TARGET}")
  else()
    get_filename_component(tool_prefix "${CMAKE_C_COMPILER}" NAME)
    string(REGEX REPLACE "-gcc.*$" "" tool_prefix "${tool_prefix}")
  endif()
  find_program(FOTOSCATTO_DLLTOOL NAMES ${tool_prefix}-dlltool dlltool REQUIRED)
  find_program(FOTOSCATTO_NM NAMES ${tool_prefix}-nm nm REQUIRED)

  set(out_dir "${PROJECT_BINARY_DIR}/delay-load")
  file(MAKE_DIRECTORY "${out_dir}")
  foreach(dll IN LISTS ARGN)
    get_filename_component(name "${dll}" NAME_WE)
    string(TOLOWER "${name}" name)
    set(delay_lib "${out_dir}/lib${name}_delay.a")
    if(NOT EXISTS "${delay_lib}")
      find_library(FOTOSCATTO_IMPLIB_${name} NAMES lib${name}.a REQUIRED)
      # Every function the import library offers: "T _Name@N" becomes "Name@N".
      execute_process(COMMAND "${FOTOSCATTO_NM}" -g --defined-only "${FOTOSCATTO_IMPLIB_${name}}"
                      OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "cannot read ${FOTOSCATTO_IMPLIB_${name}}")
      endif()
      string(REGEX MATCHALL "[0-9a-fA-F]+ T [^\r\n]+" functions "${symbols}")
      set(def "LIBRARY ${dll}\nEXPORTS\n")
      foreach(line IN LISTS functions)
        string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" symbol "${line}")
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
          string(REGEX REPLACE "^_" "" symbol "${symbol}")
        endif()
        string(APPEND def "${symbol}\n")
      endforeach()
      file(WRITE "${out_dir}/${name}.def" "${def}")
      # -k: the DLL exports the plain names; the stdcall decoration stays on our side.
      execute_process(COMMAND "${FOTOSCATTO_DLLTOOL}" --input-def "${out_dir}/${name}.def"
                              --output-delaylib "${delay_lib}" --dllname "${dll}" -k
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "dlltool could not make ${delay_lib}")
      endif()
    endif()
    target_link_libraries(${target} ${scope} "${delay_lib}")
  endforeach()
  # __delayLoadHelper2, which loads the DLL and binds the name on the first call.
  target_link_libraries(${target} ${scope} delayimp)
  # On 32-bit x86, GNU ld drops the delay-load stub of a function that is called
  # through its __imp_ pointer (dllimport) and leaves that pointer null, so the
  # first call jumps to 0. Declared without dllimport, the calls go through the
  # stubs, which every import library has, delayed or not.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_definitions(${target} ${scope} DECLSPEC_IMPORT=)
  endif()
endfunction()
