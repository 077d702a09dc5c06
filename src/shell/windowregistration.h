#pragma once

// Registers the windows of every subsystem with the command registry, and the window
// versions of the services the subsystems define (report output, pickers, account selection).
// The desktop program calls it once at the start, after InstallWidgetServices.
void InstallWindows();
