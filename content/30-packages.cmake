# Build settings and the demo packages. The settings are cache variables with working defaults, written to
# BuildSettings.json in the read-only data folder, which the client reads once at start-up and the packer
# reads for the salt. The demo content is packed beside it as the packages the app ships.
set(VORLIN_APP_VERSION "1.0.0" CACHE STRING "App version (dotted, 2 to 4 parts); salts every package name")
set(VORLIN_APP_STORE "TapTap" CACHE STRING "Distribution channel: the update folder and the version check")
option(VORLIN_PACKAGE_MODE "Read scripts and data from extracted, updatable packages" ON)
set(VORLIN_API_URL "http://127.0.0.1:8080" CACHE STRING "Base URL of the game's API server")
set(VORLIN_CONTENT_URL "http://127.0.0.1:8080/content/" CACHE STRING "Base URL of the content server, ending with /")
set(VORLIN_HASH_SALT_PREFIX "vorlin-pk" CACHE STRING "Nine characters that, with the app version, salt the package names")
set(VORLIN_DATA_DIR "${CMAKE_BINARY_DIR}/app/vorlin/data" CACHE PATH
    "Read-only data folder of the client (the engine's default: 'data' beside the program)")

string(LENGTH "${VORLIN_HASH_SALT_PREFIX}" _prefix_length)
if(NOT _prefix_length EQUAL 9)
  message(FATAL_ERROR "VORLIN_HASH_SALT_PREFIX must be 9 characters, not ${_prefix_length}")
endif()
if(NOT VORLIN_CONTENT_URL MATCHES "/$")
  message(FATAL_ERROR "VORLIN_CONTENT_URL must end with /")
endif()

function(_vorlin_json_text out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
_vorlin_json_text(_app_version "${VORLIN_APP_VERSION}")
_vorlin_json_text(_app_store "${VORLIN_APP_STORE}")
_vorlin_json_text(_api_url "${VORLIN_API_URL}")
_vorlin_json_text(_content_url "${VORLIN_CONTENT_URL}")
_vorlin_json_text(_salt_prefix "${VORLIN_HASH_SALT_PREFIX}")
if(VORLIN_PACKAGE_MODE)
  set(_package_mode true)
else()
  set(_package_mode false)
endif()
set(VORLIN_BUILD_SETTINGS "${VORLIN_DATA_DIR}/BuildSettings.json")
file(CONFIGURE OUTPUT "${VORLIN_BUILD_SETTINGS}" CONTENT "{
  \"AppVersion\": ${_app_version},
  \"AppStore\": ${_app_store},
  \"EnablePackageMode\": ${_package_mode},
  \"ApiUrl\": ${_api_url},
  \"ContentUrl\": ${_content_url},
  \"HashSaltPrefix\": ${_salt_prefix}
}
" @ONLY)

# The demo's logical files: Scripts/..., Locales/..., Data/Config.bin (made by the table step when present).
set(_pack_files)
set(_pack_depends)
set(_config_bin "${CMAKE_BINARY_DIR}/content/Data/Config.bin")
if(VORLIN_CONFIG_BIN)
  set(_config_bin "${VORLIN_CONFIG_BIN}")
endif()
get_source_file_property(_config_generated "${_config_bin}" GENERATED)
if(_config_generated OR EXISTS "${_config_bin}")
  list(APPEND _pack_files "${_config_bin}" Data/Config.bin)
endif()
if(TARGET vorlin_content_config)
  list(APPEND _pack_depends vorlin_content_config)
endif()

if(TARGET vorlin-pack)
  vorlin_pack(vorlin_content_packages
    OUTPUT_DIR "${VORLIN_DATA_DIR}"
    APP_VERSION "${VORLIN_APP_VERSION}"
    SETTINGS "${VORLIN_BUILD_SETTINGS}"
    FOLDERS "${CMAKE_CURRENT_SOURCE_DIR}/scripts" Scripts
            "${CMAKE_CURRENT_SOURCE_DIR}/Locales" Locales
    FILES ${_pack_files}
    DEPENDS ${_pack_depends})
endif()
