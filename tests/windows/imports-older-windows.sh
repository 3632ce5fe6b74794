#!/usr/bin/env bash
# The executable loads on Windows 10 1607 and Windows Server 2016: it imports none of
# the scale functions that came with or after them, which the program looks up itself.
# The registration for the system's restart is older (Vista) and comes from KERNEL32.
set -euo pipefail
exe="$1"
imports=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q "DLL Name: USER32.dll" -i <<<"$imports" || { echo "$exe: no import table read"; exit 1; }
status=0
for name in SetProcessDpiAwarenessContext GetDpiForWindow GetDpiForSystem AdjustWindowRectExForDpi; do
  if grep -qw "$name" <<<"$imports"; then
    echo "$exe imports $name, which Windows 10 1607 does not have"
    status=1
  fi
done
kernel32=$(awk '/DLL Name:/ { dll = toupper($3) } dll == "KERNEL32.DLL" { print }' <<<"$imports")
if ! grep -qw RegisterApplicationRestart <<<"$kernel32"; then
  echo "$exe does not import RegisterApplicationRestart from KERNEL32.dll"
  status=1
fi
exit "$status"
