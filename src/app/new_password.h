// The first start's password, chosen on the title screen itself when there
// is no terminal to ask on: the title's input box asks for it twice.
#pragma once

#include <string>

namespace app {

// Draws the title screen and asks for a new password in its "Password:" box,
// then for the same again; two different texts (or none) show a message and
// it asks anew. True with the password; false when the user leaves with Esc.
bool chooseFirstPassword(std::string& password);

}  // namespace app
