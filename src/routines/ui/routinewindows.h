#pragma once

// Registers the windows of the routines that span the subsystems by command tag: month and
// year closing, the system reset and the setup guide.
void InstallRoutineWindows();
