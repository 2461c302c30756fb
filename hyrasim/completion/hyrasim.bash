# bash completion for hyrasim                              -*- shell-script -*-
# The words each place on the command line offers come from the table that
# 'hyrasim completion bash' writes below from hyrasim's own declarations:
# __hyrasim_first (the commands, and what may come first after each),
# __hyrasim_later (the options after that) and __hyrasim_value (which options
# take a value, and whether it is a file name).

#@HYRASIM_TABLE@

_hyrasim() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local command=${COMP_WORDS[1]} __hyrasim_files
  local -a __hyrasim_reply=() __hyrasim_listing=()
  COMPREPLY=()
  if ((COMP_CWORD > 2)) && __hyrasim_value "$command" "$prev"; then
    if [[ $__hyrasim_files == files ]]; then
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
    return 0
  fi
  if ((COMP_CWORD == 1)); then
    __hyrasim_first ''
  elif ((COMP_CWORD == 2)); then
    __hyrasim_first "$command" || return 0
  else
    __hyrasim_later "$command" "${COMP_WORDS[2]}" || return 0
  fi
  if ((${#__hyrasim_listing[@]} > 0)) && [[ $cur != -* ]]; then
    # The operations as the world names them, from the hyrasim on the PATH.
    mapfile -t -O "${#__hyrasim_reply[@]}" __hyrasim_reply < <(hyrasim "${__hyrasim_listing[@]}" 2>/dev/null)
  fi
  mapfile -t COMPREPLY < <(compgen -W "${__hyrasim_reply[*]}" -- "$cur")
  return 0
}
complete -F _hyrasim hyrasim
