# cpack -G DEB: one package with both programs; the libraries it links come from
# dpkg-shlibdeps, the Qt platform plugins and the French translation of Qt's dialogs by name.
set(CPACK_PACKAGE_NAME merlivaid3)
set(CPACK_PACKAGE_VENDOR "The MerlivaID3 developers")
set(CPACK_PACKAGE_CONTACT "The MerlivaID3 developers <maintainers@merlivaid3.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of the ID3v1 tags of MP3 files")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop editor, with a French interface, for the ID3v1 tags of MP3 files, and its\n\
command-line companion merlivaid3-cli: list files with their tags, edit cells or whole\n\
columns, write tags, deduce them from file names, rename files from tags, export playlists.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SQLite is loaded when the journal is first opened (dpkg-shlibdeps cannot see it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libsqlite3-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)
