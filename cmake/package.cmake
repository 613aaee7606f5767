# The asset package: pixel art painted to PNG, then every entry of data/manifest.txt stored in zentrip.pak.
set(ZENTRIP_GEN_DIR ${PROJECT_BINARY_DIR}/gen)
set(ZENTRIP_PAK ${PROJECT_BINARY_DIR}/zentrip.pak)
file(GLOB_RECURSE ZENTRIP_DATA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)

set(pak_inputs ${ZENTRIP_DATA_FILES})
set(gen_stamps)
if(TARGET zentrip-paint)
  add_custom_command(OUTPUT ${ZENTRIP_GEN_DIR}/art.stamp
    COMMAND zentrip-paint ${PROJECT_SOURCE_DIR}/data/art ${ZENTRIP_GEN_DIR}/art
    COMMAND ${CMAKE_COMMAND} -E touch ${ZENTRIP_GEN_DIR}/art.stamp
    DEPENDS zentrip-paint ${ZENTRIP_DATA_FILES}
    COMMENT "Painting pixel art")
  list(APPEND gen_stamps ${ZENTRIP_GEN_DIR}/art.stamp)
endif()
if(TARGET zentrip-sound)
  add_custom_command(OUTPUT ${ZENTRIP_GEN_DIR}/sound.stamp
    COMMAND zentrip-sound ${PROJECT_SOURCE_DIR}/data/sound ${ZENTRIP_GEN_DIR}/sound
    COMMAND ${CMAKE_COMMAND} -E touch ${ZENTRIP_GEN_DIR}/sound.stamp
    DEPENDS zentrip-sound ${ZENTRIP_DATA_FILES}
    COMMENT "Synthesising sounds and music")
  list(APPEND gen_stamps ${ZENTRIP_GEN_DIR}/sound.stamp)
endif()
if(TARGET zentrip-pak)
  add_custom_command(OUTPUT ${ZENTRIP_PAK}
    COMMAND zentrip-pak build ${PROJECT_SOURCE_DIR}/data/manifest.txt ${PROJECT_SOURCE_DIR}/data ${ZENTRIP_GEN_DIR} ${ZENTRIP_PAK}
    DEPENDS zentrip-pak ${pak_inputs} ${gen_stamps}
    COMMENT "Building zentrip.pak")
  add_custom_target(zentrip_package ALL DEPENDS ${ZENTRIP_PAK})
endif()
