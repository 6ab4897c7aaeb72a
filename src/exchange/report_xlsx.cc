// The report's workbook through libxlsxwriter: numbers as number cells (the
// percentages as fractions shown with one decimal), texts as text cells.
#include "exchange/report_xlsx.h"

#include <xlsxwriter.h>

#include <set>

namespace exchange {

namespace {

// A sheet name Excel takes: at most 31 characters (cut at a whole UTF-8
// character), none of []:*?/\, and not one already given.
std::string sheetName(const std::string& title, std::set<std::string>& taken) {
  std::string clean;
  std::size_t chars = 0;
  // The cut comes at 28 characters, not 31, to leave room for the suffix a repeated title gets: a
  // space and up to two digits make 31. chars counts characters while i counts bytes.
  for (std::size_t i = 0; i < title.size() && chars < 28; ++chars) {
    std::size_t len = 1;
    const auto c = static_cast<unsigned char>(title[i]);
    // The lead byte tells how many bytes the character has. substr stops at the end of the title,
    // so a character cut short there does not read past it.
    if (c >= 0xF0) {
      len = 4;
    } else if (c >= 0xE0) {
      len = 3;
    } else if (c >= 0xC0) {
      len = 2;
    }
    std::string ch = title.substr(i, len);
    if (ch.size() == 1 && std::string("[]:*?/\\").find(ch[0]) != std::string::npos) ch = " ";
    clean += ch;
    i += len;
  }
  std::string name = clean;
  // A second sheet titled "Grupo" becomes "Grupo 2" and a third "Grupo 3"; the suffix goes on the
  // cut title, not on the last name tried.
  for (int n = 2; taken.count(name) > 0; ++n) name = clean + " " + std::to_string(n);
  taken.insert(name);
  return name;
}

}  // namespace

int writeReportXlsx(const std::string& path, const printer::ReportDocument& r, std::string& error) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) {
    error = "cannot make " + path;
    return 1;
  }
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_format* percent = workbook_add_format(wb);
  format_set_num_format(percent, "0.0%");
  lxw_error err = LXW_NO_ERROR;
  // Keeps the first error only and lets the writing go on, so that every path after this one
  // reaches workbook_close, which also frees the workbook and its formats.
  auto keep = [&](lxw_error e) {
    if (e != LXW_NO_ERROR && err == LXW_NO_ERROR) err = e;
  };
  // One set for the summary and the tables, since names must differ across the whole workbook.
  std::set<std::string> taken;

  lxw_worksheet* summary = workbook_add_worksheet(wb, sheetName(r.summaryText, taken).c_str());
  keep(worksheet_write_string(summary, 0, 0, r.title.c_str(), bold));
  keep(worksheet_write_string(summary, 1, 0, r.institution.c_str(), nullptr));
  lxw_row_t row = 3;
  for (const auto& [name, count] : r.totals) {
    keep(worksheet_write_string(summary, row, 0, name.c_str(), nullptr));
    keep(worksheet_write_number(summary, row, 1, static_cast<double>(count), nullptr));
    ++row;
  }
  worksheet_set_column(summary, 0, 0, 34, nullptr);

  for (const printer::ReportTable& t : r.tables) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName(t.title, taken).c_str());
    worksheet_set_column(ws, 0, 0, 48, nullptr);
    worksheet_set_column(ws, 1, 2, 12, nullptr);
    keep(worksheet_write_string(ws, 0, 0, t.title.c_str(), bold));
    // Rows count from 0: the title is in row 0 and a table's headings in row 1, which stays blank
    // for a list.
    row = 2;
    if (t.isList) {
      for (const std::string& line : t.lines) {
        keep(worksheet_write_string(ws, row++, 0, line.c_str(), nullptr));
      }
    } else {
      keep(worksheet_write_string(ws, 1, 0, r.labelText.c_str(), bold));
      keep(worksheet_write_string(ws, 1, 1, r.countText.c_str(), bold));
      keep(worksheet_write_string(ws, 1, 2, r.percentText.c_str(), bold));
      for (const printer::ReportBar& b : t.bars) {
        keep(worksheet_write_string(ws, row, 0, b.label.c_str(), nullptr));
        keep(worksheet_write_number(ws, row, 1, static_cast<double>(b.count), nullptr));
        // 12.5% as the fraction 0.125.
        keep(worksheet_write_number(ws, row, 2, static_cast<double>(b.percentTenths) / 1000,
                                    percent));
        ++row;
      }
    }
    // The label stands in a cell of its own here, so "Total: " is written as "Total".
    std::string total = r.totalText;
    while (!total.empty() && (total.back() == ' ' || total.back() == ':')) total.pop_back();
    // row is the first free row, so one blank row parts the total from the rest: three bars take
    // rows 2 to 4 and the total goes to row 6.
    keep(worksheet_write_string(ws, row + 1, 0, total.c_str(), bold));
    keep(worksheet_write_number(ws, row + 1, 1, static_cast<double>(t.total), bold));
  }
  // The file is written here, so a full disk or a path that cannot be written shows up now. An
  // earlier error is nearer the cause and takes precedence.
  lxw_error closed = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closed;
  if (err != LXW_NO_ERROR) {
    error = "cannot write " + path + ": " + lxw_strerror(err);
    return 1;
  }
  return 0;
}

}  // namespace exchange
