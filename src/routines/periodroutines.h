#pragma once

// The conversations around account start, year closing, reverse opening and the data check,
// as the main window and the setup guide run them: questions and messages go through the
// prompter, the work through the core routines.

// Asks for a backup (Yes makes it, No goes on without, Cancel stops), then reverses the
// opening. Shows the failure; the caller shows the success and restarts.
bool RunReverseOpening();

// Asks for confirmation, offers a backup (which must succeed when asked for), closes the year
// and shows the result.
bool RunYearClosing();

// Replays the stock ledger and compares money with the bills behind a progress bar; shows
// what the bills do not explain. True when the books were found in order.
bool RunDataCheck();
