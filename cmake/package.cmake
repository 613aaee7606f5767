# The asset package: pixel art painted to PNG, then every entry of data/manifest.txt stored in zentrip.pak.
set(ZENTRIP_GEN_DIR ${PROJECT_BINARY_DIR}/gen)
set(ZENTRIP_PAK ${PROJECT_BINARY_DIR}/zentrip.pak)
file(GLOB_RECURSE ZENTRIP_DATA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)

set(pak_inputs ${ZENTRIP_DATA_FILES})
set(gen_stamps)
# A build-time generator turns one data folder into files under gen/; it reruns only when that
# folder (or the generator) changes.
function(zentrip_generate tool folder comment)
  if(NOT TARGET ${tool})
    return()
  endif()
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/${folder}/*)
  set(stamp ${ZENTRIP_GEN_DIR}/${folder}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${tool} ${PROJECT_SOURCE_DIR}/data/${folder} ${ZENTRIP_GEN_DIR}/${folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${tool} ${inputs}
    COMMENT ${comment})
  set(gen_stamps ${gen_stamps} ${stamp} PARENT_SCOPE)
endfunction()
zentrip_generate(zentrip-paint art "Painting pixel art")
zentrip_generate(zentrip-sound sound "Synthesising sounds and music")
zentrip_generate(zentrip-rivals rivals "Dealing the rival profiles")

if(TARGET zentrip-pak)
  add_custom_command(OUTPUT ${ZENTRIP_PAK}
    COMMAND zentrip-pak build ${PROJECT_SOURCE_DIR}/data/manifest.txt ${PROJECT_SOURCE_DIR}/data ${ZENTRIP_GEN_DIR} ${ZENTRIP_PAK}
    COMMAND ${CMAKE_COMMAND} -DPAK=${ZENTRIP_PAK} -DPAK_TOOL=$<TARGET_FILE:zentrip-pak>
            -P ${PROJECT_SOURCE_DIR}/cmake/check_game_conf.cmake
    DEPENDS zentrip-pak ${pak_inputs} ${gen_stamps} ${PROJECT_SOURCE_DIR}/cmake/check_game_conf.cmake
    COMMENT "Building zentrip.pak")
  add_custom_target(zentrip_package ALL DEPENDS ${ZENTRIP_PAK})
endif()
