// The POSIX calls the store, the printer and the shell make, implemented for
// Windows with the Win32 API (posix_win32.cc): file names are UTF-8 and go
// through the wide-character API, a save's rename replaces with write-through,
// fsync is FlushFileBuffers, flock is LockFileEx, helper programs start with
// CreateProcessW, modules load with LoadLibraryW. The Windows build includes
// this header before every source file; the Linux build never sees it.
#pragma once

// The system's own declarations first, so that the names redirected below
// stay as they are inside them.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#ifdef __cplusplus
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
extern "C" {
#endif

// A file's index on its volume is 64 bits (the C library's ino_t is 16).
typedef unsigned long long orvi_ino_t;
#define ino_t orvi_ino_t
typedef int orvi_uid_t;
typedef int orvi_gid_t;
#define uid_t orvi_uid_t
#define gid_t orvi_gid_t

// Open flags Windows has no counterpart for: a directory is opened for its
// fsync only (a replace is made durable by its write-through), links are
// not followed on Windows files anyway, handles are not inherited.
#define O_CLOEXEC 0
#define O_NOFOLLOW 0
#define O_NOCTTY 0
#define O_NONBLOCK 0
#define O_DIRECTORY 0x01000000
#define O_TMPFILE 0x02000000
#define AT_FDCWD (-100)
#define AT_SYMLINK_FOLLOW 0x400
#define AT_SYMLINK_NOFOLLOW 0x100
#define AT_REMOVEDIR 0x200
#ifndef S_IFLNK
#define S_IFLNK 0120000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m)&S_IFMT) == S_IFLNK)
#endif
#ifndef S_IRWXG
#define S_IRWXG 0070
#define S_IRGRP 0040
#define S_IWGRP 0020
#define S_IXGRP 0010
#define S_IRWXO 0007
#define S_IROTH 0004
#define S_IWOTH 0002
#define S_IXOTH 0001
#endif
#ifndef S_ISGID
#define S_ISGID 02000
#define S_ISUID 04000
#define S_ISVTX 01000
#endif
#undef W_OK
#undef X_OK
#undef F_OK
#undef R_OK
#define W_OK 2
#define X_OK 1
#define F_OK 0
#define R_OK 4
#ifndef ELOOP
#define ELOOP 114
#endif
#ifndef EOPNOTSUPP
#define EOPNOTSUPP 130
#endif
#ifndef ENOTSUP
#define ENOTSUP 129
#endif
#ifndef EDQUOT
#define EDQUOT 122
#endif
#ifndef ESTALE
#define ESTALE 116
#endif
#ifndef EWOULDBLOCK
#define EWOULDBLOCK 140
#endif

// Signals: Ctrl+C is SIGINT; closing the console, logging off and shutting
// down are SIGTERM (SetConsoleCtrlHandler); the others are never raised.
#define SIGHUP 1
#define SIGPIPE 13
#define SIGXFSZ 25
#define SIGTTOU 22
#define SIGTTIN 21
#define SIGQUIT 3
#define SIGKILL 9
#define SIGALRM 14
#define SIGCHLD 17
#define SIGUSR1 10
#define SIGUSR2 12
typedef unsigned long orvi_sigset_t;
#define sigset_t orvi_sigset_t
struct orvi_sigaction {
  void (*sa_handler)(int);
  orvi_sigset_t sa_mask;
  int sa_flags;
};
#define sigaction orvi_sigaction
#define SA_RESTART 0
#define SIG_BLOCK 0
#define SIG_UNBLOCK 1
#define SIG_SETMASK 2
int orvi_sigaction(int sig, const struct orvi_sigaction* sa, struct orvi_sigaction* old);
int sigemptyset(orvi_sigset_t* s);
int sigfillset(orvi_sigset_t* s);
int sigaddset(orvi_sigset_t* s, int sig);
int sigdelset(orvi_sigset_t* s, int sig);
int sigprocmask(int how, const orvi_sigset_t* set, orvi_sigset_t* old);
int orvi_kill(pid_t pid, int sig);
#define kill(pid, sig) orvi_kill(pid, sig)

// A file's status as POSIX gives it: the file index is the inode, the
// volume the device, times to 100 ns. Windows has no owner or group here.
struct orvi_stat {
  unsigned long long st_dev;
  orvi_ino_t st_ino;
  unsigned int st_mode;
  unsigned int st_nlink;
  orvi_uid_t st_uid;
  orvi_gid_t st_gid;
  long long st_size;
  struct timespec st_atim, st_mtim, st_ctim;
};
#define stat orvi_stat
#undef st_atime
#undef st_mtime
#undef st_ctime
#define st_atime st_atim.tv_sec
#define st_mtime st_mtim.tv_sec
#define st_ctime st_ctim.tv_sec

// Files, by UTF-8 name.
int orvi_open(const char* path, int flags, ...);
int orvi_openat(int dirfd, const char* path, int flags, ...);
int orvi_rename(const char* from, const char* to);
int orvi_unlink(const char* path);
int orvi_unlinkat(int dirfd, const char* path, int flags);
int orvi_stat(const char* path, struct orvi_stat* st);
int orvi_fstatat(int dirfd, const char* path, struct orvi_stat* st, int flags);
int orvi_mkdir(const char* path, int mode);
int orvi_mkdirat(int dirfd, const char* path, int mode);
int orvi_access(const char* path, int mode);
int orvi_rmdir(const char* path);
int orvi_renameat(int fromdir, const char* from, int todir, const char* to);
int orvi_link(const char* from, const char* to);
int orvi_linkat(int fromdir, const char* from, int todir, const char* to, int flags);
char* orvi_realpath(const char* path, char* resolved);
long orvi_readlink(const char* path, char* buf, size_t size);
FILE* orvi_fopen(const char* path, const char* mode);
char* orvi_getenv(const char* name);
int orvi_mkstemp(char* pattern);
int orvi_fsync(int fd);
int orvi_fstat(int fd, struct orvi_stat* st);
int fdatasync(int fd);
int fchown(int fd, orvi_uid_t uid, orvi_gid_t gid);
int fchmod(int fd, int mode);
int orvi_ftruncate(int fd, long long size);
long pwrite(int fd, const void* buf, size_t n, long long offset);
long pread(int fd, void* buf, size_t n, long long offset);
int pipe2(int fds[2], int flags);
int orvi_pipe(int fds[2]);
struct tm* localtime_r(const time_t* t, struct tm* out);
struct tm* gmtime_r(const time_t* t, struct tm* out);
int orvi_umask(int mask);
#define open(...) orvi_open(__VA_ARGS__)
#define openat(...) orvi_openat(__VA_ARGS__)
#define rename(a, b) orvi_rename(a, b)
#define renameat(a, b, c, d) orvi_renameat(a, b, c, d)
#define unlink(p) orvi_unlink(p)
#define unlinkat(d, p, f) orvi_unlinkat(d, p, f)
#define lstat(p, s) orvi_stat(p, s)
#define link(a, b) orvi_link(a, b)
#define fstat(fd, s) orvi_fstat(fd, s)
#define fstatat(d, p, s, f) orvi_fstatat(d, p, s, f)
#define mkdir(p, m) orvi_mkdir(p, m)
#define mkdirat(d, p, m) orvi_mkdirat(d, p, m)
#define rmdir(p) orvi_rmdir(p)
#define access(p, m) orvi_access(p, m)
#define linkat(a, b, c, d, e) orvi_linkat(a, b, c, d, e)
#define realpath(p, r) orvi_realpath(p, r)
#define readlink(p, b, n) orvi_readlink(p, b, n)
#define getenv(n) orvi_getenv(n)
#define mkstemp(p) orvi_mkstemp(p)
#define fsync(fd) orvi_fsync(fd)
#define ftruncate(fd, n) orvi_ftruncate(fd, n)
#define pipe(f) orvi_pipe(f)
int orvi_dup(int fd);
#define dup(fd) orvi_dup(fd)
#define umask(m) orvi_umask(m)

// Directories, with UTF-8 entry names.
typedef struct orvi_DIR orvi_DIR;
struct orvi_dirent {
  char d_name[1024];
  unsigned char d_type;
};
orvi_DIR* orvi_opendir(const char* path);
orvi_DIR* orvi_fdopendir(int fd);
struct orvi_dirent* orvi_readdir(orvi_DIR* d);
int orvi_closedir(orvi_DIR* d);
int orvi_dirfd(orvi_DIR* d);
#define DIR orvi_DIR
#define dirent orvi_dirent
#define opendir(p) orvi_opendir(p)
#define fdopendir(fd) orvi_fdopendir(fd)
#define readdir(d) orvi_readdir(d)
#define closedir(d) orvi_closedir(d)
#define dirfd(d) orvi_dirfd(d)
#define DT_UNKNOWN 0
#define DT_DIR 4
#define DT_REG 8
#define DT_LNK 10

// Descriptor flags: none of them means anything on Windows files here.
#define F_GETFD 1
#define F_SETFD 2
#define F_GETFL 3
#define F_SETFL 4
#define FD_CLOEXEC 1
int fcntl(int fd, int cmd, ...);

// The data lock.
#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8
int flock(int fd, int op);

// The user.
struct passwd {
  char* pw_name;
  char* pw_dir;
};
struct passwd* getpwuid(orvi_uid_t uid);
orvi_uid_t getuid(void);
orvi_uid_t geteuid(void);
orvi_gid_t getegid(void);
orvi_gid_t getgid(void);

// The console: echo off for the password prompt.
typedef unsigned int tcflag_t;
struct termios {
  tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
};
#define ECHO 0x8
#define ECHONL 0x40
#define ICANON 0x2
#define TCSANOW 0
#define TCSAFLUSH 2
int tcgetattr(int fd, struct termios* t);
int tcsetattr(int fd, int when, const struct termios* t);
int tcgetpgrp(int fd);
int getpgrp(void);

// Helper programs: started with CreateProcessW and waited for.
typedef struct {
  int dup2_from[4];
  int dup2_to[4];
  int count;
} posix_spawn_file_actions_t;
typedef struct {
  int flags;
} posix_spawnattr_t;
#define POSIX_SPAWN_SETSIGDEF 1
#define POSIX_SPAWN_SETSIGMASK 2
#define POSIX_SPAWN_SETPGROUP 4
int posix_spawn_file_actions_init(posix_spawn_file_actions_t* a);
int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t* a);
int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t* a, int from, int to);
int posix_spawn_file_actions_addclose(posix_spawn_file_actions_t* a, int fd);
int posix_spawnattr_init(posix_spawnattr_t* a);
int posix_spawnattr_destroy(posix_spawnattr_t* a);
int posix_spawnattr_setsigdefault(posix_spawnattr_t* a, const orvi_sigset_t* s);
int posix_spawnattr_setsigmask(posix_spawnattr_t* a, const orvi_sigset_t* s);
int posix_spawnattr_setflags(posix_spawnattr_t* a, short flags);
int posix_spawnattr_setpgroup(posix_spawnattr_t* a, int pgroup);
int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attr, char* const argv[], char* const envp[]);
int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attr, char* const argv[], char* const envp[]);
pid_t waitpid(pid_t pid, int* status, int options);
#define WNOHANG 1
#define WIFEXITED(s) (((s)&0x7f) == 0)
#define WEXITSTATUS(s) (((s) >> 8) & 0xff)
#define WIFSIGNALED(s) (((s)&0x7f) != 0)
#define WTERMSIG(s) ((s)&0x7f)
// execv: the program runs as a child with this process's console and
// standard handles, and this process ends with its exit code.
int orvi_execv(const char* path, char* const argv[]);
#define execv(p, a) orvi_execv(p, a)
#define _exit(c) orvi_exit_now(c)
void orvi_exit_now(int code);

// The environment a spawned program gets: this process's own.
#undef environ
extern char** orvi_environ;
#define environ orvi_environ

// Modules.
#define RTLD_NOW 2
#define RTLD_LAZY 1
#define RTLD_LOCAL 0
void* dlopen(const char* path, int flags);
void* dlsym(void* module, const char* name);
int dlclose(void* module);
char* dlerror(void);

// Memory pages.
#define PROT_NONE 0
#define PROT_READ 1
#define PROT_WRITE 2
#define MAP_PRIVATE 2
#define MAP_ANONYMOUS 0x20
#define MAP_ANON MAP_ANONYMOUS
#define MAP_FAILED ((void*)-1)
void* mmap(void* addr, size_t len, int prot, int flags, int fd, long long off);
int munmap(void* addr, size_t len);
int mprotect(void* addr, size_t len, int prot);
#define MADV_HUGEPAGE 14
#define MADV_DONTNEED 4
int madvise(void* addr, size_t len, int advice);

// Locale items the printer asks for (the paper size): not known on Windows.
// Paper comes from the locale on Linux only: a category nothing else reads.
#define LC_PAPER LC_MONETARY
typedef int nl_item;
#define _NL_PAPER_HEIGHT 0x10000
#define _NL_PAPER_WIDTH 0x10001
char* nl_langinfo(nl_item item);

// The programs' entry is SDL's (SDL2main): it reads the wide command line,
// hands main its arguments in UTF-8 and calls it by this C name.
int SDL_main(int argc, char* argv[]);

#ifdef __cplusplus
}
namespace std {
using ::orvi_fopen;
using ::orvi_getenv;
using ::orvi_rename;
using ::orvi_unlink;
}  // namespace std
#endif
