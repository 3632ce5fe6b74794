#include "asset_table.hpp"
#include "startup.hpp"
#include "windows_shell.hpp"

int main() {
    brevolan::windows_platform::WindowsShell shell;
    brevolan::run_startup(shell, brevolan::embedded_assets());
}
