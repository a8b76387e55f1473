/* A second floor for listing a folder on Windows: the folder opened and
 * its records read with GetFileInformationByHandleEx (FileFullDirectoryInfo,
 * 64 KiB a read), each name converted to UTF-8 and written with a line
 * feed through a large buffer and WriteFile, no sort. The same records as
 * floor_findfirst.c without FindNextFileW's copy of each one. Built with
 * mingw-w64 (x86_64-w64-mingw32-gcc -O2 -static) and run under wine.
 *
 *   floor_dirinfo.exe [dir]
 */
#include <windows.h>

static char out[1 << 20];
static DWORD used;
static __attribute__((aligned(8))) unsigned char records[1 << 16];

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
  wchar_t dir[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, argc > 1 ? argv[1] : ".", -1, dir, MAX_PATH) == 0) return 2;
  HANDLE d = CreateFileW(dir, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (d == INVALID_HANDLE_VALUE) return 2;
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  FILE_INFO_BY_HANDLE_CLASS cls = FileFullDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(d, cls, records, sizeof records)) {
    cls = FileFullDirectoryInfo;
    const unsigned char* at = records;
    for (;;) {
      const FILE_FULL_DIR_INFO* e = (const FILE_FULL_DIR_INFO*)at;
      const int units = (int)(e->FileNameLength / sizeof(WCHAR));
      if (!(e->FileName[0] == L'.' && (units == 1 || (units == 2 && e->FileName[1] == L'.')))) {
        if (used > sizeof out - 4 * MAX_PATH) flush_out(h);
        used += (DWORD)WideCharToMultiByte(CP_UTF8, 0, e->FileName, units, out + used, 4 * MAX_PATH, NULL, NULL);
        out[used++] = '\n';
      }
      if (e->NextEntryOffset == 0) break;
      at += e->NextEntryOffset;
    }
  }
  CloseHandle(d);
  flush_out(h);
  return 0;
}
