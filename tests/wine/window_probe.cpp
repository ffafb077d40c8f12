// Windows program for the Wine tests: reads another process's dialogs from outside, through the
// platform's own messages and calls, as a person sees them.
//   window_probe wait TITLE SECONDS   waits until a window of that title exists
//   window_probe read TITLE           prints the entry's text, then the list's lines, a line each
//   window_probe serve TITLE          for each line read from standard input, prints one line of
//                                     JSON: the state of the process that owns the window TITLE
//                                     (its dialogs, each control, the focus, the menu mode); for
//                                     a line "handled MILLISECONDS", {"handled": true} once that
//                                     process has handled the input queued for it, or false
//                                     where it has not within that time
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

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
std::wstring WideTextOf(HWND window, UINT lengthMessage, UINT textMessage, WPARAM index) {
  const auto length = static_cast<std::size_t>(SendMessageW(window, lengthMessage, index, 0));
  std::wstring wide(length + 1, L'\0');
  if (textMessage == WM_GETTEXT) {
    SendMessageW(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()));
  } else {
    SendMessageW(window, textMessage, index, reinterpret_cast<LPARAM>(wide.data()));
  }
  wide.resize(std::wcslen(wide.c_str()));
  return wide;
}

std::string Narrow(const std::wstring& wide, UINT codePage) {
  std::string text(wide.size() * 4 + 1, '\0');
  const int size = WideCharToMultiByte(codePage, 0, wide.c_str(), static_cast<int>(wide.size()),
                                       text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return text;
}

std::string TextOf(HWND window, UINT lengthMessage, UINT textMessage, WPARAM index) {
  return Narrow(WideTextOf(window, lengthMessage, textMessage, index), CP_ACP);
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

// JSON, written by hand: the probe is a small Windows program with no library beside it.
class Json {
 public:
  Json& Raw(const std::string& text) {
    Separate();
    out_ += text;
    return *this;
  }
  Json& Key(const char* key) {
    Separate();
    String(key);
    out_ += ':';
    afterKey_ = true;
    return *this;
  }
  Json& Str(const std::wstring& wide) { return Str(Narrow(wide, CP_UTF8)); }
  Json& Str(const std::string& utf8) {
    Separate();
    String(utf8);
    return *this;
  }
  Json& Int(long long value) { return Raw(std::to_string(value)); }
  Json& Bool(bool value) { return Raw(value ? "true" : "false"); }
  Json& Rect(const RECT& r) {
    Open('[');
    Int(r.left).Int(r.top).Int(r.right).Int(r.bottom);
    return Close(']');
  }
  Json& Open(char bracket) {
    Separate();
    out_ += bracket;
    first_ = true;
    return *this;
  }
  Json& Close(char bracket) {
    out_ += bracket;
    first_ = false;
    return *this;
  }
  const std::string& text() const { return out_; }

 private:
  void Separate() {
    if (afterKey_) {
      afterKey_ = false;
    } else if (!first_) {
      out_ += ',';
    }
    first_ = false;
  }
  void String(const std::string& utf8) {
    out_ += '"';
    for (const char c : utf8) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (byte < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        out_ += escaped;
      } else {
        out_ += c;
      }
    }
    out_ += '"';
  }
  std::string out_;
  bool first_ = true;
  bool afterKey_ = false;
};

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The process's visible top-level windows of one class: "#32770" for dialogs, "#32768" for
// popup menus.
std::vector<HWND> TopLevels(DWORD process, const wchar_t* windowClass) {
  struct Search {
    DWORD process;
    const wchar_t* windowClass;
    std::vector<HWND> found;
  } search{process, windowClass, {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.process && IsWindowVisible(window) && ClassOf(window) == s.windowClass) {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

void WriteControl(Json& json, HWND control) {
  const std::wstring windowClass = ClassOf(control);
  RECT rect{};
  GetWindowRect(control, &rect);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  json.Open('{');
  json.Key("id").Int(GetDlgCtrlID(control));
  json.Key("class").Str(windowClass);
  json.Key("enabled").Bool(IsWindowEnabled(control) != FALSE);
  json.Key("visible").Bool(IsWindowVisible(control) != FALSE);
  json.Key("rect").Rect(rect);
  if (lstrcmpiW(windowClass.c_str(), L"Button") == 0) {
    json.Key("default").Bool((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    json.Key("pushed").Bool((SendMessageW(control, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0);
    json.Key("text").Str(WideTextOf(control, WM_GETTEXTLENGTH, WM_GETTEXT, 0));
  } else if (lstrcmpiW(windowClass.c_str(), L"Edit") == 0) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    json.Key("text").Str(WideTextOf(control, WM_GETTEXTLENGTH, WM_GETTEXT, 0));
    json.Key("sel").Open('[').Int(start).Int(end).Close(']');
  } else if (lstrcmpiW(windowClass.c_str(), L"ListBox") == 0) {
    const LRESULT count = SendMessageW(control, LB_GETCOUNT, 0, 0);
    json.Key("lines").Open('[');
    for (LRESULT i = 0; i < count; ++i) {
      json.Str(WideTextOf(control, LB_GETTEXTLEN, LB_GETTEXT, static_cast<WPARAM>(i)));
    }
    json.Close(']');
    json.Key("cursel").Int(SendMessageW(control, LB_GETCURSEL, 0, 0));
    json.Key("top").Int(SendMessageW(control, LB_GETTOPINDEX, 0, 0));
    json.Key("caret").Int(SendMessageW(control, LB_GETCARETINDEX, 0, 0));
    json.Key("itemHeight").Int(SendMessageW(control, LB_GETITEMHEIGHT, 0, 0));
  }
  json.Close('}');
}

void WriteDialog(Json& json, HWND dialog) {
  RECT rect{};
  GetWindowRect(dialog, &rect);
  RECT client{};
  GetClientRect(dialog, &client);
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const LRESULT defId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  json.Open('{');
  json.Key("title").Str(WideTextOf(dialog, WM_GETTEXTLENGTH, WM_GETTEXT, 0));
  json.Key("enabled").Bool(IsWindowEnabled(dialog) != FALSE);
  json.Key("rect").Rect(rect);
  json.Key("client").Rect(client);
  json.Key("defid").Int(HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : 0);
  json.Key("controls").Open('[');
  for (HWND control : Children(dialog)) WriteControl(json, control);
  json.Close(']');
  json.Close('}');
}

// A dialog or one of its controls, as {"dialog": title, "id": control identifier or 0 for the
// dialog itself}; any other window (a menu's) as {"class": its class}.
void WriteWindowRef(Json& json, HWND window) {
  if (window == nullptr) {
    json.Raw("null");
    return;
  }
  const std::wstring windowClass = ClassOf(window);
  const bool isDialog = windowClass == L"#32770";
  HWND dialog = isDialog ? window : GetParent(window);
  json.Open('{');
  if (isDialog || (dialog != nullptr && ClassOf(dialog) == L"#32770")) {
    json.Key("dialog").Str(WideTextOf(dialog, WM_GETTEXTLENGTH, WM_GETTEXT, 0));
    json.Key("id").Int(isDialog ? 0 : GetDlgCtrlID(window));
  } else {
    json.Key("class").Str(windowClass);
  }
  json.Close('}');
}

// The state of the process that owned `main` when it was found; once it has no dialog left,
// only that.
std::string State(DWORD process, DWORD thread) {
  Json json;
  json.Open('{');
  json.Key("dialogs").Open('[');
  const std::vector<HWND> dialogs = TopLevels(process, L"#32770");
  for (HWND dialog : dialogs) WriteDialog(json, dialog);
  json.Close(']');
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!dialogs.empty() && GetGUIThreadInfo(thread, &info)) {
    json.Key("focus");
    WriteWindowRef(json, info.hwndFocus);
    json.Key("active").Str(info.hwndActive == nullptr
                               ? std::wstring()
                               : WideTextOf(info.hwndActive, WM_GETTEXTLENGTH, WM_GETTEXT, 0));
    json.Key("inMenuMode").Bool((info.flags & GUI_INMENUMODE) != 0);
    json.Key("popupMenuMode").Bool((info.flags & GUI_POPUPMENUMODE) != 0);
    json.Key("systemMenuMode").Bool((info.flags & GUI_SYSTEMMENUMODE) != 0);
    // The window that holds the mouse: a held button keeps it until it is released.
    json.Key("capture");
    WriteWindowRef(json, info.hwndCapture);
    json.Key("popups").Open('[');
    for (HWND popup : TopLevels(process, L"#32768")) {
      RECT rect{};
      GetWindowRect(popup, &rect);
      json.Rect(rect);
    }
    json.Close(']');
    json.Key("menuHeight").Int(GetSystemMetrics(SM_CYMENU));
  }
  json.Close('}');
  return json.text();
}

// Whether the thread of `window` has handled all the input queued for it, waited for up to
// `milliseconds`. A thread is given a window's paint only once no sent, posted or input message
// waits for it, so a pixel made invalid is painted, and valid again, only after the input queued
// before it has been dispatched, whichever message loop (a dialog's, a menu's, a scroll bar's)
// the thread is in meanwhile. A window that is gone, or is not shown, has nothing to wait for.
bool InputHandled(HWND window, DWORD milliseconds) {
  const RECT pixel{0, 0, 1, 1};
  if (!IsWindow(window) || !InvalidateRect(window, &pixel, FALSE)) return true;
  const DWORD start = GetTickCount();
  while (IsWindow(window) && GetUpdateRect(window, nullptr, FALSE)) {
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(2);
  }
  return true;
}

int Serve(const char* title) {
  HWND main = FindDialog(title);
  if (main == nullptr) {
    std::fprintf(stderr, "window_probe: no window \"%s\"\n", title);
    return 1;
  }
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(main, &process);
  char line[256];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    unsigned long milliseconds = 0;
    if (std::sscanf(line, "handled %lu", &milliseconds) == 1) {
      std::printf("{\"handled\":%s}\n", InputHandled(main, milliseconds) ? "true" : "false");
      std::fflush(stdout);
      continue;
    }
    std::printf("%s\n", State(process, thread).c_str());
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "wait") == 0) return Wait(argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "serve") == 0) return Serve(argv[2]);
  std::fprintf(stderr, "usage: window_probe wait TITLE SECONDS | read TITLE | serve TITLE\n");
  return 2;
}
