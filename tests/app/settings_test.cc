// Settings: which passwords the field can type, the two hashes and how a
// typed text is judged against them, and orvi.conf on disk.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

struct TempDir : testfiles::TempDir {
  TempDir() : testfiles::TempDir("orvi-app") {}
};

// A password is one to six characters: letters, digits, blanks and slashes. Six blanks pass, while
// seven letters and the empty text are refused.
TEST(Settings, TypablePasswords) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (Case c : {Case{"a", true}, Case{"Zz09 /", true}, Case{"      ", true}, Case{"", false},
                 Case{"abcdefg", false}, Case{"ab-c", false}, Case{"ab.c", false},
                 Case{"\xa4", false}, Case{"a\tb", false}}) {
    EXPECT_EQ(app::isTypablePassword(c.text), c.ok) << c.text;
  }
}

TEST(Settings, PasswordMatchesWhollyLowerOrWhollyUpperCase) {
  app::Settings s;
  // The password is set in mixed case on purpose. setPassword keeps one hash of its lower-case
  // form and one of its upper-case form, and the typed text is not folded before it is compared.
  // So clave1 and CLAVE1 match, and Clave1, the very text that was set, does not.
  app::setPassword(s, "Clave1");
  EXPECT_NE(s.passwordLowerHash, s.passwordUpperHash);
  app::setCurrentSettings(s);
  struct Case {
    const char* typed;
    bool ok;
  };
  for (Case c : {Case{"clave1", true}, Case{"CLAVE1", true}, Case{"Clave1", false},
                 Case{"clave", false}, Case{"clave1 ", false}, Case{"", false}}) {
    EXPECT_EQ(app::passwordMatches(c.typed), c.ok) << c.typed;
  }
  // The current settings are shared by the whole process, so this also takes the password away
  // from the tests that follow.
  app::setCurrentSettings(app::Settings{});
  EXPECT_FALSE(app::passwordMatches(""));  // no password set: nothing matches
}

TEST(Settings, ConfRoundTripsWithModeAndNoClearPassword) {
  TempDir dir;
  app::Settings s;
  app::setPassword(s, "ab12");
  s.printer = "|lp -d aula";
  s.backups = 7;
  ASSERT_TRUE(app::saveSettings(dir.path.string(), s));
  struct stat st;
  ASSERT_EQ(stat((dir.path / "orvi.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(dir.path / "orvi.conf");
  std::stringstream text;
  text << in.rdbuf();
  // Both forms are searched for, since each is hashed on its own.
  EXPECT_EQ(text.str().find("ab12"), std::string::npos);
  EXPECT_EQ(text.str().find("AB12"), std::string::npos);

  app::Settings back = app::loadSettings(dir.path.string());
  EXPECT_EQ(back.passwordLowerHash, s.passwordLowerHash);
  EXPECT_EQ(back.passwordUpperHash, s.passwordUpperHash);
  EXPECT_EQ(back.printer, "|lp -d aula");
  EXPECT_EQ(back.backups, 7);
  // orvi.conf is the only entry: saving leaves no helper file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(Settings, MissingConfIsEmptyAndUnreadableConfIsAnError) {
  TempDir dir;
  app::Settings s;
  std::string error;
  EXPECT_TRUE(app::readSettings(dir.path.string(), s, error));
  EXPECT_TRUE(s.passwordLowerHash.empty());
  // A directory in the file's place cannot be read as a file even by root, whom permission bits
  // would not stop.
  fs::create_directory(dir.path / "orvi.conf");
  EXPECT_FALSE(app::readSettings(dir.path.string(), s, error));
}

TEST(Settings, LettersDefaultToEsAndAsciiSurvivesASave) {
  TempDir dir;
  app::Settings s;
  std::string error;
  ASSERT_TRUE(app::readSettings(dir.path.string(), s, error)) << error;
  EXPECT_EQ(s.letters, rules::Letters::kEs);
  // kAscii differs from the default, so reading it back proves it was written; kEs then has to
  // replace it in the same file.
  for (rules::Letters letters : {rules::Letters::kAscii, rules::Letters::kEs}) {
    app::Settings saved;
    saved.letters = letters;
    ASSERT_TRUE(app::saveSettings(dir.path.string(), saved));
    app::Settings read;
    ASSERT_TRUE(app::readSettings(dir.path.string(), read, error)) << error;
    EXPECT_EQ(read.letters, letters);
  }
}

}  // namespace
