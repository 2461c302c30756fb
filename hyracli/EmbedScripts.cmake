# Writes OUT, a C++ source that holds the completion scripts of DIR (the
# static parts, with the marker where the tool writes its table) as strings.
# Run by the build with DIR and OUT set.
set(source "// Made by the build from hyracli/completion/: edit the scripts there.\n")
string(APPEND source "#include \"CompletionScripts.h\"\n\nnamespace Hyracli {\n\n")
foreach(pair kBashScript:hyracli.bash kZshScript:_hyracli kFishScript:hyracli.fish)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 file)
  file(READ ${DIR}/${file} script)
  string(FIND "${script}" ")HYRACLI_SCRIPT\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the end of the raw string that embeds it")
  endif()
  string(APPEND source "const char* const ${name} = R\"HYRACLI_SCRIPT(${script})HYRACLI_SCRIPT\";\n")
endforeach()
string(APPEND source "\n}  // namespace Hyracli\n")
file(WRITE ${OUT}.new "${source}")
# Rewritten only when changed, so an unchanged script rebuilds nothing.
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
