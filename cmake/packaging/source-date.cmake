# Run by cpack for each package, on the staged files, before it packs them: every
# file time inside the installer and the zip becomes the source date, so that the
# packages depend on the commit and not on when or where it was built.
if(CPACK_FOTOSCATTO_SOURCE_DATE_EPOCH STREQUAL "")
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
if(staged)
  execute_process(COMMAND touch -h -d "@${CPACK_FOTOSCATTO_SOURCE_DATE_EPOCH}" ${staged}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot set the file times of the staged files")
  endif()
endif()
# The zip writer takes its entries' times from SOURCE_DATE_EPOCH, and writes them
# as local time: in UTC they do not depend on the builder's time zone.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_FOTOSCATTO_SOURCE_DATE_EPOCH}")
set(ENV{TZ} UTC)
