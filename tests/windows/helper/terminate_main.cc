// orvi-test-kill.exe MS PROGRAM [ARG...]: starts PROGRAM with this process's
// standard handles, waits MS milliseconds, and ends it with TerminateProcess
// if it still runs, then waits until it is gone. Exit 0 when it was ended
// so, 1 when it had ended by itself, 2 when it could not be started.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 3) return 2;
  DWORD ms = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
  // The child's command line: this one's from the program on, as it was.
  std::wstring line = GetCommandLineW();
  std::wstring rest;
  int seen = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    wchar_t c = line[i];
    if (c == L'"') quoted = !quoted;
    if (!quoted && (c == L' ' || c == L'\t')) {
      while (i + 1 < line.size() && (line[i + 1] == L' ' || line[i + 1] == L'\t')) ++i;
      if (++seen == 2) {
        rest = line.substr(i + 1);
        break;
      }
    }
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(argv[2], rest.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                      &pi)) {
    std::fprintf(stderr, "orvi-test-kill: cannot start %ls: error %lu\n", argv[2],
                 static_cast<unsigned long>(GetLastError()));
    return 2;
  }
  CloseHandle(pi.hThread);
  if (WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0) return 1;
  TerminateProcess(pi.hProcess, 137);
  WaitForSingleObject(pi.hProcess, INFINITE);
  return 0;
}
