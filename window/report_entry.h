// The calculator's two ways to a backtest report, neither of them in its layout: a history file
// dropped on the window (several: their reports one after the other, each when the one before is
// closed), and 回测开奖历史… on the context menu of its background and of every
// control (the fields' own editing menu gains it), by the mouse or by the keyboard (the menu key,
// Shift+F10). The button and the other keys keep what they do.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class ReportEntry : public QObject {
    Q_OBJECT
  public:
    // The text of the menu's one entry.
    static const QString kMenuText;

    // Watches `form`, which it belongs to.
    explicit ReportEntry(QWidget& form);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shift+F10: the focused control's context menu, as the menu key opens it.
    void OpenMenuOfFocus();
    // Adds the entry to `menu`, shows it at `at` and opens a report if it is chosen.
    bool ShowMenu(QMenu& menu, QPoint at);

    // Opens the report of the next dropped file, unless one of them is open.
    void OpenNext();

    QWidget& form_;
    QStringList waiting_;        // dropped files whose report comes later
    QPointer<QWidget> current_;  // the dropped file's report on screen
};
