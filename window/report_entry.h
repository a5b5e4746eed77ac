// The calculator's two ways to a backtest report, neither of them in its layout: a history file
// dropped on the window, and 回测开奖历史… on the right-click menu of its background. The fields
// keep their own menus, and the button and the keys keep what they do.
#pragma once

#include <QObject>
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
    QWidget& form_;
};
