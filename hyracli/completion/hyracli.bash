# bash completion for hyracli                              -*- shell-script -*-
# The words each place on the command line offers come from the table that
# 'hyracli completion bash' writes below from the commands of the loaded
# plug-ins: __hyracli_node (namespaces, commands, options) and __hyracli_value
# (the values an option takes).

#@HYRACLI_TABLE@

# Walks the words before the one being completed. Sets __hyracli_path to the
# place reached and __hyracli_expect to the option whose value is being
# completed; fails where nothing can follow.
__hyracli_walk() {
  __hyracli_path='' __hyracli_kind=ns __hyracli_expect=''
  local word
  while (($#)); do
    word=$1
    shift
    if [[ $word == -* ]]; then
      [[ $word == *=* ]] && continue
      if __hyracli_value "$__hyracli_path" "$word" || __hyracli_value '' "$word"; then
        if (($# == 0)); then
          __hyracli_expect=$word
          return 0
        fi
        shift
      fi
      continue
    fi
    [[ $__hyracli_kind == ns ]] || return 1
    __hyracli_node "${__hyracli_path:+$__hyracli_path }$word" || return 1
    __hyracli_path=${__hyracli_path:+$__hyracli_path }$word
  done
  return 0
}

# Offers the values of the option in $1 that start with $2 (in any case):
# file or directory names, or the words __hyracli_value gives.
__hyracli_values() {
  local cur=$2
  __hyracli_value "$__hyracli_path" "$1" || __hyracli_value '' "$1" || return 0
  case $__hyracli_files in
    dirs)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      ;;
    files)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      ;;
    *)
      local value
      for value in "${__hyracli_reply[@]}"; do
        [[ ${value,,} == "${cur,,}"* ]] && COMPREPLY+=("$value")
      done
      ;;
  esac
}

_hyracli() {
  local cur words cword
  if declare -F _get_comp_words_by_ref >/dev/null; then
    # Keeps --name=value and values with colons in one word.
    _get_comp_words_by_ref -n =: cur words cword
  else
    # The words up to the cursor, split at blanks only.
    read -ra words <<<"${COMP_LINE:0:COMP_POINT}"
    [[ ${COMP_LINE:COMP_POINT-1:1} == [[:space:]] ]] && words+=('')
    cword=$((${#words[@]} - 1)) cur=${words[cword]}
  fi
  local __hyracli_path __hyracli_kind __hyracli_expect __hyracli_files
  local -a __hyracli_reply __hyracli_options
  COMPREPLY=()
  __hyracli_walk "${words[@]:1:cword-1}" || return 0
  if [[ -n $__hyracli_expect ]]; then
    __hyracli_values "$__hyracli_expect" "$cur"
    return 0
  fi
  if [[ $cur == -*=* ]]; then
    # bash replaces only what follows the equals sign where it splits words
    # there (as it does by default); otherwise the whole word.
    __hyracli_values "${cur%%=*}" "${cur#*=}"
    if [[ $COMP_WORDBREAKS != *=* ]]; then
      COMPREPLY=("${COMPREPLY[@]/#/${cur%%=*}=}")
    fi
    return 0
  fi
  __hyracli_node "$__hyracli_path" || return 0
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${__hyracli_options[*]}" -- "$cur")
  elif [[ $__hyracli_kind != cmd ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${__hyracli_reply[*]}" -- "$cur")
  fi
  return 0
}
complete -F _hyracli hyracli
