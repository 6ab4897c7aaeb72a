// The about box, opened from "ACERCA DE": the system's names, title, credits
// and version date over whatever screen is shown, closed by one key.
#pragma once

namespace app {

// Reads exactly one key (an extended key's second byte stays waiting) and
// puts back what lay under the box.
void showAbout();

}  // namespace app
