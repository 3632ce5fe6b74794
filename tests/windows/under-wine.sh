#!/usr/bin/env bash
# Runs the given Windows test programs one after the other under Wine, in the prefix
# $WINEPREFIX (made on the first run) and on the one display this script was given:
# the prefix's desktop belongs to the display of the first program that shows a window.
set -uo pipefail
wineboot --init || exit 1
# The test display has no window manager; Wine would wait for one at every window that
# is hidden or destroyed unless it manages its windows itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || exit 1
status=0
for program in "$@"; do
  wine "$program" || status=1
done
# The prefix's server ends by itself once its programs have; waiting for it lets the
# display outlive every window of the run.
wineserver -w
exit "$status"
