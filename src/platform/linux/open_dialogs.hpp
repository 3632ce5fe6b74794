#pragma once

namespace brevolan::linux_platform {

// Answers every dialog of the process that is shown as if it had been cancelled, the
// ones GTK opens inside the save dialog (questions, error messages) included. Each of
// them runs a loop of its own inside the event loop; once all are answered, they end one
// after the other and nothing keeps the event loop from ending.
void cancel_open_dialogs();

}  // namespace brevolan::linux_platform
