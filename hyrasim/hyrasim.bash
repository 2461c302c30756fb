# bash completion for hyrasim                              -*- shell-script -*-
# hyrasim's words are few and fixed, so this script is written by hand; keep
# it in step with the usage in hyrasim/Main.cpp.

_hyrasim() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'init show daemon fail journal help' -- "$cur")
    return 0
  fi
  case ${COMP_WORDS[1]}:$prev in
    init:--scenario)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      ;;
    init:init) mapfile -t COMPREPLY < <(compgen -W '--demo --scenario' -- "$cur") ;;
    show:show) mapfile -t COMPREPLY < <(compgen -W '--json' -- "$cur") ;;
    daemon:daemon) mapfile -t COMPREPLY < <(compgen -W 'start stop' -- "$cur") ;;
    journal:journal) mapfile -t COMPREPLY < <(compgen -W '--json --clear' -- "$cur") ;;
    fail:fail)
      # The operations that can be armed, as the world names them.
      mapfile -t COMPREPLY < <(compgen -W "--clear --list $(hyrasim fail --list 2>/dev/null)" -- "$cur")
      ;;
    fail:--message | fail:--after | fail:--times) ;;
    fail:*) mapfile -t COMPREPLY < <(compgen -W '--message --after --times --null' -- "$cur") ;;
  esac
  return 0
}
complete -F _hyrasim hyrasim
