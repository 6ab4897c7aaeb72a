// The peer of orvi export's XLSX: a minimal C program that calls
// libxlsxwriter's constant-memory writer on the same rows orvi writes (a
// students' file from its last record to its first, every cell a string,
// the bold frozen header and the fitted widths), so that what is timed
// beside orvi is the library's own cost.
// Usage: xlsx_floor alumnos.dat out.xlsx
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include "floor_records.h"

static char cell[256];

static const char* text(const unsigned char* t, int n) {
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t c = t[i] == 0 ? ' ' : t[i] >= 0x20 && t[i] < 0x7F ? t[i] : kCp437[t[i]];
    if (c < 0x80) {
      cell[k++] = (char)c;
    } else if (c < 0x800) {
      cell[k++] = (char)(0xC0 | c >> 6);
      cell[k++] = (char)(0x80 | (c & 0x3F));
    } else {
      cell[k++] = (char)(0xE0 | c >> 12);
      cell[k++] = (char)(0x80 | (c >> 6 & 0x3F));
      cell[k++] = (char)(0x80 | (c & 0x3F));
    }
  }
  cell[k] = 0;
  return cell;
}

int main(int argc, char** argv) {
  int fd = argc == 3 ? open(argv[1], O_RDONLY) : -1;
  if (fd < 0) return 2;
  off_t size = lseek(fd, 0, SEEK_END);
  lxw_workbook_options options = {.constant_memory = LXW_TRUE};
  lxw_workbook* wb = workbook_new_opt(argv[2], &options);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "alumnos");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_col_t col = 0;
  char name[64];
  for (int f = 0; f < kFieldCount; ++f) {
    const struct field* d = &kFields[f];
    size_t width = strlen(d->name);
    if (d->capacity > (int)width) width = (size_t)d->capacity;
    worksheet_set_column(ws, col, col, (double)width + 1, NULL);
    worksheet_write_string(ws, 0, col++, d->name, bold);
    if (d->choice) {
      snprintf(name, sizeof name, "%s_texto", d->name);
      worksheet_set_column(ws, col, col, (double)strlen(name) + 1, NULL);
      worksheet_write_string(ws, 0, col++, name, bold);
    }
  }
  worksheet_freeze_panes(ws, 1, 0);
  static unsigned char block[kRecords * kRecord];
  lxw_row_t row = 0;
  char code[4];
  for (long end = (long)(size / kRecord); end > 0;) {
    long first = end > kRecords ? end - kRecords : 0;
    size_t bytes = (size_t)(end - first) * kRecord;
    if (pread(fd, block, bytes, (off_t)first * kRecord) != (ssize_t)bytes) return 1;
    for (long k = end - first; k-- > 0;) {
      const unsigned char* r = block + k * kRecord;
      ++row;
      col = 0;
      for (int f = 0; f < kFieldCount; ++f) {
        const struct field* d = &kFields[f];
        if (!d->choice) {
          int n = r[d->offset] > d->capacity ? d->capacity : r[d->offset];
          if (n > 0) worksheet_write_string(ws, row, col, text(r + d->offset + 1, n), NULL);
          ++col;
          continue;
        }
        unsigned v = r[d->offset];
        snprintf(code, sizeof code, "%u", v);
        worksheet_write_string(ws, row, col++, code, NULL);
        if (v >= 1 && (int)v <= d->choice)
          worksheet_write_string(ws, row, col, d->labels[v - 1], NULL);
        ++col;
      }
    }
    end = first;
  }
  return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
