# Install rules and the Debian package. The programs find the installed
# infos.ini through QUORVANE_DATA_DIR, so the prefix given at configure time
# is the one the package installs to.
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane)

install(TARGETS quorvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/man/quorvane-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/infos.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# Shell completions where bash-completion and zsh look for them: one bash
# file under each program's name (bash-completion loads by name), one zsh
# function for both. Debian's zsh reads packages' functions from
# vendor-completions; one installed elsewhere goes to site-functions.
set(QUORVANE_BASH_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(QUORVANE_ZSH_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
else()
  set(QUORVANE_ZSH_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
endif()
install(FILES data/completions/quorvane.bash DESTINATION ${QUORVANE_BASH_COMPLETIONS} RENAME quorvane-cli)
install(FILES data/completions/_quorvane DESTINATION ${QUORVANE_ZSH_COMPLETIONS})

if(QUORVANE_GUI)
  install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/man/quorvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES data/completions/quorvane.bash DESTINATION ${QUORVANE_BASH_COMPLETIONS} RENAME quorvane)
  install(FILES data/quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/icons/quorvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES data/icons/${size}x${size}/quorvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Telmiro)
set(CPACK_PACKAGE_CONTACT "Telmiro <quorvane@telmiro.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Memory image (BIN) field editor for GSM phones")
set(CPACK_PACKAGE_DESCRIPTION
    "Opens memory images of GSM phones in a hex editor, finds configuration fields by number, decodes the IMEI, exports every field for the Varsolen service tool and saves edits with a backup. quorvane-cli gives the same to scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Dependencies from the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://telmiro.invalid/quorvane")
include(CPack)
