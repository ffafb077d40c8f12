// Windows program for the Wine smoke test: reads another process's dialog through the
// platform's own messages.
//   window_probe wait TITLE SECONDS   waits until a window of that title exists
//   window_probe read TITLE           prints the entry's text, then the list's lines, a line each
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

HWND FindDialog(const char* title) { return FindWindowA(nullptr, title); }

int Wait(const char* title, int seconds) {
  for (int tenths = 0; tenths < seconds * 10; ++tenths) {
    if (FindDialog(title) != nullptr) return 0;
    Sleep(100);
  }
  std::fprintf(stderr, "window_probe: no window \"%s\"\n", title);
  return 1;
}

// Another process's texts come through messages (GetWindowText does not reach into another
// process), in their wide form, which the platform carries across processes as they are.
std::string TextOf(HWND window, UINT lengthMessage, UINT textMessage, WPARAM index) {
  const auto length = static_cast<std::size_t>(SendMessageW(window, lengthMessage, index, 0));
  std::wstring wide(length + 1, L'\0');
  if (textMessage == WM_GETTEXT) {
    SendMessageW(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()));
  } else {
    SendMessageW(window, textMessage, index, reinterpret_cast<LPARAM>(wide.data()));
  }
  wide.resize(std::wcslen(wide.c_str()));
  std::string text(wide.size() * 2 + 1, '\0');
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()),
                                       text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return text;
}

int Read(const char* title) {
  HWND dialog = FindDialog(title);
  if (dialog == nullptr) return 1;
  std::printf("%s\n", TextOf(GetDlgItem(dialog, 102), WM_GETTEXTLENGTH, WM_GETTEXT, 0).c_str());
  HWND list = GetDlgItem(dialog, 106);
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::printf("%s\n", TextOf(list, LB_GETTEXTLEN, LB_GETTEXT, static_cast<WPARAM>(i)).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "wait") == 0) return Wait(argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2]);
  std::fprintf(stderr, "usage: window_probe wait TITLE SECONDS | read TITLE\n");
  return 2;
}
