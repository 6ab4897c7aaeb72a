// sys/mman.h on Windows: its declarations are in posix_win32.h, which the Windows
// build includes before every file.
#pragma once
#include "platform/win32/posix_win32.h"
