// The floor for orvi export's CSV: a minimal C program that streams a
// students' file (alumnos.dat) from its last record to its first into the
// very CSV orvi writes (the same header, code page 437 as UTF-8, a field
// quoted only when it must be, the spreadsheet escape, a byte 0 as a blank),
// with no register in memory. bench/exchange_bench.sh checks the bytes are
// the same and times the two side by side.
// Usage: csv_floor alumnos.dat > out.csv
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "floor_records.h"

static char utf8[256][3];
static unsigned char utf8Len[256];
static char out[1 << 20];
static size_t used;

static void flush(void) {
  if (fwrite(out, 1, used, stdout) != used) _exit(1);
  used = 0;
}

static int formulaLike(const unsigned char* t, int n) {
  int i = 0;
  while (i < n && t[i] == '\'') ++i;
  return i < n && (t[i] == '=' || t[i] == '+' || t[i] == '-' || t[i] == '@');
}

static void putText(const unsigned char* t, int n) {
  int quote = 0;
  for (int i = 0; i < n; ++i) quote |= t[i] == ',' || t[i] == '"' || t[i] == '\r' || t[i] == '\n';
  if (quote) out[used++] = '"';
  if (n > 0 && formulaLike(t, n)) out[used++] = '\'';
  for (int i = 0; i < n; ++i) {
    unsigned char b = t[i];
    if (b == '"') out[used++] = '"';
    if (b >= 0x20 && b < 0x7F) {
      out[used++] = (char)b;
    } else {
      memcpy(out + used, utf8[b], utf8Len[b]);
      used += utf8Len[b];
    }
  }
  if (quote) out[used++] = '"';
}

int main(int argc, char** argv) {
  for (int b = 0; b < 256; ++b) {
    uint32_t c = b == 0 ? ' ' : kCp437[b];
    if (c < 0x80) {
      utf8[b][0] = (char)c;
      utf8Len[b] = 1;
    } else if (c < 0x800) {
      utf8[b][0] = (char)(0xC0 | c >> 6);
      utf8[b][1] = (char)(0x80 | (c & 0x3F));
      utf8Len[b] = 2;
    } else {
      utf8[b][0] = (char)(0xE0 | c >> 12);
      utf8[b][1] = (char)(0x80 | (c >> 6 & 0x3F));
      utf8[b][2] = (char)(0x80 | (c & 0x3F));
      utf8Len[b] = 3;
    }
  }
  int fd = argc == 2 ? open(argv[1], O_RDONLY) : -1;
  if (fd < 0) return 2;
  off_t size = lseek(fd, 0, SEEK_END);
  for (int f = 0; f < kFieldCount; ++f) {
    used += (size_t)sprintf(out + used, "%s%s", f > 0 ? "," : "", kFields[f].name);
    if (kFields[f].choice) used += (size_t)sprintf(out + used, ",%s_texto", kFields[f].name);
  }
  out[used++] = '\r';
  out[used++] = '\n';
  static unsigned char block[kRecords * kRecord];
  for (long end = (long)(size / kRecord); end > 0;) {
    long first = end > kRecords ? end - kRecords : 0;
    size_t bytes = (size_t)(end - first) * kRecord;
    if (pread(fd, block, bytes, (off_t)first * kRecord) != (ssize_t)bytes) return 1;
    for (long k = end - first; k-- > 0;) {
      if (used > sizeof out - 4096) flush();
      const unsigned char* r = block + k * kRecord;
      for (int f = 0; f < kFieldCount; ++f) {
        const struct field* d = &kFields[f];
        if (f > 0) out[used++] = ',';
        if (!d->choice) {
          int n = r[d->offset] > d->capacity ? d->capacity : r[d->offset];
          putText(r + d->offset + 1, n);
          continue;
        }
        unsigned v = r[d->offset];
        if (v >= 100) out[used++] = (char)('0' + v / 100);
        if (v >= 10) out[used++] = (char)('0' + v / 10 % 10);
        out[used++] = (char)('0' + v % 10);
        out[used++] = ',';
        if (v >= 1 && (int)v <= d->choice) {
          const char* l = d->labels[v - 1];
          putText((const unsigned char*)l, (int)strlen(l));
        }
      }
      out[used++] = '\r';
      out[used++] = '\n';
    }
    end = first;
  }
  flush();
  return fflush(stdout) == 0 ? 0 : 1;
}
