# What every install test starts with (sourced, not run): strict use of
# variables, a failure count and fail, which reports a failure and goes on so
# that one run shows every failure, check_failures, which ends the test with
# status 1 where any failed, a work directory removed at the end, and run,
# which runs a tool from it with no environment but a world in it.
#
#   source "$(dirname "$0")/Preamble.sh"
set -u
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

check_failures() {
  ((failures == 0)) || exit 1
}

run() { (cd "$work" && env -i HYRA_SIM_DB="$work/world.db" "$@"); }
