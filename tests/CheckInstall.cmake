# cmake -DBUILD=... -DPREFIX=... -P CheckInstall.cmake: installs the build into PREFIX and checks
# that every file a user and a desktop need is there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path
    bin/merlivaid3
    bin/merlivaid3-cli
    share/man/man1/merlivaid3.1.gz
    share/man/man1/merlivaid3-cli.1.gz
    share/applications/merlivaid3.desktop
    share/icons/hicolor/scalable/apps/merlivaid3.svg
    share/metainfo/io.github.merlivaid3.merlivaid3.metainfo.xml
    share/doc/merlivaid3/templates.md
    share/doc/merlivaid3/copyright
    share/doc/merlivaid3/changelog.gz
    lib/merlivaid3/modules/merlivaid3-icufit.so)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# The list to uninstall with, named after the prefix, holds every file installed.
string(REGEX REPLACE "[^A-Za-z0-9]+" "-" name "${PREFIX}")
string(REGEX REPLACE "^-+|-+$" "" name "${name}")
file(STRINGS ${BUILD}/installed-files-${name}.txt listed)
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${PREFIX}/*)
list(SORT listed)
list(SORT installed)
if(NOT listed STREQUAL installed)
  message(FATAL_ERROR "installed-files-${name}.txt: ${listed}\nbut installed: ${installed}")
endif()
file(REMOVE ${BUILD}/installed-files-${name}.txt)
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed: every file")
