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
    share/man/man1/merlivaid3.1
    share/man/man1/merlivaid3-cli.1
    share/applications/merlivaid3.desktop
    share/icons/hicolor/scalable/apps/merlivaid3.svg
    share/metainfo/io.github.merlivaid3.merlivaid3.metainfo.xml
    share/doc/merlivaid3/templates.md
    share/doc/merlivaid3/LICENSE)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed: every file")
