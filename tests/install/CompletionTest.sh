#!/usr/bin/env bash
# hyracli's and hyrasim's completion scripts in real shells. bash: the script is sourced
# with bash-completion and its function driven through COMP_WORDS and
# COMP_CWORD, as bash does on a Tab; fish: through its own `complete -C`;
# zsh: syntax only.
#
#   CompletionTest.sh SHARE-DIRECTORY
# shellcheck source=Preamble.sh
source "$(dirname "$0")/Preamble.sh"
share=$1

if [[ -r /usr/share/bash-completion/bash_completion ]]; then
  # shellcheck disable=SC1091
  source /usr/share/bash-completion/bash_completion
else
  fail "bash-completion is not installed"
fi
# shellcheck disable=SC1091
source "$share/bash-completion/completions/hyracli" || fail "the bash script does not load"

# Completes the last of the words as bash would, with the function of the
# tool the first word names, and prints the candidates. bash splits a word at
# an equals sign: --name=value is three words.
candidates() {
  local word
  COMP_WORDS=()
  for word in "$@"; do
    if [[ $word == -*=* ]]; then
      COMP_WORDS+=("${word%%=*}" "=" "${word#*=}")
    else
      COMP_WORDS+=("$word")
    fi
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "_$1" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  echo "${COMPREPLY[*]}"
}

# expect WANT WORDS...: the candidates for the last word are exactly WANT.
expect() {
  local want=$1 got
  shift
  got=$(candidates "$@")
  [[ $got == "$want" ]] || fail "bash: '$*' gives '$got', not '$want'"
}

tarn=(hyracli storage internal tarn)
add=("${tarn[@]}" kiroprovider add)

# Namespaces and commands, at every depth.
expect "storage" hyracli sto
expect "kiroprovider kirocontext" "${tarn[@]}" kiro
expect "add activate" "${tarn[@]}" kiroprovider a
expect "rule" "${tarn[@]}" faultInjection r
expect "list" "${tarn[@]}" virtualvolume metadata ""
# Options of the command, long and short, and only the command's.
expect "--vp-name --vp-url" "${add[@]}" --vp-
expect "--isactive" "${add[@]}" --vp-name vp3 -v vp3 --is
expect "--log-level" "${tarn[@]}" daemon set --dump-objects --log
# A Bool option's values in every spelling, in any case, after it or behind
# an equals sign (where bash replaces only what follows it).
expect "true false yes no 1 0" "${add[@]}" --isactive ""
expect "false" "${add[@]}" -v vp3 -i f
expect "true" "${add[@]}" --isactive=t
expect "yes" "${add[@]}" --isactive=Y
expect "json" hyracli --formatter=j
expect "json" hyracli storage internal tarn storagecontainer load --formatter=JS
# Nothing for a number, a word after a command, or an unknown word.
expect "" "${add[@]}" --priority ""
expect "" "${add[@]}" stray ""
expect "" hyracli storage bogus ""
# Global options, formatter names from the tool, and the words after them.
expect "--formatter" hyracli --form
expect "simple table json xml csv keyvalue" hyracli --formatter ""
expect "storage" hyracli --formatter json sto
expect "storage" hyracli --plugin-dir /tmp sto
expect "bash" hyracli completion b
# Options that take a path complete file names: a directory, or any file.
mkdir "$work/plugins"
touch "$work/batch.txt"
expect "$work/plugins" hyracli --plugin-dir "$work/p"
expect "$work/batch.txt" hyracli --batch "$work/b"
expect "$work/batch.txt" hyracli "--batch=$work/b"
expect "$work/batch.txt $work/plugins" hyracli --batch "$work/"
# A string value completes file names: nothing declares which name a file.
policy=("${tarn[@]}" configtarn add --policy-file)
expect "$work/batch.txt" "${policy[@]}" "$work/b"
# hyrasim's words, and the file of its --scenario.
# shellcheck disable=SC1091
source "$share/bash-completion/completions/hyrasim" || fail "hyrasim's bash script does not load"
# The operations come from the hyrasim the shell finds: the one built beside share/.
PATH=$share/../bin:$PATH
expect "daemon" hyrasim da
expect "start stop" hyrasim daemon ""
expect "$work/batch.txt" hyrasim init --scenario "$work/b"
expect "GetTarnVendorProviders" hyrasim fail GetTarnV
expect "--message --after --times --null" hyrasim fail TarnVpExists --after 2 -
expect "" hyrasim fail TarnVpExists --message ""
expect "--json" hyrasim journal --j
# The scripts are what shellcheck reads without a finding.
if command -v shellcheck >/dev/null; then
  shellcheck -s bash "$share/bash-completion/completions/hyracli" \
    "$share/bash-completion/completions/hyrasim" ||
    fail "shellcheck finds fault with the bash scripts"
else
  fail "shellcheck is not installed"
fi

if command -v fish >/dev/null; then
  fish_scripts=$share/fish/vendor_completions.d
  fish -n "$fish_scripts/hyracli.fish" "$fish_scripts/hyrasim.fish" || fail "fish: a script does not parse"
  # fish prints "candidate<TAB>description" lines; only the candidates are compared.
  fish_expect() {
    local want=$1 got
    got=$(fish --no-config -c "source $fish_scripts/hyracli.fish; source $fish_scripts/hyrasim.fish
      complete -C '$2'" |
      cut -f1 | tr '\n' ' ' | sed 's/ $//')
    [[ $got == "$want" ]] || fail "fish: '$2' gives '$got', not '$want'"
  }
  fish_expect "storage" "hyracli sto"
  fish_expect "activate add" "${tarn[*]} kiroprovider a"
  fish_expect "--vp-name --vp-url" "${add[*]} --vp-"
  fish_expect "0 1 false no true yes" "${add[*]} --isactive "
  fish_expect "$work/batch.txt" "hyracli --batch $work/b"
  fish_expect "$work/batch.txt" "${policy[*]} $work/b"
  fish_expect "storage" "hyracli --formatter json sto"
  fish_expect "start stop" "hyrasim daemon "
  fish_expect "--demo --scenario" "hyrasim init -"
  fish_expect "$work/batch.txt" "hyrasim init --scenario $work/b"
  fish_expect "--after --message --null --times" "hyrasim fail TarnVpExists --message x -"
else
  echo "fish is not installed: its script is not checked"
fi

if command -v zsh >/dev/null; then
  zsh_scripts=$share/zsh/vendor-completions
  for script in "$zsh_scripts"/_hyracli "$zsh_scripts"/_hyrasim; do
    zsh -n "$script" || fail "zsh: $script does not parse"
  done
  # zsh's completion builtins exist only inside its completion system; these
  # stand-ins print every candidate offered (zsh itself filters by prefix).
  zsh_expect() {
    local want=$1 got
    shift
    got=$(zsh -f -c '
      script=$1; shift
      compdef() { : }
      compset() { : }
      _describe() { local -a l; l=("${(@P)4}"); print -r -- ${(j: :)${l%%:*}} }
      compadd() { [[ $1 == -M ]] && shift 2; [[ $1 == -a ]] && print -r -- ${(j: :)${(P)2}} }
      _directories() { print -r -- "(directories)" }
      _files() { print -r -- "(files)" }
      source $script
      words=("$@")
      CURRENT=$#
      _$1' zsh-test "$zsh_scripts/_$1" "$@")
    [[ $got == "$want" ]] || fail "zsh: '$*' gives '$got', not '$want'"
  }
  zsh_expect "storage completion" hyracli sto
  zsh_expect "add set remove activate deactivate injectfault" "${tarn[@]}" kiroprovider ""
  zsh_expect "--vp-name -v --vp-url -U --arrayid -a --priority -p --isactive -i --help -h" \
    "${add[@]}" -v vp3 -
  zsh_expect "true false yes no 1 0" "${add[@]}" --isactive ""
  zsh_expect "true false yes no 1 0" "${add[@]}" --isactive=
  zsh_expect "(directories)" hyracli --plugin-dir ""
  zsh_expect "(files)" hyracli --batch ""
  zsh_expect "(files)" "${policy[@]}" ""
  zsh_expect "" hyracli storage bogus ""
  zsh_expect "init show daemon fail journal completion help" hyrasim ""
  zsh_expect "(files)" hyrasim init --scenario ""
  zsh_expect "--message --after --times --null" hyrasim fail TarnVpExists -
else
  echo "zsh is not installed: its script is not checked"
fi

check_failures
echo "completion: all cases pass"
