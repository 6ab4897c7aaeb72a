// The floor for orvi export's CSV: a minimal C program that streams a
// students' file (alumnos.dat) from its last record to its first into the
// very CSV orvi writes (the same header, code page 437 as UTF-8, a field
// quoted only when it must be, the spreadsheet escape, a byte 0 as a blank),
// with no register in memory. bench/exchange_bench.sh checks the bytes are
// the same and times the two side by side.
// Usage: csv_floor alumnos.dat > out.csv
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kRecord = 364, kBlock = 1 << 18, kRecords = kBlock / kRecord };

static const uint32_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct field {
  const char* name;
  int offset, capacity, choice;  /* capacity 0: a choice byte */
  const char* labels[4];
};
static const struct field kFields[] = {
    {"matricula", 0, 8, 0, {0}},
    {"nombre", 9, 20, 0, {0}},
    {"apellidoPaterno", 30, 20, 0, {0}},
    {"apellidoMaterno", 51, 20, 0, {0}},
    {"semestre", 72, 15, 0, {0}},
    {"grupo", 88, 2, 0, {0}},
    {"sexo", 91, 0, 2, {"M", "F"}},
    {"nivelSocioeconomico", 92, 0, 3, {"Alto", "Medio", "Bajo"}},
    {"estadoCivil", 93, 0, 4, {"Soltero", "Casado", "U. libre", "Divorc."}},
    {"trabaja", 94, 0, 2, {"Si", "No"}},
    {"escolaridad", 95, 0, 4, {"Prim.", "Sec.", "Bach.", "E. sup."}},
    {"otrosEstudios", 96, 20, 0, {0}},
    {"domicilioActual", 117, 20, 0, {0}},
    {"personasConQueVive", 138, 2, 0, {0}},
    {"actitudFamiliar", 141, 50, 0, {0}},
    {"metasEnLaVida", 192, 50, 0, {0}},
    {"planesInmediatos", 243, 50, 0, {0}},
    {"tutor", 294, 30, 0, {0}},
    {"apellidosTutor", 325, 30, 0, {0}},
};
enum { kFieldCount = sizeof kFields / sizeof kFields[0] };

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
