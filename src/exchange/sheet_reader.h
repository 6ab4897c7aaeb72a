// The rows of an imported file, whatever its kind: a workbook (XLSX or ODS,
// known by its zip's parts, read with libzip and libxml2) gives the cells of
// its first sheet or of the sheet named; anything else is read as CSV. In a
// sheet a number is taken as its digits without a decimal part and a date
// as the dd/mm/yy text the registers hold.
#pragma once

#include <memory>
#include <string>

#include "exchange/exchange.h"
#include "exchange/rows.h"

namespace exchange {

// The reader for the request's file, or nullptr with the reason in `why`.
std::unique_ptr<RowSource> openRows(const ImportRequest& req, std::string& why);

// A spreadsheet's day number (1 is 1 January 1900, with that system's
// 29 February 1900; or from 1904 with date1904) as dd/mm/yy.
std::string serialDate(double serial, bool date1904);
// A number as the digits of its whole part ("3" for 3.0 and 3.7).
std::string wholeDigits(double value);
// An ISO date (YYYY-MM-DD, perhaps followed by a time) as dd/mm/yy; empty
// when it is not one.
std::string isoDate(std::string_view iso);

}  // namespace exchange
