# vorlin_pack(<target>
#   OUTPUT_DIR <dir>                        receives Packages/, Packages.manifest, Packages.manifest.hash
#   APP_VERSION <version> [VERSION <content version>]   (VERSION defaults to APP_VERSION + ".1")
#   SETTINGS <file>                         the build-settings file that holds the hash salt prefix
#   [FOLDERS <src-dir> <logical-prefix> ...]  every file under src-dir becomes <logical-prefix>/<its path>
#   [FILES <src-file> <logical-path> ...]
#   [DEPENDS <targets or files> ...])
# Packs content at build time with vorlin-pack. The sources are staged into one folder first, so what is
# packed is exactly what was listed (a file removed from a source folder leaves the packages too).
# Source folders that do not exist yet are skipped; the glob notices when they appear.
function(vorlin_pack target)
  cmake_parse_arguments(P "" "OUTPUT_DIR;APP_VERSION;VERSION;SETTINGS" "FOLDERS;FILES;DEPENDS" ${ARGN})
  foreach(req OUTPUT_DIR APP_VERSION SETTINGS)
    if(NOT P_${req})
      message(FATAL_ERROR "vorlin_pack(${target}): ${req} is required")
    endif()
  endforeach()
  if(NOT P_VERSION)
    set(P_VERSION "${P_APP_VERSION}.1")
  endif()

  set(stage ${CMAKE_CURRENT_BINARY_DIR}/${target}-stage)
  set(copy_commands)
  set(inputs)
  list(LENGTH P_FOLDERS n)
  math(EXPR odd "${n} % 2")
  if(odd)
    message(FATAL_ERROR "vorlin_pack(${target}): FOLDERS takes pairs of <src-dir> <logical-prefix>")
  endif()
  while(P_FOLDERS)
    list(POP_FRONT P_FOLDERS src prefix)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${src}/*)
    if(IS_DIRECTORY ${src})
      list(APPEND inputs ${files})
      list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${src} ${stage}/${prefix})
    endif()
  endwhile()
  list(LENGTH P_FILES n)
  math(EXPR odd "${n} % 2")
  if(odd)
    message(FATAL_ERROR "vorlin_pack(${target}): FILES takes pairs of <src-file> <logical-path>")
  endif()
  while(P_FILES)
    list(POP_FRONT P_FILES src logical)
    get_filename_component(dir ${stage}/${logical} DIRECTORY)
    list(APPEND inputs ${src})
    list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                              COMMAND ${CMAKE_COMMAND} -E copy ${src} ${stage}/${logical})
  endwhile()

  # Ninja reruns a command for a newer input, not for one that went away: a list of the inputs and arguments,
  # rewritten only when it changes, makes removing a file or changing a version repack too.
  set(manifest_of_inputs ${CMAKE_CURRENT_BINARY_DIR}/${target}-inputs.txt)
  string(REPLACE ";" "\n" listed "${P_APP_VERSION};${P_VERSION};${P_SETTINGS};${copy_commands};${inputs}")
  file(CONFIGURE OUTPUT ${manifest_of_inputs} CONTENT "${listed}\n")

  set(outputs ${P_OUTPUT_DIR}/Packages.manifest ${P_OUTPUT_DIR}/Packages.manifest.hash)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    ${copy_commands}
    COMMAND $<TARGET_FILE:vorlin-pack> build ${stage} ${P_OUTPUT_DIR}
            --app-version ${P_APP_VERSION} --content-version ${P_VERSION} --settings ${P_SETTINGS}
    DEPENDS vorlin-pack ${P_SETTINGS} ${manifest_of_inputs} ${inputs} ${P_DEPENDS}
    COMMENT "Packing ${target} into ${P_OUTPUT_DIR}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
