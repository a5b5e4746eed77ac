// The calculator's two ways to a backtest report, neither of them in its layout: a history file
// dropped on the window, and 回测开奖历史… on the context menu of its background and of every
// control (the fields' own editing menu gains it), by the mouse or by the keyboard (the menu key,
// Shift+F10). The button and the other keys keep what they do.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QString>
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

    QWidget& form_;
};
