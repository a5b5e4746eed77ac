#include "platform/tapplication.h"

#include <QFile>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : qt_(argc, argv) {
    Application = this;
}

TApplication::~TApplication() {
    // The windows go before the Qt application they live in.
    forms_.clear();
    mainForm_ = nullptr;
    Application = nullptr;
}

QString TApplication::TitleFromExeName(const QString& path) {
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

void TApplication::Initialize() {
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty()) {
        path = QCoreApplication::arguments().constFirst();
    }
    // Kept here rather than as Qt's display name, which X11 would append to every window title.
    title_ = TitleFromExeName(path);

    if (QFile::exists(QString::fromLatin1(kIconResource))) {
        icon_ = QIcon(QString::fromLatin1(kIconResource));
        QApplication::setWindowIcon(icon_);
    }
}

void TApplication::Adopt(std::unique_ptr<QWidget> form) {
    if (mainForm_ == nullptr) {
        mainForm_ = form.get();
    }
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (mainForm_ != nullptr) {
        mainForm_->show();
        // Without a window manager nothing would give the window the focus, and its first
        // control would not get it.
        mainForm_->activateWindow();
    }
    return QApplication::exec();
}

void TApplication::Terminate() {
    QCoreApplication::quit();
}
