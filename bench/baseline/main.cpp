// The yardstick for the calculator's start-up: a bare window of the same size and place with
// one label in Chinese, so that both pay for starting the toolkit and for a CJK font.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("墨算金银胆"));
    window.setFixedSize(399, 301);
    window.move(349, 157);
    QLabel label(QStringLiteral("墨算金银胆"), &window);
    label.move(8, 8);
    window.show();
    return QApplication::exec();
}
