// Start-up and end of the calculator.
#include "platform/tapplication.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    InitWindowResources();
    application.Initialize();
    TForm1* Form1 = nullptr;
    application.CreateForm(Form1);
    return application.Run();
}
