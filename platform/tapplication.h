// The application object: owns the Qt application and the windows it creates, knows the
// application's title and icon, and runs the message loop.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QTranslator>
#include <QWidget>
#include <memory>
#include <vector>

class TApplication {
  public:
    // The icon the application loads at start-up, if the program's resources have one.
    static constexpr const char* kIconResource = ":/MAINICON";

    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Qt's own texts (the message box's button, an edit's context menu) in the window's language,
    // from Qt's translations (Debian's qt6-translations-l10n).
    static constexpr const char* kQtTranslation = "qtbase_zh_CN";

    // Sets the title and loads the icon. Qt's Chinese texts are used whatever the session's
    // language, since the whole window is Chinese; they are read when first needed.
    void Initialize();

    // Installs Qt's Chinese texts, once; the first message box and the first context menu call
    // this before they are built. Nothing shows them before, so start-up does not read them.
    void UseQtTexts();

    // Creates a window of class T; the first one created becomes the main window.
    template <class T>
    void CreateForm(T*& reference) {
        auto form = std::make_unique<T>();
        reference = form.get();
        Adopt(std::move(form));
    }

    // Shows the main window and dispatches messages until Terminate; returns the exit code.
    int Run();
    void Terminate();

    QWidget* MainForm() const { return mainForm_; }
    const QString& Title() const { return title_; }
    const QIcon& Icon() const { return icon_; }

    // The executable's file name without its directory, cut before its first dot, with every
    // character after the first lower-cased.
    static QString TitleFromExeName(const QString& path);

  private:
    void Adopt(std::unique_ptr<QWidget> form);

    QApplication qt_;
    QTranslator qtTexts_;
    bool qtTextsTried_ = false;
    // Calls UseQtTexts when the first context menu is asked for, then leaves.
    std::unique_ptr<QObject> contextMenuWatch_;
    QString title_;
    QIcon icon_;
    QWidget* mainForm_ = nullptr;
    std::vector<std::unique_ptr<QWidget>> forms_;
};

// The one application object of the running program, or null before it exists.
extern TApplication* Application;
