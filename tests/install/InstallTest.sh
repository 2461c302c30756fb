#!/usr/bin/env bash
# `cmake --install` gives a tree that runs from anywhere: installed into a
# temporary prefix and then moved, its hyracli finds its plug-in and libraries
# by itself, run from another directory with no environment but HYRA_SIM_DB.
#
#   InstallTest.sh BUILD-DIRECTORY
# shellcheck source=Preamble.sh
source "$(dirname "$0")/Preamble.sh"
build=$1

cmake --install "$build" --prefix "$work/installed" >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
mv "$work/installed" "$work/moved"
prefix=$work/moved

for file in bin/hyracli bin/hyrasim lib/hyracli/plugins/tarn.plugin.so \
  share/man/man1/hyracli.1.gz share/man/man1/hyracli-storage-internal-tarn-kiroprovider-add.1.gz \
  share/man/man1/hyrasim.1.gz share/doc/hyra-tarn/copyright share/doc/hyra-tarn/changelog.Debian.gz \
  share/bash-completion/completions/hyracli share/bash-completion/completions/hyrasim \
  share/zsh/vendor-completions/_hyracli share/zsh/vendor-completions/_hyrasim \
  share/fish/vendor_completions.d/hyracli.fish share/fish/vendor_completions.d/hyrasim.fish; do
  [[ -f $prefix/$file ]] || fail "$file is not installed"
done
# No run path may point into the build tree or anywhere absolute, nor hold an
# empty entry (the current directory), installed or in the build tree.
while IFS= read -r file; do
  paths=$(readelf -d "$file" | sed -n 's/.*\(RPATH\|RUNPATH\).*\[\(.*\)\]/\2/p')
  [[ -z $paths ]] && continue
  [[ $paths == *: || $paths == :* || $paths == *::* ]] && fail "$file has an empty run path entry: $paths"
  for path in ${paths//:/ }; do
    [[ $path == '$ORIGIN'* ]] || fail "$file has the run path $path"
  done
done < <(find "$prefix/bin" "$prefix/lib" -type f
  for tool in hyracli hyrasim; do echo "$build/bin/$tool"; done
  find "$build/lib/hyracli" -name '*.so')

run "$prefix/bin/hyrasim" init --demo >/dev/null || fail "the installed hyrasim does not run"
out=$(run "$prefix/bin/hyracli" storage internal tarn kiroprovider add --vp-name vp3 \
  --vp-url https://vp3.example.test:8443/kiro --arrayid array-c --priority 2 --isactive false 2>&1)
[[ $? == 0 && $out == "Succesfully Added VP with name : vp3" ]] ||
  fail "the installed hyracli does not add a provider: $out"
# The installed tool completes the tree it loads, as the installed script does.
run "$prefix/bin/hyracli" completion bash >"$work/completion" || fail "completion bash fails"
cmp -s "$work/completion" "$prefix/share/bash-completion/completions/hyracli" ||
  fail "the installed bash script differs from what the installed tool prints"

check_failures
echo "install: the moved tree runs"
