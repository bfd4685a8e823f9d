# Runs at build time: writes the completion scripts with the built zelk, the manual pages
# with zelk-man-pages and the changelog into OUT, compressing pages and changelog as manual
# readers and Debian expect (-n leaves the name and time out, so the bytes are reproducible).
foreach(shell_and_file "bash;zelk" "zsh;_zelk" "fish;zelk.fish")
  list(GET shell_and_file 0 shell)
  list(GET shell_and_file 1 file)
  file(MAKE_DIRECTORY ${OUT}/completions)
  execute_process(COMMAND ${ZELK} completion ${shell} OUTPUT_FILE ${OUT}/completions/${file}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zelk completion ${shell} failed: ${status}")
  endif()
endforeach()

# A command removed from the tree must not leave its old page behind.
file(REMOVE_RECURSE ${OUT}/man)
execute_process(COMMAND ${MAN_PAGES} ${OUT}/man RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zelk-man-pages failed: ${status}")
endif()
file(GLOB pages ${OUT}/man/*.1)
execute_process(COMMAND gzip -9nf ${pages} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compressing the manual pages failed: ${status}")
endif()
file(TOUCH ${OUT}/man.stamp)

execute_process(COMMAND gzip -9nc ${CHANGELOG} OUTPUT_FILE ${OUT}/changelog.gz
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compressing the changelog failed: ${status}")
endif()
