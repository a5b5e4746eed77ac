// Start-up and end of the calculator.
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "platform/display.h"
#include "platform/running_mark.h"
#include "platform/tapplication.h"
#include "window/form1.h"

namespace {

// Every message is given in Chinese, the window's language, and in English.
constexpr const char* kUsage =
    "用法：mosuan [-h | --help | --version]\n"
    "Usage: mosuan [-h | --help | --version]\n"
    "打开计算器窗口 墨算金银胆。没有图形显示时，可在虚拟显示上运行：xvfb-run -a mosuan\n"
    "Opens the calculator window 墨算金银胆. Without a display, run it on a virtual one: "
    "xvfb-run -a mosuan\n";

constexpr const char* kNoDisplay =
    "mosuan: 没有找到图形显示，请在桌面上启动，或在虚拟显示上运行：xvfb-run -a mosuan / "
    "no display found; start it on a desktop, or on a virtual one: xvfb-run -a mosuan\n";

bool Asked(int argc, char* argv[], const char* option, const char* alias = nullptr) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0 ||
            (alias != nullptr && std::strcmp(argv[i], alias) == 0)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered without a display, so before Qt looks for one.
    if (Asked(argc, argv, "--help", "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (Asked(argc, argv, "--version")) {
        std::puts("mosuan " MOSUAN_VERSION);
        return 0;
    }
    if (!DisplayAvailable(argc, argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }

    // Before anything else runs, for the installer to find.
    MarkRunning();
    TApplication application(argc, argv);
    // The desktop matches the window to its menu entry and icon by this name (on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(MOSUAN_APP_ID));
    InitWindowResources();
    application.Initialize();
    TForm1* Form1 = nullptr;
    application.CreateForm(Form1);
    return application.Run();
}
