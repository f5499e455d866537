# The configuration file: the export tool turns the table sources in content/tables into Data/Config.bin under
# the build folder, which the package step packs as the logical file "Data/Config.bin".
file(GLOB _vorlin_table_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tables/*.json)
set(VORLIN_CONFIG_BIN "${CMAKE_BINARY_DIR}/content/Data/Config.bin")
add_custom_command(
  OUTPUT "${VORLIN_CONFIG_BIN}"
  COMMAND vorlin-config build "${CMAKE_CURRENT_SOURCE_DIR}/tables" "${VORLIN_CONFIG_BIN}"
  DEPENDS vorlin-config ${_vorlin_table_sources}
  COMMENT "Building Data/Config.bin from the table sources"
  VERBATIM)
add_custom_target(vorlin_content_config ALL DEPENDS "${VORLIN_CONFIG_BIN}")
