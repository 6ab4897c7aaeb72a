// The surroundings of a register's listing screen under test: a register
// file in a fresh temporary directory, the list it shows, the capturing
// printer and the key-script keyboard, and the listing buttons' look.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "printer/printer.h"
#include "store/record_file.h"
#include "support/e2e.h"
#include "support/screen_script.h"
#include "ui/widgets.h"

namespace testing_support {

template <typename List>
class ListingTest : public ScreenScriptTest {
 protected:
  ListingTest(std::string fileName, std::size_t recordSize)
      : fileName_(std::move(fileName)), recordSize_(recordSize) {}

  void SetUp() override {
    ScreenScriptTest::SetUp();
    if (HasFatalFailure()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvi-listing-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = std::make_unique<store::RecordFile>((dir_ / fileName_).string(), recordSize_);
    file_->create();
    printer::setStream(&printer_);
  }
  void TearDown() override {
    printer::setStream(nullptr);
    file_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // The register's listing screen on file_ and list_.
  virtual void showListing() = 0;
  // Feeds the script, then runs the listing, which must end it.
  void run(std::string_view script) {
    runScreen([this] { showListing(); }, script);
  }
  // The listing's two buttons stand whole, with the focus frames given.
  void expectButtons(const Screen& s, bool salirFramed, bool imprimirFramed) {
    ui::drawButton(480, 385, "Imprimir");
    ui::drawButton(570, 385, "Salir");
    if (imprimirFramed) ui::drawFocusFrame(480, 385, "Imprimir", gfx::kBlue);
    if (salirFramed) ui::drawFocusFrame(570, 385, "Salir", gfx::kBlue);
    const Screen want = snapshot();
    EXPECT_EQ(probe::differences(s, want, 480, 385, 561, 415), "");
    EXPECT_EQ(probe::differences(s, want, 570, 385, 630, 415), "");
  }
  // The register file's bytes as they stand.
  std::string fileBytes() const { return e2e::readFile(dir_ / fileName_); }

  std::filesystem::path dir_;
  std::unique_ptr<store::RecordFile> file_;
  List list_;
  CapturePrinter printer_;

 private:
  std::string fileName_;
  std::size_t recordSize_;
};

}  // namespace testing_support
