# A Release build takes Debian's hardening flags (dpkg-buildflags with every hardening feature:
# fortify, stack protector, relro, bindnow) where dpkg-buildflags exists, and writes file paths
# relative to the source tree into the binaries, so that where the tree lies changes no byte.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT MERLIVA_SANITIZE)
  find_program(MERLIVA_DPKG_BUILDFLAGS dpkg-buildflags)
  if(MERLIVA_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${MERLIVA_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
      # -g serves a debug symbol package, which this project does not make; its own
      # -ffile-prefix-map follows.
      string(REGEX REPLACE "(^| )(-g|-ffile-prefix-map=[^ ]*)( |$)" " " flags " ${flags} ")
      set(merliva_${kind} "${flags}")
    endforeach()
    string(APPEND CMAKE_CXX_FLAGS " ${merliva_CPPFLAGS} ${merliva_CXXFLAGS}")
    foreach(kind EXE SHARED MODULE)
      string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${merliva_LDFLAGS}")
    endforeach()
  endif()
  # No compiler's name in a .comment section (lintian: binary-has-unneeded-section).
  string(APPEND CMAKE_CXX_FLAGS " -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -fno-ident")
endif()
