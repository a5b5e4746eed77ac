// The backtest's chart drawn into the report window, at whatever size the window gives it.
#pragma once

#include <QPainter>
#include <QSize>
#include <QWidget>
#include <functional>

namespace report {

class ChartView : public QWidget {
    Q_OBJECT
  public:
    using Painter = std::function<void(QPainter&, QSize)>;

    explicit ChartView(Painter paint, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {800, 420}; }
    QSize minimumSizeHint() const override { return {400, 320}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Painter paint_;
};

}  // namespace report
