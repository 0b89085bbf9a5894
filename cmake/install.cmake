# Install rules and the Debian package. The programs find the installed
# infos.ini in PREFIX/share/quorvane beside their own PREFIX/bin, so any
# `cmake --install --prefix` works, and through QUORVANE_DATA_DIR in the
# prefix given at configure time.
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane)

# Man pages and the changelog are installed compressed, as Debian keeps them:
# gzip -9n leaves no name or time in the file, so it is the same on every
# build. Made when configuring, and again when the source changes.
set(QUORVANE_GZIP_DIR ${PROJECT_BINARY_DIR}/gz)
function(quorvane_gzip source name out)
  set(target ${QUORVANE_GZIP_DIR}/${name}.gz)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  if(NOT EXISTS ${target} OR ${PROJECT_SOURCE_DIR}/${source} IS_NEWER_THAN ${target})
    file(MAKE_DIRECTORY ${QUORVANE_GZIP_DIR})
    execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${source}
      OUTPUT_FILE ${target} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${source} failed")
    endif()
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()

quorvane_gzip(data/man/quorvane-cli.1 quorvane-cli.1 QUORVANE_CLI_MAN)
quorvane_gzip(data/changelog changelog QUORVANE_CHANGELOG)
install(TARGETS quorvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(QUORVANE_GUI)
  install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# A stripped install (CPack, `cmake --install --strip`) also drops the
# compiler's version notes, as Debian's own stripping does.
if(CMAKE_OBJCOPY)
  install(CODE "set(QUORVANE_OBJCOPY \"${CMAKE_OBJCOPY}\")\nset(QUORVANE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")")
  install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program quorvane quorvane-cli)
        set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUORVANE_BINDIR}/${program}")
        if(EXISTS "${file}")
          execute_process(COMMAND "${QUORVANE_OBJCOPY}" --remove-section=.comment --remove-section=.note "${file}"
            RESULT_VARIABLE failed)
          if(failed)
            message(FATAL_ERROR "objcopy ${file} failed")
          endif()
        endif()
      endforeach()
    endif()
  ]])
endif()
install(FILES ${QUORVANE_CLI_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/infos.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane)
# A native package (the project is its own packager, version without a
# Debian revision) keeps its Debian changelog as changelog.gz.
install(FILES data/copyright ${QUORVANE_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
  quorvane_gzip(data/man/quorvane.1 quorvane.1 QUORVANE_APP_MAN)
  install(FILES ${QUORVANE_APP_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES data/completions/quorvane.bash DESTINATION ${QUORVANE_BASH_COMPLETIONS} RENAME quorvane)
  install(FILES data/quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The phone image type the desktop file names, so that Quorvane is
  # offered for .bin files without owning application/octet-stream.
  install(FILES data/quorvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quorvane.xml)
  install(FILES data/quorvane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          RENAME invalid.telmiro.quorvane.metainfo.xml)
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
# The lines of the extended description under the summary, each under 80
# columns; "." separates paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quorvane opens memory images (BIN files) of GSM phones in a hex editor."
  "It finds a configuration field by its number and reports its address,"
  "length and bytes with a description from infos.ini, decodes the phone's"
  "IMEI, exports every field to a text file for the Varsolen service tool,"
  "and saves edited bytes with an optional backup. Find, Go to, a list of"
  "all fields and a data inspector help to find one's way in an image."
  "."
  "quorvane-cli gives scripts the same: the field report, the export, the"
  "list of fields, the comparison of two images, byte and text search and"
  "the data inspector, optionally as JSON, with bash and zsh completions.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Dependencies from the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://telmiro.invalid/quorvane")
# Directories 0755 and files 0644 or 0755 whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# An install into any prefix finds its infos.ini (tools/check-install-prefix.sh).
if(BUILD_TESTING)
  add_test(NAME InstallPrefix.FindsItsInfos
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-install-prefix.sh ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND})
endif()
