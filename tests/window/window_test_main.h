// main() for a test of the calculator window: the application set up as the program sets it up,
// with the window's resources, before the test class runs.
#pragma once

#include <QTest>

#include "platform/tapplication.h"
#include "window/form1.h"

#define WINDOW_TEST_MAIN(TestClass)             \
    int main(int argc, char* argv[]) {          \
        TApplication application(argc, argv);   \
        InitWindowResources();                  \
        application.Initialize();               \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
