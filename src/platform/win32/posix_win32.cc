// The Win32 implementations of the POSIX calls declared in posix_win32.h:
// UTF-8 names converted to UTF-16 for the wide-character API, durable
// replaces, byte-range locks, console echo, child processes and modules.
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <cstdarg>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/posix_win32.h"

namespace {

// Converts in two passes: the first call, with length -1, counts the UTF-16 units including the
// terminator, the second fills the buffer, and the resize drops the terminator. For the two-byte
// "é" n is 2 and the result has size 1. Null or a failed conversion gives an empty string, so
// callers see a Windows "not found" style error rather than a crash.
std::wstring wide(const char* s) {
  if (s == nullptr) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
  w.resize(static_cast<size_t>(n - 1));
  return w;
}

// The reverse of wide(), with the same count, fill and trim. `w` must be a terminated, non-null
// string, since length -1 makes the API look for the terminator.
std::string narrow(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n - 1));
  return s;
}

// Callers branch on some of these values, so the mapping is part of their logic: orvi_mkstemp
// tries another name only on EEXIST. Codes not listed become EIO.
int errnoOf(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// Lets a failing call end in `return fail(GetLastError())`. Where a handle must be closed or
// memory freed first, the error has to be saved before that, because the cleanup may overwrite it.
int fail(DWORD e) {
  errno = errnoOf(e);
  return -1;
}

// A descriptor that is not open gives INVALID_HANDLE_VALUE, which callers either test for or pass
// on to an API call that then fails.
HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Descriptors opened on a directory: for the fsync that makes a directory's
// entries durable on Linux, which on Windows the replace's write-through does.
std::map<int, std::string>& directoryFds() {
  // A function-local static is built on first use, so it does not depend on the order in which
  // static objects are initialised.
  static std::map<int, std::string> fds;
  return fds;
}

// The directory fd was opened on; nullptr when fd is not such a descriptor
// (any more: a closed one's number may have gone to a file since).
const std::string* directoryOf(int fd) {
  auto it = directoryFds().find(fd);
  if (it == directoryFds().end()) return nullptr;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  // Directory descriptors are really open on NUL, which is a character device. If the number now
  // belongs to a disk file or to nothing, the entry is stale and is dropped here, so closing a
  // descriptor elsewhere needs no bookkeeping.
  if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_CHAR) {
    directoryFds().erase(it);
    return nullptr;
  }
  return &it->second;
}

bool isDirectory(const std::wstring& w) {
  DWORD a = GetFileAttributesW(w.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Resolves a name as the *at calls do: a path that is absolute, has a drive letter or comes with
// AT_FDCWD stays as it is, others are joined to the descriptor's directory. With dirfd opened on
// "C:/data", "a.txt" becomes "C:/data/a.txt".
std::string atPath(int dirfd, const char* path) {
  if (dirfd == AT_FDCWD || path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':')) {
    return path;
  }
  const std::string* dir = directoryOf(dirfd);
  return dir == nullptr ? std::string(path) : *dir + "/" + path;
}

// The descriptors this process opened on files: Windows does not replace or
// remove a file while it is open, where POSIX leaves the open descriptor on
// the old file. Before such a replace, the descriptors on that very file
// (same volume and file index) are moved onto NUL, which is what the old
// file is to them on Linux: gone from the directory.
std::set<int>& openFiles() {
  // Filled by orvi_open and orvi_dup. A plain close does not remove a number, so entries can be
  // stale until releaseOpenCopies checks them.
  static std::set<int> fds;
  return fds;
}

// The disk test comes first because a listed number may meanwhile stand for a pipe or device,
// which has no volume and file index to compare.
bool fileIdOf(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
  return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(h, &info);
}

// Called before a replace or delete of `target`; does nothing when the target does not exist. The
// identity is compared by volume and index rather than by name, so a descriptor opened through
// another spelling or a hard link is found too.
void releaseOpenCopies(const std::wstring& target) {
  HANDLE t = CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (t == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION want;
  bool known = GetFileInformationByHandle(t, &want);
  // Closed before the loop, so that this function's own handle does not keep the target open
  // during the replace that follows.
  CloseHandle(t);
  if (!known) return;
  for (auto it = openFiles().begin(); it != openFiles().end();) {
    BY_HANDLE_FILE_INFORMATION info;
    // Not a disk file any more: the number was closed or reused since it was listed, so it must be
    // forgotten and not redirected.
    if (!fileIdOf(reinterpret_cast<HANDLE>(_get_osfhandle(*it)), info)) {
      it = openFiles().erase(it);
      continue;
    }
    if (info.dwVolumeSerialNumber == want.dwVolumeSerialNumber &&
        info.nFileIndexHigh == want.nFileIndexHigh && info.nFileIndexLow == want.nFileIndexLow) {
      int nul = _wopen(L"NUL", _O_RDWR | _O_BINARY);
      if (nul >= 0) {
        // _dup2 closes what *it referred to and puts NUL under the same number. Code still holding
        // that number keeps a valid descriptor, while the handle on the old file is gone.
        _dup2(nul, *it);
        _close(nul);
      }
      it = openFiles().erase(it);
      continue;
    }
    ++it;
  }
}

// The standard streams carry bytes as they are, as on Linux. Started from
// the Start menu, Windows made a console for this process alone: it goes, so
// that only the window shows (and the first password is asked there, as
// from a desktop on Linux).
struct BinaryStreams {
  BinaryStreams() {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    GetStartupInfoW(&si);
    DWORD ids[2];
    // A count of 1 means this process is alone on its console. Started from a shell, the shell is
    // attached as well and the count is at least 2, so the user's console is kept.
    if ((si.dwFlags & STARTF_USESHOWWINDOW) != 0 && GetConsoleProcessList(ids, 2) == 1) {
      FreeConsole();
    }
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
    // Makes binary the default for files opened later without an explicit mode, such as those from
    // orvi_fopen.
    _fmode = _O_BINARY;
  }
} binaryStreams;

}  // namespace

extern "C" {

char** orvi_environ = nullptr;

int orvi_open(const char* path, int flags, ...) {
  int mode = 0666;
  // The third argument exists only when the caller passes O_CREAT; reading it otherwise would be
  // undefined behaviour.
  if ((flags & O_CREAT) != 0) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, int);
    va_end(ap);
  }
  std::wstring w = wide(path);
  // Reported as unsupported, the error Linux gives on file systems without unnamed temporary
  // files, so a caller can fall back to a named one.
  if ((flags & O_TMPFILE) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if ((flags & O_DIRECTORY) != 0) {
    if (!isDirectory(w)) {
      errno = GetFileAttributesW(w.c_str()) == INVALID_FILE_ATTRIBUTES ? ENOENT : ENOTDIR;
      return -1;
    }
    // NUL only supplies a valid descriptor number. The path kept beside it is what atPath,
    // orvi_fstat and orvi_fdopendir work with.
    int fd = _wopen(L"NUL", _O_RDONLY | _O_BINARY);
    if (fd >= 0) directoryFds()[fd] = path;
    return fd;
  }
  // Checked ahead of CreateFileW, which would refuse a directory with an access error and so yield
  // EACCES instead of EISDIR.
  if (isDirectory(w)) {
    errno = EISDIR;
    return -1;
  }
  // Shared for reading, writing and deleting, as a POSIX file is: another
  // process may read a data file while this one has it open.
  DWORD access = 0;
  switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY:
      access = GENERIC_WRITE;
      break;
    case O_RDWR:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      access = GENERIC_READ;
  }
  // O_EXCL counts only together with O_CREAT, and is tested before O_TRUNC because a file that
  // must be new has nothing to truncate. O_CREAT|O_TRUNC gives CREATE_ALWAYS, O_CREAT alone
  // OPEN_ALWAYS, and no flag leaves OPEN_EXISTING.
  DWORD disposition = OPEN_EXISTING;
  if ((flags & O_CREAT) && (flags & O_EXCL)) {
    disposition = CREATE_NEW;
  } else if ((flags & O_CREAT) && (flags & O_TRUNC)) {
    disposition = CREATE_ALWAYS;
  } else if (flags & O_CREAT) {
    disposition = OPEN_ALWAYS;
  } else if (flags & O_TRUNC) {
    disposition = TRUNCATE_EXISTING;
  }
  // Of the mode only the owner's write bit has a counterpart: 0600 creates a normal file, 0444 a
  // read-only one. The attribute applies when the file is created; the handle returned can still
  // write.
  DWORD attributes = (mode & 0200) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  HANDLE h = CreateFileW(w.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, disposition, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(GetLastError());
  int crt = _O_BINARY | ((flags & O_APPEND) ? _O_APPEND : 0) |
            ((flags & O_WRONLY) ? _O_WRONLY
             : (flags & O_RDWR) ? _O_RDWR
                                : _O_RDONLY);
  // On success the descriptor owns the handle and closing the descriptor closes both. Only on
  // failure is the handle still ours to close.
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), crt);
  if (fd < 0) {
    CloseHandle(h);
    errno = EMFILE;
    return -1;
  }
  // Listed so that a later rename or unlink in this process can move the descriptor off the file.
  openFiles().insert(fd);
  return fd;
}

int orvi_openat(int dirfd, const char* path, int flags, ...) {
  int mode = 0666;
  if ((flags & O_CREAT) != 0) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, int);
    va_end(ap);
  }
  // Variable arguments cannot be forwarded, so the mode is read here and passed on as an ordinary
  // argument. Without O_CREAT the default goes along and orvi_open does not read it.
  return orvi_open(atPath(dirfd, path).c_str(), flags, mode);
}

int orvi_fsync(int fd) {
  if (directoryOf(fd) != nullptr) return 0;
  HANDLE h = handleOf(fd);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  if (!FlushFileBuffers(h)) {
    DWORD e = GetLastError();
    // A console or pipe has nothing to flush.
    if (e == ERROR_INVALID_HANDLE || e == ERROR_INVALID_FUNCTION) return 0;
    return fail(e);
  }
  return 0;
}

int fdatasync(int fd) {
  return orvi_fsync(fd);
}

// A whole-file replace: the new file takes the old name in one step, and the
// call returns only when the rename is on the disk.
int orvi_rename(const char* from, const char* to) {
  std::wstring f = wide(from), t = wide(to);
  // Must come before the move: this process's own descriptors on the target would otherwise hold
  // the replace back through all the tries.
  releaseOpenCopies(t);
  DWORD e = 0;
  // Another program reading the file for a moment (a scanner, an export)
  // holds the replace back: a few tries over a second.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    e = GetLastError();
    if (e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION) break;
    DWORD a = GetFileAttributesW(t.c_str());
    // A read-only target also reports access denied, but no amount of waiting changes that; it is
    // left to the step after the loop.
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0) break;
    Sleep(50);
  }
  // A read-only target (a data file the user protected) is replaced as on
  // Linux, where the directory's permission decides.
  if (e == ERROR_ACCESS_DENIED) {
    DWORD a = GetFileAttributesW(t.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0 &&
        SetFileAttributesW(t.c_str(), a & ~FILE_ATTRIBUTE_READONLY) &&
        MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
  }
  return fail(e);
}

int orvi_renameat(int fromdir, const char* from, int todir, const char* to) {
  return orvi_rename(atPath(fromdir, from).c_str(), atPath(todir, to).c_str());
}

int orvi_unlink(const char* path) {
  std::wstring w = wide(path);
  releaseOpenCopies(w);
  if (DeleteFileW(w.c_str())) return 0;
  DWORD e = GetLastError();
  // DeleteFileW answers access denied both for a directory and for a read-only file. The
  // attributes tell them apart: the first becomes EISDIR, the second is made writable and deleted,
  // as Linux does not look at the file's own mode here.
  if (e == ERROR_ACCESS_DENIED) {
    DWORD a = GetFileAttributesW(w.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
      errno = EISDIR;
      return -1;
    }
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) &&
        SetFileAttributesW(w.c_str(), a & ~FILE_ATTRIBUTE_READONLY) && DeleteFileW(w.c_str())) {
      return 0;
    }
  }
  return fail(e);
}

int orvi_rmdir(const char* path) {
  if (RemoveDirectoryW(wide(path).c_str())) return 0;
  return fail(GetLastError());
}

int orvi_unlinkat(int dirfd, const char* path, int flags) {
  std::string p = atPath(dirfd, path);
  return (flags & AT_REMOVEDIR) ? orvi_rmdir(p.c_str()) : orvi_unlink(p.c_str());
}

namespace {

// The constant is the distance from 1601 to 1970 in ticks, 11644473600 seconds. A value of
// 116444736010000005 leaves 10000005 ticks, which is 1 second and 5 ticks, so tv_nsec is 500.
timespec timeOf(const FILETIME& f) {
  // 100 ns ticks since 1601 to the Unix epoch.
  unsigned long long t =
      (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
  t -= 116444736000000000ull;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(t / 10000000ull);
  ts.tv_nsec = static_cast<long>((t % 10000000ull) * 100);
  return ts;
}

// Shared by orvi_stat and orvi_fstat; the handle stays the caller's. The structure is zeroed
// before it is filled, so fields not set here read as 0.
int statHandle(HANDLE h, struct orvi_stat* st) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    DWORD type = GetFileType(h);
    // Consoles, NUL and pipes have no file information, and the call fails on them. They still get
    // a successful answer that carries only the type.
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
      std::memset(st, 0, sizeof *st);
      st->st_mode = type == FILE_TYPE_CHAR ? _S_IFCHR : _S_IFIFO;
      return 0;
    }
    return fail(GetLastError());
  }
  std::memset(st, 0, sizeof *st);
  st->st_dev = info.dwVolumeSerialNumber;
  // The file index joined from its two halves. Together with st_dev it identifies a file, the same
  // pair that releaseOpenCopies compares.
  st->st_ino = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  bool dir = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  bool readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  // The permissions are made up from the read-only attribute: 0444 or 0644 for files. On
  // directories the attribute does not prevent creating entries, so they are given 0755
  // regardless.
  st->st_mode = dir ? (_S_IFDIR | 0755) : (_S_IFREG | (readOnly ? 0444 : 0644));
  st->st_nlink = info.nNumberOfLinks;
  st->st_size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                       info.nFileSizeLow);
  st->st_atim = timeOf(info.ftLastAccessTime);
  st->st_mtim = timeOf(info.ftLastWriteTime);
  // The information holds creation, access and write times but no change time, so the last write
  // stands in for it.
  st->st_ctim = timeOf(info.ftLastWriteTime);
  return 0;
}

}  // namespace

int orvi_stat(const char* path, struct orvi_stat* st) {
  // Opened for its attributes only; a directory too.
  HANDLE h =
      CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(GetLastError());
  int r = statHandle(h, st);
  CloseHandle(h);
  return r;
}

int orvi_fstatat(int dirfd, const char* path, struct orvi_stat* st, int) {
  return orvi_stat(atPath(dirfd, path).c_str(), st);
}

int orvi_fstat(int fd, struct orvi_stat* st) {
  // The handle behind a directory's descriptor is NUL and would be reported as a character device,
  // so the remembered path is examined instead.
  if (const std::string* dir = directoryOf(fd)) return orvi_stat(dir->c_str(), st);
  HANDLE h = handleOf(fd);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  return statHandle(h, st);
}

int orvi_mkdir(const char* path, int) {
  if (CreateDirectoryW(wide(path).c_str(), nullptr)) return 0;
  return fail(GetLastError());
}

int orvi_mkdirat(int dirfd, const char* path, int mode) {
  return orvi_mkdir(atPath(dirfd, path).c_str(), mode);
}

// Tests that the name exists and, for W_OK, that a file is not read-only. The attribute does not
// stop writing into a directory, so directories pass.
int orvi_access(const char* path, int mode) {
  std::wstring w = wide(path);
  DWORD a = GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return fail(GetLastError());
  if ((mode & W_OK) && (a & FILE_ATTRIBUTE_READONLY) && !(a & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

int orvi_link(const char* from, const char* to) {
  // The Windows call takes the new name first, the opposite of link().
  if (CreateHardLinkW(wide(to).c_str(), wide(from).c_str(), nullptr)) return 0;
  DWORD e = GetLastError();
  // A file system without hard links gets its own error, so that callers can tell it from a failed
  // link and choose another way.
  if (e == ERROR_INVALID_FUNCTION || e == ERROR_NOT_SUPPORTED) {
    errno = ENOTSUP;
    return -1;
  }
  return fail(e);
}

int orvi_linkat(int fromdir, const char* from, int todir, const char* to, int) {
  return orvi_link(atPath(fromdir, from).c_str(), atPath(todir, to).c_str());
}

// The file's final path, links followed (GetFinalPathNameByHandleW), with
// '/' separators.
char* orvi_realpath(const char* path, char* resolved) {
  HANDLE h =
      CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    fail(GetLastError());
    return nullptr;
  }
  std::vector<wchar_t> buf(32768);
  DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  DWORD e = GetLastError();
  CloseHandle(h);
  if (n == 0 || n >= buf.size()) {
    fail(e);
    return nullptr;
  }
  std::wstring w(buf.data(), n);
  // The result comes with a prefix that is taken off: "\\?\C:\data" becomes "C:/data", and
  // "\\?\UNC\host\share" becomes "//host/share". The longer prefix has to be tested first, because
  // the shorter one matches it as well.
  if (w.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    w = L"\\\\" + w.substr(8);
  } else if (w.rfind(L"\\\\?\\", 0) == 0) {
    w = w.substr(4);
  }
  std::string s = narrow(w.c_str());
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  if (resolved == nullptr) resolved = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(resolved, s.c_str(), s.size() + 1);
  return resolved;
}

// EINVAL is what POSIX returns for a name that is not a symbolic link, so callers treat each path
// as an ordinary file.
long orvi_readlink(const char*, char*, size_t) {
  errno = EINVAL;
  return -1;
}

FILE* orvi_fopen(const char* path, const char* mode) {
  return _wfopen(wide(path).c_str(), wide(mode).c_str());
}

// The environment's values, in UTF-8; kept for the life of the process.
char* orvi_getenv(const char* name) {
  static std::map<std::string, std::string> values;
  std::wstring w = wide(name);
  // Asked for the size, the call counts the terminator; on the filling call it does not. For "abc"
  // n is first 4 and then 3, and the resize trims to that. A variable set to nothing gives 1, so
  // it returns an empty string and not null.
  DWORD n = GetEnvironmentVariableW(w.c_str(), nullptr, 0);
  if (n == 0) return nullptr;
  std::wstring v(n, L'\0');
  n = GetEnvironmentVariableW(w.c_str(), v.data(), n);
  v.resize(n);
  // Map entries do not move when others are added, so pointers for other names stay valid. Asking
  // for the same name again rewrites its entry and may invalidate the pointer returned before.
  std::string& slot = values[name];
  slot = narrow(v.c_str());
  return slot.data();
}

// Rewrites the trailing XXXXXX in place, so `pattern` must be writable and holds the name of the
// file on success. O_EXCL makes the creation itself the test for a free name, which leaves no gap
// between checking and creating.
int orvi_mkstemp(char* pattern) {
  size_t len = std::strlen(pattern);
  if (len < 6 || std::strcmp(pattern + len - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Time and process id are mixed so that processes starting in the same tick begin with different
  // names.
  unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = len - 6; i < len; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The upper bits are used because the low bits of such a generator repeat after short
      // periods.
      pattern[i] = kChars[(seed >> 16) % 36];
    }
    int fd = orvi_open(pattern, O_RDWR | O_CREAT | O_EXCL, 0600);
    // Only a name already taken is worth another try; other errors would come back for each name.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Windows files have no owner or group a program sets like this, and no
// mode beyond read-only.
int fchown(int, orvi_uid_t, orvi_gid_t) {
  return 0;
}

int fchmod(int, int) {
  return 0;
}

// The usual 022, which agrees with the 0644 and 0755 that statHandle reports; the argument is not
// kept.
int orvi_umask(int) {
  return 022;
}

int orvi_ftruncate(int fd, long long size) {
  return _chsize_s(fd, size) == 0 ? 0 : -1;
}

long pwrite(int fd, const void* buf, size_t n, long long offset) {
  HANDLE h = handleOf(fd);
  // The OVERLAPPED structure carries the position on an ordinary synchronous handle, so no
  // separate seek is needed. The offset is split in two halves: 0x100000010 gives Offset 0x10 and
  // OffsetHigh 1.
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD done = 0;
  if (!WriteFile(h, buf, static_cast<DWORD>(n), &done, &ov)) return fail(GetLastError());
  return static_cast<long>(done);
}

long pread(int fd, void* buf, size_t n, long long offset) {
  HANDLE h = handleOf(fd);
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD done = 0;
  if (!ReadFile(h, buf, static_cast<DWORD>(n), &done, &ov)) {
    // With an explicit position, reading at or past the end is reported as an error on Windows,
    // where POSIX returns 0 bytes.
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    return fail(GetLastError());
  }
  return static_cast<long>(done);
}

// A copy of a directory's descriptor is one too.
int orvi_dup(int fd) {
  int copy = _dup(fd);
  if (copy < 0) return -1;
  if (const std::string* dir = directoryOf(fd)) {
    // `dir` points into the same map; adding an entry to a std::map leaves existing ones in place,
    // so it is still valid during the copy.
    directoryFds()[copy] = *dir;
  } else {
    openFiles().insert(copy);
  }
  return copy;
}

int orvi_pipe(int fds[2]) {
  // Not inheritable, so that a child does not hold a pipe end by accident and keep its reader from
  // seeing the end. startProcess makes inheritable copies of the ends a child needs.
  return _pipe(fds, 65536, _O_BINARY | _O_NOINHERIT);
}

int pipe2(int fds[2], int) {
  return orvi_pipe(fds);
}

struct tm* localtime_r(const time_t* t, struct tm* out) {
  // The Windows function takes its arguments in the reverse order and returns an error number, 0
  // on success.
  return localtime_s(out, t) == 0 ? out : nullptr;
}

struct tm* gmtime_r(const time_t* t, struct tm* out) {
  return gmtime_s(out, t) == 0 ? out : nullptr;
}

// Directories.
struct orvi_DIR {
  // State of one listing. `data` already holds an entry when the listing is opened, because
  // FindFirstFileW fetches the first; `first` makes orvi_readdir deliver it before moving on. `fd`
  // is -1 unless the listing came from orvi_fdopendir.
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  bool first = true;
  int fd = -1;
  orvi_dirent entry{};
};

orvi_DIR* orvi_opendir(const char* path) {
  std::wstring w = wide(path);
  if (!isDirectory(w)) {
    errno = GetFileAttributesW(w.c_str()) == INVALID_FILE_ATTRIBUTES ? ENOENT : ENOTDIR;
    return nullptr;
  }
  auto* d = new orvi_DIR;
  d->find = FindFirstFileW((w + L"\\*").c_str(), &d->data);
  if (d->find == INVALID_HANDLE_VALUE) {
    // Saved before the delete, which may change the last error.
    DWORD e = GetLastError();
    delete d;
    fail(e);
    return nullptr;
  }
  return d;
}

orvi_DIR* orvi_fdopendir(int fd) {
  const std::string* dir = directoryOf(fd);
  if (dir == nullptr) {
    errno = ENOTDIR;
    return nullptr;
  }
  orvi_DIR* d = orvi_opendir(dir->c_str());
  // From here the listing owns the descriptor, and orvi_closedir closes it. When opening failed,
  // it stays with the caller.
  if (d != nullptr) d->fd = fd;
  return d;
}

// The entry returned lives in the listing and is overwritten by the next call, so callers copy
// what they keep. Null means the end.
orvi_dirent* orvi_readdir(orvi_DIR* d) {
  if (!d->first && !FindNextFileW(d->find, &d->data)) return nullptr;
  d->first = false;
  std::string name = narrow(d->data.cFileName);
  std::snprintf(d->entry.d_name, sizeof d->entry.d_name, "%s", name.c_str());
  d->entry.d_type = (d->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? DT_DIR : DT_REG;
  return &d->entry;
}

int orvi_closedir(orvi_DIR* d) {
  FindClose(d->find);
  if (d->fd >= 0) {
    // The number is forgotten before it is closed, as it may be given to another file right away.
    directoryFds().erase(d->fd);
    _close(d->fd);
  }
  delete d;
  return 0;
}

int orvi_dirfd(orvi_DIR* d) {
  return d->fd;
}

// Reads as no flags set; setting them changes nothing.
int fcntl(int fd, int, ...) {
  if (_get_osfhandle(fd) == -1) {
    errno = EBADF;
    return -1;
  }
  return 0;
}

// The data lock: an exclusive lock on the file's first byte, which Windows
// releases when the process ends however it ends.
int flock(int fd, int op) {
  // The range is one byte from offset 0, and unlocking must name the same range. LOCK_UN is tested
  // first; without LOCK_EX the lock is shared, and without LOCK_NB the call waits.
  HANDLE h = handleOf(fd);
  OVERLAPPED ov{};
  if (op & LOCK_UN) return UnlockFileEx(h, 0, 1, 0, &ov) ? 0 : fail(GetLastError());
  DWORD flags = (op & LOCK_EX) ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (op & LOCK_NB) flags |= LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(h, flags, 0, 1, 0, &ov)) return 0;
  DWORD e = GetLastError();
  // Held by someone else: EWOULDBLOCK lets the caller tell a busy lock from a real failure.
  if (e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return fail(e);
}

// The user.
struct passwd* getpwuid(orvi_uid_t) {
  // The record and its string are static, so the result stays valid after the return but is shared
  // by all callers. Null is returned as long as no profile folder has been found.
  static passwd pw{};
  static std::string home;
  wchar_t* path = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &path) == S_OK) {
    home = narrow(path);
    pw.pw_dir = home.data();
    pw.pw_name = const_cast<char*>("");
  }
  // The path must be freed whether or not the call succeeded; CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  return pw.pw_dir != nullptr ? &pw : nullptr;
}

// The real and effective ids of user and group are the same constant, so a comparison between them
// finds no difference.
orvi_uid_t getuid(void) {
  return 0;
}
orvi_uid_t geteuid(void) {
  return 0;
}
orvi_gid_t getegid(void) {
  return 0;
}
orvi_gid_t getgid(void) {
  return 0;
}

// The console: ECHO is the input mode's echo, with the line input it needs.
int tcgetattr(int fd, struct termios* t) {
  DWORD mode = 0;
  // The call succeeds only on a console, so ENOTTY for files and pipes also serves as a terminal
  // test.
  if (!GetConsoleMode(handleOf(fd), &mode)) {
    errno = ENOTTY;
    return -1;
  }
  std::memset(t, 0, sizeof *t);
  if (mode & ENABLE_ECHO_INPUT) t->c_lflag |= ECHO;
  if (mode & ENABLE_LINE_INPUT) t->c_lflag |= ICANON;
  return 0;
}

int tcsetattr(int fd, int, const struct termios* t) {
  HANDLE h = handleOf(fd);
  DWORD mode = 0;
  if (!GetConsoleMode(h, &mode)) {
    errno = ENOTTY;
    return -1;
  }
  // Starts from the current mode so that the other console settings survive. With ECHO off, line
  // input keeps its state, so an answer typed unseen is still read as a line.
  mode &= ~static_cast<DWORD>(ENABLE_ECHO_INPUT);
  if (t->c_lflag & ECHO) mode |= ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT;
  if (!SetConsoleMode(h, mode)) return fail(GetLastError());
  return 0;
}

// Windows has no job control: the console's process is in the foreground.
int tcgetpgrp(int) {
  return 1;
}
int getpgrp(void) {
  return 1;
}

// Signals.
namespace {
// Indexed by signal number and null at the start, which is treated like SIG_DFL. orvi_sigaction
// fills it; onConsoleEvent and orvi_kill call from it.
void (*handlers[32])(int);
orvi_sigset_t blocked = 0;

// Windows runs this on a thread of its own, not on the main thread, so a handler runs alongside
// the main code instead of interrupting it. Ctrl+C and Ctrl+Break become SIGINT, closing, logoff
// and shutdown SIGTERM. FALSE passes the event on to the default handling, which ends the process.
BOOL WINAPI onConsoleEvent(DWORD event) {
  int sig = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
  void (*h)(int) = handlers[sig];
  if (h == SIG_IGN) return TRUE;
  if (h == nullptr || h == SIG_DFL) return FALSE;
  h(sig);
  // Closing the console ends the process when this returns: the main
  // thread gets the time to save and exit first.
  if (sig == SIGTERM) Sleep(INFINITE);
  return TRUE;
}
}  // namespace

int orvi_sigaction(int sig, const struct orvi_sigaction* sa, struct orvi_sigaction* old) {
  if (sig <= 0 || sig >= 32) {
    errno = EINVAL;
    return -1;
  }
  // Read before the new handler is stored, so `old` receives the previous one even when both are
  // given.
  if (old != nullptr) {
    std::memset(old, 0, sizeof *old);
    old->sa_handler = handlers[sig] != nullptr ? handlers[sig] : SIG_DFL;
  }
  if (sa != nullptr) {
    static bool installed = false;
    // Installed with the first handler and then kept; if Windows refuses, the next call tries
    // again.
    if (!installed) installed = SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    handlers[sig] = sa->sa_handler;
  }
  return 0;
}

int sigemptyset(orvi_sigset_t* s) {
  *s = 0;
  return 0;
}
int sigfillset(orvi_sigset_t* s) {
  *s = ~0ul;
  return 0;
}
// The bit number is the signal number itself: SIGINT, 2, is the value 4. The numbers accepted by
// orvi_sigaction, 1 to 31, fit the 32 bits of a Windows unsigned long.
int sigaddset(orvi_sigset_t* s, int sig) {
  *s |= 1ul << sig;
  return 0;
}
int sigdelset(orvi_sigset_t* s, int sig) {
  *s &= ~(1ul << sig);
  return 0;
}
int sigprocmask(int how, const orvi_sigset_t* set, orvi_sigset_t* old) {
  if (old != nullptr) *old = blocked;
  if (set != nullptr) {
    if (how == SIG_BLOCK) blocked |= *set;
    if (how == SIG_UNBLOCK) blocked &= ~*set;
    if (how == SIG_SETMASK) blocked = *set;
  }
  return 0;
}

int orvi_kill(pid_t pid, int sig) {
  // A signal to this process calls the handler directly, on the calling thread, before orvi_kill
  // returns.
  if (pid == static_cast<int>(GetCurrentProcessId()) || pid == 0) {
    void (*h)(int) = sig > 0 && sig < 32 ? handlers[sig] : nullptr;
    if (h != nullptr && h != SIG_DFL && h != SIG_IGN) {
      h(sig);
      return 0;
    }
    if (h == SIG_IGN) return 0;
    // The shell's convention for a death by signal: SIGTERM, 15, gives exit code 143.
    ExitProcess(128 + static_cast<UINT>(sig));
  }
  HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (p == nullptr) return fail(GetLastError());
  BOOL ok = TerminateProcess(p, 128 + static_cast<UINT>(sig));
  CloseHandle(p);
  return ok ? 0 : fail(GetLastError());
}

// Child processes.
namespace {
// Process handles by id, from posix_spawn until waitpid collects them. The open handle keeps the
// exit code readable and the id from being reused after the child has ended.
std::map<pid_t, HANDLE>& children() {
  static std::map<pid_t, HANDLE> c;
  return c;
}

// One argument as the C runtime's command-line parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  for (size_t i = 0;; ++i) {
    size_t slashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      ++i;
      ++slashes;
    }
    if (i == arg.size()) {
      // These backslashes stand before the closing quote and are doubled, so that it still ends
      // the argument.
      line.append(slashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      line.append(slashes * 2 + 1, L'\\');
    } else {
      line.append(slashes, L'\\');
    }
    line += arg[i];
  }
  line += L'"';
}

// Makes an inheritable copy and leaves the original as it was. The caller closes the copy; null
// means that the child gets no such stream.
HANDLE inheritable(HANDLE h) {
  HANDLE dup = nullptr;
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &dup, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return dup;
}

HANDLE startProcess(const char* path, char* const argv[], const int stdFds[3]) {
  std::wstring line;
  for (int i = 0; argv[i] != nullptr; ++i) appendQuoted(line, wide(argv[i]));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  HANDLE std[3];
  for (int i = 0; i < 3; ++i) std[i] = inheritable(handleOf(stdFds[i]));
  si.hStdInput = std[0];
  si.hStdOutput = std[1];
  si.hStdError = std[2];
  PROCESS_INFORMATION pi{};
  std::wstring exe = wide(path);
  // The command line must be a writable buffer, as CreateProcessW may change it. Inheritance is
  // turned on for the three copies, and the null environment block gives the child this process's
  // environment.
  BOOL ok = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &si, &pi);
  // Read before the copies are closed, which may change it. They are closed on success too: a
  // write end of a pipe left open here would keep the reader from seeing its end.
  DWORD e = GetLastError();
  for (HANDLE h : std) {
    if (h != nullptr) CloseHandle(h);
  }
  if (!ok) {
    errno = errnoOf(e);
    return nullptr;
  }
  CloseHandle(pi.hThread);
  // The process handle passes to the caller, which has to close it.
  return pi.hProcess;
}
}  // namespace

int posix_spawn_file_actions_init(posix_spawn_file_actions_t* a) {
  std::memset(a, 0, sizeof *a);
  return 0;
}
int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t*) {
  return 0;
}
// Records a redirection for posix_spawn to apply. There is room for four; a further one is refused
// with ENOMEM, returned as the value and not through errno, as the spawn functions do.
int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t* a, int from, int to) {
  if (a->count >= 4) return ENOMEM;
  a->dup2_from[a->count] = from;
  a->dup2_to[a->count] = to;
  ++a->count;
  return 0;
}
int posix_spawn_file_actions_addclose(posix_spawn_file_actions_t*, int) {
  return 0;
}
int posix_spawnattr_init(posix_spawnattr_t* a) {
  a->flags = 0;
  return 0;
}
int posix_spawnattr_destroy(posix_spawnattr_t*) {
  return 0;
}
int posix_spawnattr_setsigdefault(posix_spawnattr_t*, const orvi_sigset_t*) {
  return 0;
}
int posix_spawnattr_setsigmask(posix_spawnattr_t*, const orvi_sigset_t*) {
  return 0;
}
int posix_spawnattr_setflags(posix_spawnattr_t* a, short flags) {
  a->flags = flags;
  return 0;
}
int posix_spawnattr_setpgroup(posix_spawnattr_t*, int) {
  return 0;
}

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t*, char* const argv[], char* const[]) {
  // Indexed by the child's stream, holding the descriptor it gets. A recorded dup2 of 5 onto 1
  // turns {0, 1, 2} into {0, 5, 2}; targets above 2 are passed over, since a child is handed just
  // its three standard streams.
  int fds[3] = {0, 1, 2};
  if (actions != nullptr) {
    for (int i = 0; i < actions->count; ++i) {
      if (actions->dup2_to[i] >= 0 && actions->dup2_to[i] < 3) {
        fds[actions->dup2_to[i]] = actions->dup2_from[i];
      }
    }
  }
  HANDLE p = startProcess(path, argv, fds);
  if (p == nullptr) return errno;
  pid_t id = static_cast<pid_t>(GetProcessId(p));
  children()[id] = p;
  if (pid != nullptr) *pid = id;
  return 0;
}

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attr, char* const argv[], char* const envp[]) {
  wchar_t found[MAX_PATH * 4];
  std::wstring w = wide(file);
  // Searches the standard Windows places and the PATH, adding ".exe" when the name has no
  // extension.
  if (SearchPathW(nullptr, w.c_str(), L".exe", MAX_PATH * 4, found, nullptr) == 0) return ENOENT;
  return posix_spawn(pid, narrow(found).c_str(), actions, attr, argv, envp);
}

// Knows only children started by posix_spawn and not yet collected; others give ECHILD. With
// WNOHANG, 0 means the child is still running and its entry stays.
pid_t waitpid(pid_t pid, int* status, int options) {
  auto it = children().find(pid);
  if (it == children().end()) {
    errno = ECHILD;
    return -1;
  }
  DWORD r = WaitForSingleObject(it->second, (options & WNOHANG) ? 0 : INFINITE);
  if (r == WAIT_TIMEOUT) return 0;
  DWORD code = 0;
  GetExitCodeProcess(it->second, &code);
  CloseHandle(it->second);
  children().erase(it);
  // The layout of a normal exit on Linux, with the code in the second byte: exit code 3 gives 768.
  if (status != nullptr) *status = static_cast<int>((code & 0xff) << 8);
  return pid;
}

// Windows cannot replace a running program, so this one starts the other, waits for it and ends
// with its exit code. As with exec, it returns only when the start failed.
int orvi_execv(const char* path, char* const argv[]) {
  int fds[3] = {0, 1, 2};
  // Output still buffered has to go out before the child writes to the same streams, or it would
  // appear after the child's.
  std::fflush(stdout);
  std::fflush(stderr);
  HANDLE p = startProcess(path, argv, fds);
  if (p == nullptr) return -1;
  WaitForSingleObject(p, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(p, &code);
  ExitProcess(code);
}

void orvi_exit_now(int code) {
  ExitProcess(static_cast<UINT>(code));
}

// Modules.
namespace {
std::string lastModuleError;
}

void* dlopen(const char* path, int) {
  HMODULE m = LoadLibraryW(wide(path).c_str());
  if (m == nullptr) {
    lastModuleError =
        std::string(path) + ": cannot load (error " + std::to_string(GetLastError()) + ")";
  }
  return reinterpret_cast<void*>(m);
}

void* dlsym(void* module, const char* name) {
  FARPROC f = GetProcAddress(static_cast<HMODULE>(module), name);
  if (f == nullptr) lastModuleError = std::string(name) + ": not found";
  return reinterpret_cast<void*>(f);
}

int dlclose(void* module) {
  return FreeLibrary(static_cast<HMODULE>(module)) ? 0 : -1;
}

// Reports an error once: the text moves to `shown` and a second call returns null until something
// fails again. The pointer holds until a later call has a new error to show.
char* dlerror(void) {
  if (lastModuleError.empty()) return nullptr;
  static std::string shown;
  shown = std::move(lastModuleError);
  lastModuleError.clear();
  return shown.data();
}

// Memory pages.
void* mmap(void*, size_t len, int prot, int, int, long long) {
  DWORD protect = (prot & PROT_WRITE)  ? PAGE_READWRITE
                  : (prot & PROT_READ) ? PAGE_READONLY
                                       : PAGE_NOACCESS;
  void* p = VirtualAlloc(nullptr, len, MEM_RESERVE | MEM_COMMIT, protect);
  if (p == nullptr) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  return p;
}

int munmap(void* addr, size_t) {
  // MEM_RELEASE requires size 0 and the address mmap returned, and frees the whole block.
  return VirtualFree(addr, 0, MEM_RELEASE) ? 0 : -1;
}

int mprotect(void* addr, size_t len, int prot) {
  // VirtualProtect fails without a place for the old protection, so it is supplied though not
  // used.
  DWORD old = 0;
  DWORD protect = (prot & PROT_WRITE)  ? PAGE_READWRITE
                  : (prot & PROT_READ) ? PAGE_READONLY
                                       : PAGE_NOACCESS;
  return VirtualProtect(addr, len, protect, &old) ? 0 : -1;
}

int madvise(void*, size_t, int) {
  return 0;
}

// Always null, so callers need a default of their own.
char* nl_langinfo(nl_item) {
  return nullptr;
}

}  // extern "C"
