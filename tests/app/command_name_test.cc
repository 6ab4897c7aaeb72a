// The command name messages give: argv[0] as the shell reads it back.
#include "app/command_name.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandName, IsWhatTheProgramWasStartedAs) {
  struct Case {
    const char* argv0;
    const char* want;
  } cases[] = {
      {"orvi", "orvi"},
      {"build/orvi", "build/orvi"},
      {"/usr/bin/orvi", "/usr/bin/orvi"},
      {"/home/ana/mis programas/orvi", "'/home/ana/mis programas/orvi'"},
      {"./it's/orvi", "'./it'\\''s/orvi'"},
      {"", "orvi"},
      {nullptr, "orvi"},
  };
  for (const Case& c : cases) {
    app::setCommandName(c.argv0);
    EXPECT_EQ(app::commandName(), c.want) << (c.argv0 ? c.argv0 : "(null)");
  }
  app::setCommandName("orvi");
}

}  // namespace
