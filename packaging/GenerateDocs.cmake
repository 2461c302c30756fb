# Writes the completion scripts and manual pages into OUT, laid out as under
# share/, and the manual pages gzipped as Debian installs them into GZIPPED
# (its man1/). Run by the build with HYRACLI, HYRASIM, MANPAGES, PLUGIN_DIR,
# EXAMPLES, HYRASIM_PAGE, HYRASIM_MANPAGE, WORLD, OUT, GZIPPED, DATE and
# VERSION set.

# The commands are registered only while the simulated daemon runs, so the
# tools get a fresh demo world of their own, removed afterwards.
set(ENV{HYRA_SIM_DB} ${WORLD})
function(remove_world)
  file(REMOVE ${WORLD} ${WORLD}-wal ${WORLD}-shm ${WORLD}-journal)
endfunction()
remove_world()

# Runs the command in ARGN, its output into the file output when not empty.
function(run output)
  set(redirect)
  if(output)
    set(redirect OUTPUT_FILE ${output})
  endif()
  execute_process(COMMAND ${ARGN} ${redirect} RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    remove_world()
    message(FATAL_ERROR "${ARGN} failed (${status}): ${error}")
  endif()
endfunction()

run("" ${HYRASIM} init --demo)

# Each shell: the file of hyracli's script and of hyrasim's.
set(completions
  bash bash-completion/completions/hyracli bash-completion/completions/hyrasim
  zsh zsh/vendor-completions/_hyracli zsh/vendor-completions/_hyrasim
  fish fish/vendor_completions.d/hyracli.fish fish/vendor_completions.d/hyrasim.fish)
while(completions)
  list(POP_FRONT completions shell hyracli_file hyrasim_file)
  get_filename_component(directory ${OUT}/${hyracli_file} DIRECTORY)
  file(MAKE_DIRECTORY ${directory})
  run(${OUT}/${hyracli_file} ${HYRACLI} --plugin-dir ${PLUGIN_DIR} completion ${shell})
  run(${OUT}/${hyrasim_file} ${HYRASIM} completion ${shell})
endwhile()

# Pages of commands that are gone must not linger.
file(REMOVE_RECURSE ${OUT}/man/man1)
file(MAKE_DIRECTORY ${OUT}/man/man1)
run("" ${MANPAGES} ${OUT}/man/man1 ${DATE} ${VERSION} ${PLUGIN_DIR} ${EXAMPLES})
# hyrasim's page: its commands written into the template, then its date and version.
run(${GZIPPED}-hyrasim.1.in ${HYRASIM_MANPAGE} ${HYRASIM_PAGE})
configure_file(${GZIPPED}-hyrasim.1.in ${OUT}/man/man1/hyrasim.1 @ONLY)
file(REMOVE ${GZIPPED}-hyrasim.1.in)

# -n: no name or time stamp in the header, so the same page gives the same bytes.
file(REMOVE_RECURSE ${GZIPPED})
file(MAKE_DIRECTORY ${GZIPPED}/man1)
file(GLOB pages RELATIVE ${OUT}/man/man1 ${OUT}/man/man1/*.1)
foreach(page IN LISTS pages)
  run(${GZIPPED}/man1/${page}.gz gzip -9nc ${OUT}/man/man1/${page})
endforeach()

remove_world()
