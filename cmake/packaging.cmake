# The two packages of the Windows build, made by `cpack` in the build directory:
# a per-user NSIS installer and a portable zip, both in <build>/packages/.
install(TARGETS Fotoscatto RUNTIME DESTINATION .)

set(CPACK_PACKAGE_NAME Fotoscatto)
set(CPACK_PACKAGE_VENDOR Dravonel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fotoscatto - stampa dello schermo")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Fotoscatto)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Fotoscatto)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_VERBATIM_VARIABLES ON)

# The installer script is our own (cmake/packaging/NSIS.template.in): CPack's stock
# one installs for all users and knows nothing of a running copy.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/packaging)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/fotoscatto.ico)
# Names each package after what it is (package-names.cmake picks the name per generator).
set(CPACK_FOTOSCATTO_SETUP_NAME Fotoscatto-${PROJECT_VERSION}-setup)
set(CPACK_FOTOSCATTO_PORTABLE_NAME Fotoscatto-${PROJECT_VERSION}-portable)
set(FOTOSCATTO_SETUP_PACKAGE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_FOTOSCATTO_SETUP_NAME}.exe)
set(FOTOSCATTO_PORTABLE_PACKAGE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_FOTOSCATTO_PORTABLE_NAME}.zip)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging/package-names.cmake)
# The same bytes from every build of one commit: file times from the source date,
# and no builder's user and group ids in the zip.
set(CPACK_FOTOSCATTO_SOURCE_DATE_EPOCH "${FOTOSCATTO_SOURCE_DATE_EPOCH}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/source-date.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CPACK_FOTOSCATTO_PYTHON "${Python3_EXECUTABLE}")
set(CPACK_FOTOSCATTO_ZIP_OWNER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/packaging/zip_owner.py)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/zip-owner.cmake)

# The names the installer shares with the program (its close message, its settings
# key, the setup's mutex) are read out of the program's own header.
set(FOTOSCATTO_PROGRAM_NAMES ${PROJECT_SOURCE_DIR}/support/program_names.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FOTOSCATTO_PROGRAM_NAMES})
file(STRINGS ${FOTOSCATTO_PROGRAM_NAMES} name_lines REGEX "^constexpr char k[A-Za-z]+\\[\\] = \".*\";")
foreach(line ${name_lines})
  string(REGEX REPLACE "^constexpr char (k[A-Za-z]+).*" "\\1" constant "${line}")
  string(REGEX REPLACE "^[^\"]*\"(.*)\";.*" "\\1" text "${line}")
  string(REPLACE "\\\\" "\\" text "${text}")
  set(FOTOSCATTO_NAME_${constant} "${text}")
endforeach()
foreach(constant kCloseMessageName kSettingsKey kSetupMutexName)
  if(NOT DEFINED FOTOSCATTO_NAME_${constant})
    message(FATAL_ERROR "${constant} is not in ${FOTOSCATTO_PROGRAM_NAMES}")
  endif()
endforeach()
set(CPACK_FOTOSCATTO_CLOSE_MESSAGE "${FOTOSCATTO_NAME_kCloseMessageName}")
set(CPACK_FOTOSCATTO_SETTINGS_KEY "${FOTOSCATTO_NAME_kSettingsKey}")
set(CPACK_FOTOSCATTO_SETUP_MUTEX "${FOTOSCATTO_NAME_kSetupMutexName}")

include(CPack)
