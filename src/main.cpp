/*
 * Hands the GTK shell and the embedded assets to the start-up routine, which never returns.
 */
#include "asset_table.hpp"
#include "gtk_shell.hpp"
#include "startup.hpp"

int main() {
    brevolan::linux_platform::GtkShell shell;
    brevolan::run_startup(shell, brevolan::embedded_assets());
}
