# The one time that the shipped files carry: the PE header of Fotoscatto.exe and the
# file times inside the installer and the zip. It is SOURCE_DATE_EPOCH when that is
# set at configure time, otherwise the date of the commit the source is checked out
# at, so that two builds of one commit give the same bytes.
#
# Sets FOTOSCATTO_SOURCE_DATE_EPOCH (seconds since 1970, UTC), or leaves it empty
# when neither is there (a source tree without git): the build then stamps its own
# time, as compilers and packagers do by default.

set(FOTOSCATTO_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(FOTOSCATTO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT FOTOSCATTO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not '${FOTOSCATTO_SOURCE_DATE_EPOCH}'")
  endif()
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND commit_time MATCHES "^[0-9]+$")
      set(FOTOSCATTO_SOURCE_DATE_EPOCH "${commit_time}")
      # A new commit or a checkout moves HEAD (or the branch it names, loose or
      # packed) and writes HEAD's log: configure again then, so that the stamp
      # follows the commit without a clean build.
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" rev-parse --path-format=absolute
                              --git-path HEAD --git-path logs/HEAD --git-path packed-refs
                      OUTPUT_VARIABLE git_files OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" symbolic-ref -q HEAD
                      OUTPUT_VARIABLE branch_ref OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(branch_ref)
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" rev-parse --path-format=absolute
                                --git-path "${branch_ref}"
                        OUTPUT_VARIABLE branch_file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        string(APPEND git_files "\n${branch_file}")
      endif()
      string(REPLACE "\n" ";" git_files "${git_files}")
      foreach(file IN LISTS git_files)
        if(EXISTS "${file}")
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
        endif()
      endforeach()
    endif()
  endif()
endif()

if(FOTOSCATTO_SOURCE_DATE_EPOCH STREQUAL "")
  message(STATUS "Source date: none (no SOURCE_DATE_EPOCH, no git): the packages carry the time of the build")
else()
  message(STATUS "Source date: ${FOTOSCATTO_SOURCE_DATE_EPOCH}")
endif()
