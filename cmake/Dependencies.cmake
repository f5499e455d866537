# Third-party libraries, as Debian 12 ships them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)  # wss:// in engine/net, TLS test peers
find_package(Boost 1.74 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)  # its config package names tools Debian ships apart
find_package(box2d REQUIRED)
find_package(Bullet REQUIRED)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)  # stb_image: decoding downloaded pictures (engine/render)

# Bullet's config package only sets variables; wrap them in one imported target.
if(NOT TARGET vorlin_bullet)
  add_library(vorlin_bullet INTERFACE)
  target_include_directories(vorlin_bullet SYSTEM INTERFACE /usr/include/bullet)
  target_link_libraries(vorlin_bullet INTERFACE BulletCollision LinearMath)
endif()

# Recast and Detour have no config package.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_library(DETOUR_TILECACHE_LIB DetourTileCache REQUIRED)
if(NOT TARGET vorlin_recast)
  add_library(vorlin_recast INTERFACE)
  target_include_directories(vorlin_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(vorlin_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_TILECACHE_LIB} ${DETOUR_LIB} ${RECAST_LIB})
endif()

if(VORLIN_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VORLIN_BENCH)
  find_package(benchmark REQUIRED)
endif()
