#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "asset_table.hpp"
#include "startup.hpp"
#include "windows_shell.hpp"

int main() {
    // Reports end their lines with a line feed alone, as on every other system.
    _setmode(_fileno(stderr), _O_BINARY);
    brevolan::windows_platform::WindowsShell shell;
    brevolan::run_startup(shell, brevolan::embedded_assets());
}
