# The Debian package: where `cmake --install` puts the game under /usr, and CPack's control fields.
# Icons are painted from the standing hard-hat runner; the docs are gzipped the way Debian wants.
include(GNUInstallDirs)
find_program(ZENTRIP_GZIP gzip REQUIRED)

# Reverse-DNS id of the software-centre entry; the desktop entry is installed under the same name.
set(ZENTRIP_APP_ID invalid.zentrip.Zentrip)
set(ZENTRIP_DEB_DIR ${PROJECT_BINARY_DIR}/deb)
set(ZENTRIP_ICON_ART ${ZENTRIP_GEN_DIR}/art/Pikutori/hh1.png)
set(deploy ${PROJECT_SOURCE_DIR}/deploy)
# Debian puts game binaries in /usr/games; the game finds its package at ../share/zentrip from there
# as it does from bin/. A plain local install can pass -DZENTRIP_INSTALL_BINDIR=bin.
set(ZENTRIP_INSTALL_BINDIR games CACHE STRING "Where the zentrip binary is installed, below the prefix")

set(deb_outputs)
foreach(size 48 64 128 256)
  set(icon ${ZENTRIP_DEB_DIR}/icons/${size}/zentrip.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZENTRIP_DEB_DIR}/icons/${size}
    COMMAND zentrip-paint --icon ${ZENTRIP_ICON_ART} ${size} ${icon}
    DEPENDS zentrip-paint ${ZENTRIP_GEN_DIR}/art.stamp
    COMMENT "Painting the ${size} px icon")
  list(APPEND deb_outputs ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# gzip -9n: best compression and no file name or time stamp, so the same text gives the same bytes.
function(zentrip_gzip source packed_name)
  set(packed ${ZENTRIP_DEB_DIR}/${packed_name})
  string(REGEX REPLACE "\\.gz$" "" plain ${packed})
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${ZENTRIP_GZIP} -9nf ${plain}
    DEPENDS ${source}
    COMMENT "Compressing ${packed_name}")
  set(deb_outputs ${deb_outputs} ${packed} PARENT_SCOPE)
endfunction()
zentrip_gzip(${deploy}/changelog changelog.Debian.gz)
zentrip_gzip(${deploy}/zentrip.6 zentrip.6.gz)
add_custom_target(zentrip_deb_files ALL DEPENDS ${deb_outputs})

install(TARGETS zentrip RUNTIME DESTINATION ${ZENTRIP_INSTALL_BINDIR})
# strip keeps the compiler's .comment notes; Debian's packaging drops them too.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZENTRIP_INSTALL_BINDIR}/zentrip\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${ZENTRIP_PAK} DESTINATION ${CMAKE_INSTALL_DATADIR}/zentrip)
install(FILES ${deploy}/zentrip.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${ZENTRIP_APP_ID}.desktop)
install(FILES ${deploy}/${ZENTRIP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZENTRIP_ICON_ART} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps RENAME zentrip.png)
install(FILES ${deploy}/copyright ${ZENTRIP_DEB_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${ZENTRIP_DEB_DIR}/zentrip.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${deploy}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zentrip)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrip)
set(CPACK_PACKAGE_VENDOR "Zentrip team")
set(CPACK_PACKAGE_CONTACT "Zentrip team <team@zentrip.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade dodge game: stand in the opening before the press lands")
# Extended description lines stay under 80 columns; CPack indents each by one space.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A heavy press slams down on the factory floor again and again, leaving one\n"
    "or two openings. Run into one before it lands; land dead centre for an Exit,\n"
    "which pays coins and keeps a combo going. Every drop you survive makes the\n"
    "runner and the press faster.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision: bump it (and add a deploy/changelog entry) for a repack of the same version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text goes through fontconfig by family: Noto Sans, its Arabic, Hebrew, Thai and Devanagari faces
# (all in fonts-noto-core) and Noto Sans CJK SC, which the main menu already needs, with the JP, TC and KR
# faces of the same collection for Japanese, Traditional Chinese and Korean text (fonts-noto-cjk).
# fontconfig, libjpeg and libcurl are opened at run time (on first need), so the library scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, libfontconfig1, libjpeg62-turbo, libcurl4")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
