/* The floor for listing a folder on Windows: FindFirstFileExW and
 * FindNextFileW over "dir\*", each name converted to UTF-8 and written with
 * a line feed through a large buffer and WriteFile, no sort. Built with
 * mingw-w64 (x86_64-w64-mingw32-gcc -O2 -static) and run under wine beside
 * kova.exe.
 *
 *   floor_findfirst.exe [-p name] [dir]
 *
 * -p name: first ask the attributes of name in the current folder, as a
 * program does that looks for its configuration file there (a name that
 * is missing from a large folder costs wine a read of the whole folder,
 * as it looks for the name in every case).
 */
#include <windows.h>

static char out[1 << 20];
static DWORD used;

static void flush_out(HANDLE h) {
  DWORD done = 0;
  while (done < used) {
    DWORD n = 0;
    if (!WriteFile(h, out + done, used - done, &n, NULL) || n == 0) break;
    done += n;
  }
  used = 0;
}

int main(int argc, char** argv) {
  wchar_t pattern[MAX_PATH];
  int arg = 1;
  if (argc > 2 && argv[1][0] == '-' && argv[1][1] == 'p' && argv[1][2] == 0) {
    wchar_t probe[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, argv[2], -1, probe, MAX_PATH) == 0) return 2;
    GetFileAttributesW(probe);
    arg = 3;
  }
  const char* dir = argc > arg ? argv[arg] : ".";
  int n = MultiByteToWideChar(CP_ACP, 0, dir, -1, pattern, MAX_PATH - 3);
  if (n == 0) return 2;
  pattern[n - 1] = L'\\';
  pattern[n] = L'*';
  pattern[n + 1] = 0;
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  WIN32_FIND_DATAW d;
  HANDLE f = FindFirstFileExW(pattern, FindExInfoBasic, &d, FindExSearchNameMatch, NULL, FIND_FIRST_EX_LARGE_FETCH);
  if (f == INVALID_HANDLE_VALUE) return 2;
  do {
    if (d.cFileName[0] == L'.' && (d.cFileName[1] == 0 || (d.cFileName[1] == L'.' && d.cFileName[2] == 0))) continue;
    if (used > sizeof out - 4 * MAX_PATH) flush_out(h);
    used += (DWORD)WideCharToMultiByte(CP_UTF8, 0, d.cFileName, -1, out + used, 4 * MAX_PATH, NULL, NULL) - 1;
    out[used++] = '\n';
  } while (FindNextFileW(f, &d));
  FindClose(f);
  flush_out(h);
  return 0;
}
