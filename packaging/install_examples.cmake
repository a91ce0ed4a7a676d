# Run by `cmake --install`: the session examples name the command where this
# install puts it, under the prefix given now (`--prefix`, or the package's
# /usr), and land under DESTDIR when one is given.
foreach(dir BINDIR EXAMPLES_DIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(COMMAND_PATH "${BINDIR}/${COMMAND_NAME}")
set(staged "$ENV{DESTDIR}${EXAMPLES_DIR}")
foreach(example ${COMMAND_NAME}.service xinitrc)
  message(STATUS "Installing: ${staged}/${example}")
  configure_file(${EXAMPLES_SOURCE}/${example}.in ${staged}/${example} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
