// Messages in the window: whatever the program tells a user on standard
// error at start-up or when it ends on an error is also shown in the window
// (opened for it when none is open yet), in Spanish, in the message box's
// style; and what the title screen must say (journal recovered, settings
// not understood) waits there until the title screen is drawn.
#pragma once

#include <string>
#include <vector>

#include "app/settings.h"

namespace app {

// The lines in the window over what it shows (a plain screen with the
// banner when graphics were not running; they are closed again then), with
// "Pulse Enter para terminar". Closing the window or the end of a key
// script closes it too. False when no window can be had.
bool noticeBeforeEnd(const std::vector<std::string>& lines);

// Kept until the title screen shows them, one after another, each closed
// with Enter ("Pulse Enter para continuar").
void queueNotice(std::vector<std::string> lines);
// Shows and forgets the queued notices; called once the title screen is
// drawn. A quit request while one is shown unwinds as from any key wait.
void showQueuedNotices();

// From here on a run-time error is also told in the window, naming its
// cause in words, before the program ends. `printer` is the printer
// setting, for the printer's errors.
void tellRuntimeErrorsInWindow(const std::string& dataDir, const std::string& printer);
// While true, a printer error is the printer failing to open.
void setPrinterOpening(bool opening);
// After each printout written to a file of its own (PDF), its path.
void tellPrintoutsInWindow();

// The Spanish words for an error number of the run-time error report.
std::string causeInWords(int code);

// The window's lines for orvi.conf refused at start-up.
std::vector<std::string> confRefusal(const std::string& dataDir, const ConfError& why);
// The window's lines (and standard error's) for the settings' warnings.
std::vector<std::string> confWarningLines(const std::vector<ConfWarning>& warnings);
void sayConfWarnings(const std::string& dataDir, const std::vector<ConfWarning>& warnings);

// The absolute path of an existing directory, or dir as given.
std::string fullPath(const std::string& dir);

}  // namespace app
