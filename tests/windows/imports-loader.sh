#!/usr/bin/env bash
# The executable uses the WebView2 loader: it imports the loader's function by name from
# WebView2Loader.dll, and that DLL lies beside it.
set -euo pipefail
exe="$1"
imports=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q "DLL Name: WebView2Loader.dll" <<<"$imports" || { echo "$exe does not import WebView2Loader.dll"; exit 1; }
grep -q "CreateCoreWebView2EnvironmentWithOptions" <<<"$imports" || { echo "$exe does not import the loader's function"; exit 1; }
test -f "$(dirname "$exe")/WebView2Loader.dll" || { echo "no WebView2Loader.dll beside $exe"; exit 1; }
