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

  // Mixes the two ways to give an option its value: as the next argument (--keys k.txt) and after
  // an equals sign (--data-dir=d). --headless and --keys go together because the Refused test
  // expects either one alone to fail.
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
  // The argument holds no weekday, so the parser has to work it out from the date.
  EXPECT_EQ(cl.today->weekday, 2);  // a Tuesday

  ASSERT_TRUE(app::parseCommandLine({"--set-password", "--data-dir", "x"}, cl, error));
  EXPECT_TRUE(cl.setPassword);
  EXPECT_EQ(cl.dataDir, "x");
}

TEST(CommandLine, ExportAndImport) {
  app::CommandLine cl;
  std::string error;
  ASSERT_TRUE(app::parseCommandLine(
      {"export", "tutores", "--format=xlsx", "--output", "t.xlsx", "--data-dir", "d"}, cl, error))
      << error;
  EXPECT_EQ(cl.command, app::CommandLine::Command::kExport);
  EXPECT_EQ(cl.registerName, "tutores");
  EXPECT_EQ(cl.format, "xlsx");
  EXPECT_EQ(cl.outputFile, "t.xlsx");
  EXPECT_EQ(cl.dataDir, "d");

  ASSERT_TRUE(app::parseCommandLine({"export", "tutores", "--separator", ";", "--encoding",
                                     "Windows-1252", "--headers", "labels"},
                                    cl, error))
      << error;
  EXPECT_EQ(cl.separator, ";");
  // Typed as Windows-1252: mixed case is accepted and the name is stored in lower case.
  EXPECT_EQ(cl.encoding, "windows-1252");
  EXPECT_EQ(cl.headers, "labels");
  ASSERT_TRUE(app::parseCommandLine({"export", "tutores", "--format", "ods", "--headers=labels"},
                                    cl, error))
      << error;
  EXPECT_EQ(cl.format, "ods");
  ASSERT_TRUE(
      app::parseCommandLine({"export", "tutores", "--bom", "--separator", "tab"}, cl, error))
      << error;
  EXPECT_TRUE(cl.bom);
  // Kept as the word, not as a tab character, so code that reads cl has to translate it.
  EXPECT_EQ(cl.separator, "tab");

  // The data directory also before the subcommand; --data-dir wins over --user-data.
  ASSERT_TRUE(app::parseCommandLine(
      {"--data-dir", "d", "import", "alumnos", "lista.csv", "--dry-run", "--user-data"}, cl, error))
      << error;
  EXPECT_EQ(cl.command, app::CommandLine::Command::kImport);
  EXPECT_EQ(cl.registerName, "alumnos");
  EXPECT_EQ(cl.inputFile, "lista.csv");
  EXPECT_TRUE(cl.dryRun);
  EXPECT_EQ(cl.dataDir, "d");
  // --user-data comes last on the line and still loses, so the outcome does not hang on argument
  // order.
  EXPECT_FALSE(cl.userData);
  // The same cl took ods two parses earlier and this line names no format, so csv shows that the
  // old value does not carry over.
  EXPECT_EQ(cl.format, "csv");

  // One fault a line. Some values are wrong only in combination: --bom is accepted above, but not
  // with xlsx or with windows-1252, an encoding that has no byte order mark. Others are a missing
  // or extra file name, an empty --output, or a value given to a plain flag.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"export"},
           {"export", "profesores"},
           {"export", "alumnos", "--format", "pdf"},
           {"export", "alumnos", "--format=xlsx", "--bom"},
           {"export", "alumnos", "--separator", "|"},
           {"export", "alumnos", "--encoding", "latin1"},
           {"export", "alumnos", "--headers", "codes"},
           {"export", "alumnos", "--bom", "--encoding", "windows-1252"},
           {"export", "alumnos", "--output="},
           {"import", "alumnos"},
           {"import", "alumnos", "a.csv", "b.csv"},
           {"import", "alumnos", "a.csv", "--dry-run=no"},
           {"--set-password", "export", "alumnos"}}) {
    EXPECT_FALSE(app::parseCommandLine(args, cl, error)) << args.back();
  }
}

TEST(CommandLine, Refused) {
  // The two date cases carry --headless and --keys so that only the date can be refused:
  // 2002-02-30 has the right form but February 2002 had 28 days, while 5/3/2002 is not in
  // year-month-day form.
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
    // Fresh for each case, so a non-empty text afterwards must come from this parse.
    std::string error;
    EXPECT_FALSE(app::parseCommandLine(args, cl, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
