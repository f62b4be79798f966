# cmake --install keeps its own list of what it installed, named after the prefix
# (build/release/installed-files-usr-local.txt): cpack -G DEB installs through the same rules
# into a folder of its own and writes install_manifest.txt over, with the package's paths, so
# that list cannot serve to uninstall. A staged install (DESTDIR) keeps no list.
install(CODE "set(merliva_build_dir \"${CMAKE_BINARY_DIR}\")")
install(CODE "set(merliva_objcopy \"${CMAKE_OBJCOPY}\")")
# A stripped install (cpack, cmake --install --strip) also drops the .comment section that the
# C library's start files bring in, as Debian's dh_strip does.
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP AND merliva_objcopy)
    foreach(merliva_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      if(merliva_file MATCHES "/bin/merlivaid3[^/]*$|\\.so$")
        execute_process(COMMAND ${merliva_objcopy} --remove-section=.comment
                                "$ENV{DESTDIR}${merliva_file}")
      endif()
    endforeach()
  endif()
]])
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "" AND NOT CPACK_GENERATOR)
    string(REGEX REPLACE "[^A-Za-z0-9]+" "-" merliva_name "${CMAKE_INSTALL_PREFIX}")
    string(REGEX REPLACE "^-+|-+$" "" merliva_name "${merliva_name}")
    list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" merliva_files)
    file(WRITE "${merliva_build_dir}/installed-files-${merliva_name}.txt" "${merliva_files}\n")
  endif()
]])

# cpack -G DEB: one package with both programs; the libraries it links come from
# dpkg-shlibdeps (Qt's xcb platform plugin comes with libqt6gui6), the SVG icon support and
# the French translation of Qt's dialogs by name.
set(CPACK_PACKAGE_NAME merlivaid3)
set(CPACK_PACKAGE_VENDOR "The MerlivaID3 developers")
set(CPACK_PACKAGE_CONTACT "The MerlivaID3 developers <maintainers@merlivaid3.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of the ID3v1 tags of MP3 files")
# Lines of at most 80 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop editor, with a French interface, for the ID3v1 tags of MP3\n\
files, and its command-line companion merlivaid3-cli: list files with\n\
their tags, edit cells or whole columns, write tags, deduce them from file\n\
names, rename files from tags, export playlists.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SQLite is loaded when the journal is first opened (dpkg-shlibdeps cannot see it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0")
# Without the SVG image plugin the window has no icon.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6, qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)
