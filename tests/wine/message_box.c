/* Reads a message box as the player sees it, for the tests that run the
 * game under Wine: message_box.exe CAPTION waits up to 20 s for a visible
 * message box (dialog class #32770) with that caption and prints, in UTF-8,
 * one line each, once it is drawn and in front (or after 5 s):
 *
 *   foreground yes|no        whether it is in front of every other window
 *   icon error|warning|information|question|none|other
 *   text LINE                its message
 *   edit TEXT                each text field (an installer's folder)
 *   button TEXT X Y          each button, with its centre in screen
 *                            coordinates (under Wine, the X screen's)
 *
 * Any dialog with that caption (trailing spaces aside) is read the same
 * way: the installer's pages.
 * Exits 1 when no such box appears. */
#define UNICODE
#include <windows.h>

#include <stdio.h>
#include <string.h>

#define ICON_SIZE 32

static const wchar_t *caption;
static HWND found;

static void print_utf8(const wchar_t *text) {
  char out[4096];
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL) <= 0) out[0] = 0;
  fputs(out, stdout);
}

static BOOL CALLBACK find_box(HWND w, LPARAM unused) {
  wchar_t cls[64], title[256];
  (void)unused;
  if (!IsWindowVisible(w) || !GetClassNameW(w, cls, 64) || wcscmp(cls, L"#32770") != 0) return TRUE;
  GetWindowTextW(w, title, 256);
  /* NSIS's pages after the first end their caption in a space. */
  for (size_t n = wcslen(title); n > 0 && title[n - 1] == L' '; n--) title[n - 1] = 0;
  if (wcscmp(title, caption) != 0) return TRUE;
  found = w;
  return FALSE;
}

/* A 32 x 32 DIB to draw into, and its pixels. */
static HDC new_canvas(HBITMAP *bmp, DWORD **pixels) {
  BITMAPINFO info;
  HDC dc = CreateCompatibleDC(NULL);
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = ICON_SIZE;
  info.bmiHeader.biHeight = ICON_SIZE;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  *bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void **)pixels, NULL, 0);
  SelectObject(dc, *bmp);
  return dc;
}

/* Which system icon the screen shows at (x, y). The icon handle belongs to
 * the game's process, where Wine keeps its pixels, so the pixels on the
 * screen are compared with each system icon drawn here over the same
 * background (the box's colour, in the icon's transparent corner). */
static const char *icon_at(int x, int y) {
  static const struct { LPCWSTR id; const char *name; } known[] = {
      {IDI_ERROR, "error"}, {IDI_WARNING, "warning"}, {IDI_INFORMATION, "information"}, {IDI_QUESTION, "question"}};
  HBITMAP shown_bmp, drawn_bmp;
  DWORD *shown, *drawn;
  HDC shown_dc = new_canvas(&shown_bmp, &shown), drawn_dc = new_canvas(&drawn_bmp, &drawn);
  HDC screen = GetDC(NULL);
  BitBlt(shown_dc, 0, 0, ICON_SIZE, ICON_SIZE, screen, x, y, SRCCOPY);
  ReleaseDC(NULL, screen);
  GdiFlush();
  const char *best = "other";
  for (size_t i = 0; i < sizeof known / sizeof known[0]; i++) {
    for (int p = 0; p < ICON_SIZE * ICON_SIZE; p++) drawn[p] = shown[(ICON_SIZE - 1) * ICON_SIZE];
    DrawIconEx(drawn_dc, 0, 0, LoadIconW(NULL, known[i].id), ICON_SIZE, ICON_SIZE, 0, NULL, DI_NORMAL);
    GdiFlush();
    if (memcmp(shown, drawn, ICON_SIZE * ICON_SIZE * 4) == 0) best = known[i].name;
  }
  DeleteDC(shown_dc);
  DeleteDC(drawn_dc);
  DeleteObject(shown_bmp);
  DeleteObject(drawn_bmp);
  return best;
}

static const char *icon = "none";

static BOOL CALLBACK find_icon(HWND w, LPARAM unused) {
  wchar_t cls[64];
  RECT r;
  (void)unused;
  if (IsWindowVisible(w) && GetClassNameW(w, cls, 64) && _wcsicmp(cls, L"Static") == 0 &&
      (GetWindowLongW(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    GetWindowRect(w, &r);
    icon = icon_at(r.left, r.top);
  }
  return TRUE;
}

static BOOL CALLBACK print_part(HWND w, LPARAM unused) {
  wchar_t cls[64], text[2048];
  RECT r;
  (void)unused;
  if (!IsWindowVisible(w)) return TRUE;
  GetClassNameW(w, cls, 64);
  GetWindowTextW(w, text, 2048);
  if (_wcsicmp(cls, L"Static") == 0 && text[0]) {
    fputs("text ", stdout);
    print_utf8(text);
    fputs("\n", stdout);
  } else if (_wcsicmp(cls, L"Edit") == 0) {
    /* A text field of another process answers only WM_GETTEXT. */
    DWORD_PTR unused_result;
    if (!SendMessageTimeoutW(w, WM_GETTEXT, 2048, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &unused_result)) text[0] = 0;
    fputs("edit ", stdout);
    print_utf8(text);
    fputs("\n", stdout);
  } else if (_wcsicmp(cls, L"Button") == 0) {
    GetWindowRect(w, &r);
    fputs("button ", stdout);
    print_utf8(text);
    printf(" %ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  return TRUE;
}

int wmain(int argc, wchar_t **argv) {
  if (argc != 2) {
    fputs("usage: message_box.exe CAPTION\n", stderr);
    return 2;
  }
  caption = argv[1];
  for (int i = 0; i < 200 && !found; i++) {
    EnumWindows(find_box, 0);
    if (!found) Sleep(100);
  }
  if (!found) {
    fputs("no message box\n", stderr);
    return 1;
  }
  /* A box just shown may not be drawn or in front yet: give it 5 s to be. */
  BOOL front = FALSE;
  for (int i = 0; i < 50; i++) {
    front = GetForegroundWindow() == found;
    EnumChildWindows(found, find_icon, 0);
    if (front && strcmp(icon, "other") != 0 && strcmp(icon, "none") != 0) break;
    Sleep(100);
  }
  printf("foreground %s\n", front ? "yes" : "no");
  printf("icon %s\n", icon);
  EnumChildWindows(found, print_part, 0);
  return 0;
}
