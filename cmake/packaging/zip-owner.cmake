# Run by cpack after each package is made. The zip writer records the user and
# group ids of whoever ran cpack in each entry's Unix extra field; zip_owner.py sets
# them to root's, as a zip made by root has them.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(COMMAND "${CPACK_FOTOSCATTO_PYTHON}" "${CPACK_FOTOSCATTO_ZIP_OWNER_SCRIPT}" "${package}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot clear the owner ids in ${package}")
    endif()
  endif()
endforeach()
