// The command line: accepted forms and refused ones.
#include "app/cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLine, Accepted) {
  app::CommandLine cl;
  std::string error;
  ASSERT_TRUE(app::parseCommandLine({}, cl, error));
  EXPECT_EQ(cl.dataDir, ".");
  EXPECT_FALSE(cl.headless);

  ASSERT_TRUE(app::parseCommandLine(
      {"--headless", "--keys", "k.txt", "--data-dir=d", "--shots", "s", "--today", "2002-03-05"},
      cl, error))
      << error;
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.keysFile, "k.txt");
  EXPECT_EQ(cl.dataDir, "d");
  EXPECT_EQ(cl.shotsDir, "s");
  ASSERT_TRUE(cl.today.has_value());
  EXPECT_EQ(cl.today->year, 2002);
  EXPECT_EQ(cl.today->month, 3);
  EXPECT_EQ(cl.today->day, 5);
  EXPECT_EQ(cl.today->weekday, 2);  // a Tuesday

  ASSERT_TRUE(app::parseCommandLine({"--set-password", "--data-dir", "x"}, cl, error));
  EXPECT_TRUE(cl.setPassword);
  EXPECT_EQ(cl.dataDir, "x");
}

TEST(CommandLine, Refused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"stray"},
      {"--data-dir"},
      {"--headless"},
      {"--keys", "k"},
      {"--headless", "--keys", "k", "--today", "2002-02-30"},
      {"--headless", "--keys", "k", "--today", "5/3/2002"},
      {"--help=yes"},
  };
  for (const auto& args : cases) {
    app::CommandLine cl;
    std::string error;
    EXPECT_FALSE(app::parseCommandLine(args, cl, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
