# Scenes and object templates (content/Assets) go to the read-only data folder as they are: the client's
# asset catalogue reads them from there by key ("Assets/Scenes/UIScene.scene").
file(GLOB_RECURSE _vorlin_assets CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Assets/*)
set(_vorlin_assets_stamp "${CMAKE_CURRENT_BINARY_DIR}/vorlin_content_assets.stamp")
add_custom_command(
  OUTPUT "${_vorlin_assets_stamp}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${VORLIN_DATA_DIR}/Assets"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/Assets" "${VORLIN_DATA_DIR}/Assets"
  COMMAND ${CMAKE_COMMAND} -E touch "${_vorlin_assets_stamp}"
  DEPENDS ${_vorlin_assets}
  COMMENT "Copying the scenes and templates into ${VORLIN_DATA_DIR}/Assets"
  VERBATIM)
add_custom_target(vorlin_content_assets ALL DEPENDS "${_vorlin_assets_stamp}")

# The battle pools load templates by their short names ("MainTower", "bullet1"): addresses.json in the data
# folder gives each file of Assets/Battle its path.
file(GLOB _vorlin_battle_assets CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Assets/Battle/*)
list(SORT _vorlin_battle_assets)
set(_vorlin_addresses "{\n")
set(_sep "")
foreach(_f IN LISTS _vorlin_battle_assets)
  get_filename_component(_name "${_f}" NAME)
  string(APPEND _vorlin_addresses "${_sep}  \"${_name}\": \"Assets/Battle/${_name}\"")
  set(_sep ",\n")
endforeach()
string(APPEND _vorlin_addresses "\n}\n")
file(CONFIGURE OUTPUT "${VORLIN_DATA_DIR}/addresses.json" CONTENT "${_vorlin_addresses}" @ONLY)
