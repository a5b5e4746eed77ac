// Works another program's windows for the package tests under Wine, the way a user does: finds a
// top-level window by its title, reads what its controls say and presses its buttons. Runs a
// list of steps in order, each waiting up to a minute for the window it needs:
//   wait TITLE TEXT     until a window titled TITLE (spaces around it aside) shows TEXT in one
//                       of its controls, with or without their & marks (an empty TEXT: until
//                       it is shown at all); prints the texts of its visible controls
//   press TITLE BUTTON  presses the enabled button of that caption (its & mnemonic marks left
//                       out) or of that control ID (#4) in a window titled TITLE, as a click does
//   close TITLE         asks the window to close, as the X of its title bar does
// Prints in UTF-8; exits 0 when every step was done, 1 (naming the windows it saw) when one was
// not, 2 on a bad command line.
#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(100);

void Print(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &written, nullptr);
}

// WM_GETTEXT rather than GetWindowText, which reads the text of another process's edit
// controls as empty.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
        return {};
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied)) {
        return {};
    }
    text.resize(copied);
    return text;
}

std::wstring WithoutMnemonics(const std::wstring& caption) {
    std::wstring plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain;
}

std::vector<HWND> Collect(HWND parent) {
    std::vector<HWND> found;
    auto add = [](HWND window, LPARAM list) -> BOOL {
        if (IsWindowVisible(window)) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        }
        return TRUE;
    };
    if (parent == nullptr) {
        EnumWindows(add, reinterpret_cast<LPARAM>(&found));
    } else {
        EnumChildWindows(parent, add, reinterpret_cast<LPARAM>(&found));
    }
    return found;
}

// A wizard's title gains a space on some pages (its empty page caption).
std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    return first == std::wstring::npos
               ? std::wstring()
               : text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

std::vector<HWND> WindowsTitled(const std::wstring& title) {
    std::vector<HWND> titled;
    for (HWND window : Collect(nullptr)) {
        if (Trimmed(TextOf(window)) == title) {
            titled.push_back(window);
        }
    }
    return titled;
}

bool IsButtonNamed(HWND control, const std::wstring& name) {
    wchar_t kind[32] = {};
    GetClassNameW(control, kind, 32);
    if (lstrcmpiW(kind, L"Button") != 0 || !IsWindowEnabled(control)) {
        return false;
    }
    if (name.size() > 1 && name[0] == L'#') {
        return GetDlgCtrlID(control) == _wtoi(name.c_str() + 1);
    }
    return WithoutMnemonics(TextOf(control)) == name;
}

// What a click on the button does: a check box changes its state, then the button tells its
// dialog it was clicked.
void Press(HWND button) {
    const LONG_PTR type = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
        const LRESULT checked = SendMessageW(button, BM_GETCHECK, 0, 0);
        SendMessageW(button, BM_SETCHECK, checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    }
    PostMessageW(GetParent(button), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// One attempt at a step; true when it was done.
bool Try(const std::wstring& verb, const std::wstring& title, const std::wstring& argument) {
    for (HWND window : WindowsTitled(title)) {
        if (verb == L"close") {
            PostMessageW(window, WM_CLOSE, 0, 0);
            return true;
        }
        const std::vector<HWND> controls = Collect(window);
        if (verb == L"press") {
            for (HWND control : controls) {
                if (IsButtonNamed(control, argument)) {
                    Press(control);
                    return true;
                }
            }
            continue;
        }
        std::vector<std::wstring> texts;
        bool shows = argument.empty();
        for (HWND control : controls) {
            texts.push_back(TextOf(control));
            shows = shows || texts.back().find(argument) != std::wstring::npos ||
                    WithoutMnemonics(texts.back()).find(argument) != std::wstring::npos;
        }
        if (shows) {
            Print(L"== " + title + L"\n");
            for (const std::wstring& text : texts) {
                Print(text + L"\n");
            }
            return true;
        }
    }
    return false;
}

void ListWindows() {
    Print(L"windows shown:\n");
    for (HWND window : Collect(nullptr)) {
        Print(L"  " + TextOf(window) + L"\n");
    }
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return 2;
    }
    std::vector<std::wstring> args(arguments + 1, arguments + count);
    LocalFree(arguments);
    for (size_t i = 0; i < args.size();) {
        const std::wstring& verb = args[i];
        const bool known = verb == L"wait" || verb == L"press" || verb == L"close";
        const size_t needs = verb == L"close" ? 1 : 2;
        if (!known || i + needs >= args.size()) {
            Print(
                L"usage: dialog_driver {wait TITLE TEXT | press TITLE BUTTON | close TITLE}...\n");
            return 2;
        }
        const std::wstring& title = args[i + 1];
        const std::wstring argument = needs == 2 ? args[i + 2] : std::wstring();
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!Try(verb, title, argument)) {
            if (std::chrono::steady_clock::now() > deadline) {
                Print(L"dialog_driver: timed out: " + verb + L" " + title + L" " + argument +
                      L"\n");
                ListWindows();
                return 1;
            }
            std::this_thread::sleep_for(kPoll);
        }
        i += needs + 1;
    }
    return 0;
}
