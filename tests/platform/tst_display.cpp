// Whether the program finds a display before it makes the Qt application, which would abort
// without one: from the command line and the environment, as Qt's plug-ins read them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "platform/display.h"

namespace {

// What each row sets; every other of these variables is unset for the row.
const char* const kVariables[] = {"DISPLAY",         "WAYLAND_DISPLAY",  "WAYLAND_SOCKET",
                                  "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"};

// The X servers of the rows: :0 and :1 are there, any other is gone. The real question to the
// server is asked in tests/e2e/no_display_test.py.
bool StandInXServerAnswers(const std::string& name) {
    return name == ":0" || name == ":1";
}

}  // namespace

class TstDisplay : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void displayAvailable_data();
    void displayAvailable();

  private:
    QHash<QByteArray, QByteArray> saved_;
    QTemporaryDir withWaylandSocket_;
    QTemporaryDir empty_;
};

void TstDisplay::initTestCase() {
    for (const char* name : kVariables) {
        if (qEnvironmentVariableIsSet(name)) {
            saved_.insert(name, qgetenv(name));
        }
    }
    QVERIFY(withWaylandSocket_.isValid());
    QVERIFY(empty_.isValid());
    // Only its name matters: the check does not connect.
    QFile socket(withWaylandSocket_.filePath(QStringLiteral("wayland-0")));
    QVERIFY(socket.open(QIODevice::WriteOnly));
}

void TstDisplay::cleanupTestCase() {
    for (const char* name : kVariables) {
        if (saved_.contains(name)) {
            qputenv(name, saved_.value(name));
        } else {
            qunsetenv(name);
        }
    }
}

void TstDisplay::displayAvailable_data() {
    QTest::addColumn<QStringList>("arguments");
    // NAME=VALUE; XDG_RUNTIME_DIR is the empty folder unless a row names "socket" for the one
    // holding wayland-0.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("available");

    using L = QStringList;
    // Where no plug-in is chosen, Linux tries X11 (or Wayland in a Wayland session), which needs
    // a display named; Windows' own plug-in always has its desktop.
    const bool kDefault = DesktopNeedsNoDisplayName();
    QTest::newRow("nothing") << L{} << L{} << kDefault;
    QTest::newRow("X11 display") << L{} << L{"DISPLAY=:0"} << true;
    QTest::newRow("empty DISPLAY") << L{} << L{"DISPLAY="} << kDefault;
    QTest::newRow("X11 display on the command line") << L{"-display", ":1"} << L{} << true;
    QTest::newRow("Wayland display, X11 by default")
        << L{} << L{"WAYLAND_DISPLAY=wayland-1"} << kDefault;
    QTest::newRow("Wayland session")
        << L{} << L{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-1"} << true;
    QTest::newRow("Wayland session, X11 display only")
        << L{} << L{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0"} << true;
    QTest::newRow("Wayland session without a display")
        << L{} << L{"XDG_SESSION_TYPE=wayland"} << kDefault;
    QTest::newRow("Wayland chosen, display named")
        << L{} << L{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-1"} << true;
    QTest::newRow("Wayland chosen, socket handed over")
        << L{} << L{"QT_QPA_PLATFORM=wayland", "WAYLAND_SOCKET=3"} << true;
    QTest::newRow("Wayland chosen, default socket")
        << L{} << L{"QT_QPA_PLATFORM=wayland", "socket"} << true;
    QTest::newRow("Wayland chosen, X11 display only")
        << L{} << L{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << false;
    QTest::newRow("X11 chosen, Wayland display only")
        << L{} << L{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-1"} << false;
    QTest::newRow("X11 display gone") << L{} << L{"DISPLAY=:9"} << kDefault;
    QTest::newRow("X11 chosen, display gone")
        << L{} << L{"QT_QPA_PLATFORM=xcb", "DISPLAY=:9"} << false;
    QTest::newRow("X11 display on the command line gone, DISPLAY there")
        << L{"-display", ":9"} << L{"QT_QPA_PLATFORM=xcb", "DISPLAY=:0"} << false;
    QTest::newRow("X11 chosen with plug-in arguments")
        << L{} << L{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:0"} << true;
    QTest::newRow("X11 chosen with plug-in arguments, no display")
        << L{} << L{"QT_QPA_PLATFORM=xcb:nograb"} << false;
    QTest::newRow("X11 chosen with plug-in arguments, display gone")
        << L{} << L{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:9"} << false;
    QTest::newRow("list, its second has a display")
        << L{} << L{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << true;
    QTest::newRow("list, none has a display")
        << L{} << L{"QT_QPA_PLATFORM=wayland-egl;xcb"} << false;
    QTest::newRow("empty choice, X11 by default") << L{} << L{"QT_QPA_PLATFORM=;"} << kDefault;
    QTest::newRow("offscreen needs none") << L{} << L{"QT_QPA_PLATFORM=offscreen"} << true;
    QTest::newRow("unknown plug-in left to Qt") << L{} << L{"QT_QPA_PLATFORM=eglfs"} << true;
    QTest::newRow("command line before environment")
        << L{"-platform", "offscreen"} << L{"QT_QPA_PLATFORM=xcb"} << true;
    QTest::newRow("command line with two dashes")
        << L{"--platform", "xcb"} << L{"QT_QPA_PLATFORM=offscreen"} << false;
    QTest::newRow("option without its value") << L{"-platform"} << L{"DISPLAY=:0"} << true;
}

void TstDisplay::displayAvailable() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, available);

    for (const char* name : kVariables) {
        qunsetenv(name);
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(empty_.path()));
    for (const QString& setting : environment) {
        if (setting == QLatin1String("socket")) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(withWaylandSocket_.path()));
            continue;
        }
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        qputenv(setting.left(equals).toLatin1(), setting.mid(equals + 1).toLocal8Bit());
    }

    std::vector<QByteArray> storage{QByteArrayLiteral("mosuan")};
    for (const QString& argument : arguments) {
        storage.push_back(argument.toLocal8Bit());
    }
    std::vector<const char*> argv;
    for (const QByteArray& argument : storage) {
        argv.push_back(argument.constData());
    }
    argv.push_back(nullptr);

    QCOMPARE(DisplayAvailable(static_cast<int>(storage.size()), argv.data(), StandInXServerAnswers),
             available);
}

QTEST_APPLESS_MAIN(TstDisplay)

#include "tst_display.moc"
