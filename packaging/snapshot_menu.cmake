# Runs the just-built program headless on the example menu and writes a text
# snapshot of its screen, for the icon.
#   cmake -DPROGRAM=... -DEXAMPLE=... -DWORK=... -P snapshot_menu.cmake
# The snapshot is WORK/screen.txt.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY_FILE ${EXAMPLE} ${WORK}/menu.dat)
file(WRITE ${WORK}/screen.script "snap screen.txt\nkey esc\n")
# Only these settings, whatever the build's environment holds.
execute_process(
  COMMAND env -i MENU=${WORK}/ MENU_DISPLAY=headless MENU_SCRIPT=${WORK}/screen.script ${PROGRAM}
  RESULT_VARIABLE status)
# Esc ends the program with its usual status, 69.
if(NOT status EQUAL 69 OR NOT EXISTS ${WORK}/screen.txt)
  message(FATAL_ERROR "${PROGRAM} drew no snapshot of the example menu (status ${status})")
endif()
