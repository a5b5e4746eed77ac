// Start-up and end of the calculator.
#include <QGuiApplication>

#include "platform/tapplication.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    // The desktop matches the window to its menu entry and icon by this name (on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(MOSUAN_APP_ID));
    InitWindowResources();
    application.Initialize();
    TForm1* Form1 = nullptr;
    application.CreateForm(Form1);
    return application.Run();
}
