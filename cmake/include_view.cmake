# A library lets those that link it include its own folder of the repository and
# nothing else of it: its include path is a folder of the build's that holds one
# link, to that folder, under the name the includes spell ("platform/win32/..."),
# where the repository's root would let everything in. So a part reaches only the
# folders of the libraries it links, and an include against the parts' direction
# does not build (scripts/check-includes.py reads every spelling and names it).
function(fotoscatto_export_folder target folder)
  set(view ${PROJECT_BINARY_DIR}/include-views/${target})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${view})
  else()
    target_include_directories(${target} PUBLIC ${view})
  endif()
endfunction()
