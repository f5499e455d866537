# Build settings and the demo packages. The settings are cache variables with working defaults, written to
# BuildSettings.json in the read-only data folder, which the client reads once at start-up and the packer
# reads for the salt. The demo content is packed beside it as the packages the app ships.
# VORLIN_APP_VERSION is set in the top-level CMakeLists.txt: the programs report it as their version too.
set(VORLIN_APP_STORE "TapTap" CACHE STRING "Distribution channel: the update folder and the version check")
option(VORLIN_PACKAGE_MODE "Read scripts and data from extracted, updatable packages" ON)
set(VORLIN_API_URL "http://127.0.0.1:8080" CACHE STRING "Base URL of the game's API server")
set(VORLIN_CONTENT_URL "http://127.0.0.1:8080/content/" CACHE STRING "Base URL of the content server, ending with /")
set(VORLIN_HASH_SALT_PREFIX "vorlin-pk" CACHE STRING "Nine characters that, with the app version, salt the package names")
set(VORLIN_ANALYTICS_SERVERS "http://127.0.0.1:8080/analytics" CACHE STRING
    "Analytics collectors (blank-separated base URLs), replacing the list of the analytics template")
set(VORLIN_STORAGE_ENDPOINT "http://127.0.0.1:8080/storage" CACHE STRING
    "Object storage service base URL (uploads of damaged packages)")
set(VORLIN_STORAGE_BUCKET "vorlin-diagnostics" CACHE STRING "Object storage bucket of the uploads")
set(VORLIN_STORAGE_ACCESS_KEY_ID "" CACHE STRING
    "Object storage access key id (24 letters and digits); empty: a random one is made at configure time")
set(VORLIN_STORAGE_ACCESS_KEY_SECRET "" CACHE STRING
    "Object storage access key secret (30 letters and digits); empty: a random one is made at configure time")
set(VORLIN_ACCOUNT_API_URL "http://127.0.0.1:8080/account" CACHE STRING
    "Account service base URL (no trailing /): login, SMS login, real-name checks")
set(VORLIN_ACCOUNT_SPAM_URL "" CACHE STRING
    "Text spam-check URL; empty: the account service base URL + /v2/douyinapi/content_spam")
set(VORLIN_ACCOUNT_GAME_ID "" CACHE STRING "The game's id at the account service (a UUID); empty: a random one")
set(VORLIN_ACCOUNT_GAME_KEY "" CACHE STRING
    "The game's signing key at the account service (32 lower-case hex digits); empty: a random one")
set(VORLIN_ACCOUNT_DES_IV "" CACHE STRING
    "IV of the account service's encrypted replies (16 hex digits); empty: a random one")
set(VORLIN_DATA_DIR "${CMAKE_BINARY_DIR}/app/vorlin/data" CACHE PATH
    "Read-only data folder of the client (the engine's default: 'data' beside the program)")

# No key pair lives in the sources: an unset one is drawn once per build folder and kept in its cache, and
# the dev server reads it from the settings file it serves against. The account service's identity is the
# maker's to give; until then it is drawn the same way.
function(_vorlin_random_setting var length alphabet doc)
  if(NOT ${var})
    string(RANDOM LENGTH ${length} ALPHABET "${alphabet}" _value)
    set(${var} "${_value}" CACHE STRING "${doc}" FORCE)
  endif()
endfunction()
set(_key_alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
_vorlin_random_setting(VORLIN_STORAGE_ACCESS_KEY_ID 24 "${_key_alphabet}" "Object storage access key id")
_vorlin_random_setting(VORLIN_STORAGE_ACCESS_KEY_SECRET 30 "${_key_alphabet}" "Object storage access key secret")
_vorlin_random_setting(VORLIN_ACCOUNT_GAME_KEY 32 "0123456789abcdef" "The game's signing key at the account service")
_vorlin_random_setting(VORLIN_ACCOUNT_DES_IV 16 "0123456789abcdef" "IV of the account service's encrypted replies")
if(NOT VORLIN_ACCOUNT_GAME_ID)
  string(RANDOM LENGTH 32 ALPHABET "0123456789abcdef" _hex)
  string(REGEX REPLACE "^(........)(....)(....)(....)(............)$" "\\1-\\2-\\3-\\4-\\5" _uuid "${_hex}")
  set(VORLIN_ACCOUNT_GAME_ID "${_uuid}" CACHE STRING "The game's id at the account service" FORCE)
endif()
if(VORLIN_ACCOUNT_SPAM_URL)
  set(_account_spam_url "${VORLIN_ACCOUNT_SPAM_URL}")
else()
  set(_account_spam_url "${VORLIN_ACCOUNT_API_URL}/v2/douyinapi/content_spam")
endif()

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
_vorlin_json_text(_analytics_servers "${VORLIN_ANALYTICS_SERVERS}")
_vorlin_json_text(_storage_endpoint "${VORLIN_STORAGE_ENDPOINT}")
_vorlin_json_text(_storage_bucket "${VORLIN_STORAGE_BUCKET}")
_vorlin_json_text(_storage_key_id "${VORLIN_STORAGE_ACCESS_KEY_ID}")
_vorlin_json_text(_storage_key_secret "${VORLIN_STORAGE_ACCESS_KEY_SECRET}")
_vorlin_json_text(_account_api_url "${VORLIN_ACCOUNT_API_URL}")
_vorlin_json_text(_account_spam_url "${_account_spam_url}")
_vorlin_json_text(_account_game_id "${VORLIN_ACCOUNT_GAME_ID}")
_vorlin_json_text(_account_game_key "${VORLIN_ACCOUNT_GAME_KEY}")
_vorlin_json_text(_account_des_iv "${VORLIN_ACCOUNT_DES_IV}")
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
  \"HashSaltPrefix\": ${_salt_prefix},
  \"AnalyticsServerList\": ${_analytics_servers},
  \"StorageEndpoint\": ${_storage_endpoint},
  \"StorageBucket\": ${_storage_bucket},
  \"StorageAccessKeyId\": ${_storage_key_id},
  \"StorageAccessKeySecret\": ${_storage_key_secret},
  \"AccountApiUrl\": ${_account_api_url},
  \"AccountSpamUrl\": ${_account_spam_url},
  \"AccountGameId\": ${_account_game_id},
  \"AccountGameKey\": ${_account_game_key},
  \"AccountDesIv\": ${_account_des_iv}
}
" @ONLY)

# The demo's logical files: Scripts/..., Locales/..., Texts/..., Data/Config.bin (made by the table step when present).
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
            "${CMAKE_CURRENT_SOURCE_DIR}/Texts" Texts
    FILES ${_pack_files}
    DEPENDS ${_pack_depends})
endif()
