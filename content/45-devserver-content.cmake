# What the dev server offers as content updates: the demo content again with one changed text
# (content/update), packed as content version <app version>.2 into the folder of the app version and
# channel, and a preview set (content/preview, version .3) in the "Preview" folder. Packing is
# deterministic, so every package but the one holding the changed text keeps its hash: an update brings
# exactly one package.
set(VORLIN_DEVSERVER_CONTENT_DIR "${CMAKE_BINARY_DIR}/app/vorlin-devserver/content" CACHE PATH
    "Content folder of vorlin-devserver (<version>/<channel>/...)")
if(TARGET vorlin-pack)
  vorlin_pack(vorlin_devserver_content
    OUTPUT_DIR "${VORLIN_DEVSERVER_CONTENT_DIR}/${VORLIN_APP_VERSION}/${VORLIN_APP_STORE}"
    APP_VERSION "${VORLIN_APP_VERSION}"
    VERSION "${VORLIN_APP_VERSION}.2"
    SETTINGS "${VORLIN_BUILD_SETTINGS}"
    FOLDERS "${CMAKE_CURRENT_SOURCE_DIR}/scripts" Scripts
            "${CMAKE_CURRENT_SOURCE_DIR}/Locales" Locales
            "${CMAKE_CURRENT_SOURCE_DIR}/Texts" Texts
            "${CMAKE_CURRENT_SOURCE_DIR}/update/Texts" Texts
    FILES ${_pack_files}
    DEPENDS ${_pack_depends})
  vorlin_pack(vorlin_devserver_preview
    OUTPUT_DIR "${VORLIN_DEVSERVER_CONTENT_DIR}/Preview/${VORLIN_APP_STORE}"
    APP_VERSION "${VORLIN_APP_VERSION}"
    VERSION "${VORLIN_APP_VERSION}.3"
    SETTINGS "${VORLIN_BUILD_SETTINGS}"
    FOLDERS "${CMAKE_CURRENT_SOURCE_DIR}/scripts" Scripts
            "${CMAKE_CURRENT_SOURCE_DIR}/Locales" Locales
            "${CMAKE_CURRENT_SOURCE_DIR}/Texts" Texts
            "${CMAKE_CURRENT_SOURCE_DIR}/preview/Texts" Texts
    FILES ${_pack_files}
    DEPENDS ${_pack_depends})
endif()
