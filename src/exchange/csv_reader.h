// Reading an imported CSV file as a spreadsheet writes it: the separator
// (",", ";" or tab) taken from the header line (or from Excel's "sep=;"
// line before it) and the encoding (UTF-8 with
// or without a byte-order mark, else Windows-1252) from the bytes, unless
// given; RFC 4180 quoting; line ends LF, CR LF or CR. Every row is reported
// at the line it starts on.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "exchange/rows.h"
#include "exchange/text_decode.h"

namespace exchange {

class CsvReader : public RowSource {
 public:
  // file is open on path, its first bytes already read into `read` (a
  // pipe cannot give them again); the reader owns it.
  CsvReader(std::string path, std::FILE* file, std::string read, std::optional<char> separator,
            std::optional<Encoding> encoding)
      : path_(std::move(path)),
        file_(file, std::fclose),
        read_(std::move(read)),
        givenSeparator_(separator),
        givenEncoding_(encoding) {}

  bool read(RowSink& sink) override;
  std::string where(const Row& row, std::size_t cell) const override;
  std::string howRead() const override;
  bool escaped() const override { return true; }
  bool ragged() const override { return false; }
  std::string notEncoded() const override;
  std::string alsoAt(unsigned line) const override;

  char separator() const { return separator_; }
  Encoding encoding() const { return decoder_.encoding; }

 private:
  class Parser;
  std::string path_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  std::string read_;
  std::optional<char> givenSeparator_;
  std::optional<Encoding> givenEncoding_;
  char separator_ = ',';
  bool bom_ = false;
  Cp437Decoder decoder_;
};

// The name a separator goes by in messages: ",", ";" or "tab".
std::string separatorName(char separator);

}  // namespace exchange
