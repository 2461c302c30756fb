# What every install test starts with (sourced, not run): strict use of
# variables, a failure count and fail, which reports a failure and goes on so
# that one run shows every failure, and check_failures, which ends the test
# with status 1 where any failed.
#
#   source "$(dirname "$0")/Preamble.sh"
set -u
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

check_failures() {
  ((failures == 0)) || exit 1
}
