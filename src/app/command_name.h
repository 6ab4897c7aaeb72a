// The command a message tells the user to type: the program as it was
// started (build/orvi from the source tree, a path), or "orvi" found on the
// PATH.
#pragma once

#include <string>

namespace app {

// Remembers argv[0]; null or empty stands for "orvi".
void setCommandName(const char* argv0);
// argv[0] as the shell reads it back.
const std::string& commandName();

// `word` as one shell word: as it is when it holds only letters, digits and
// -_./=+:,@%, otherwise in single quotes.
std::string shellWord(const std::string& word);

}  // namespace app
