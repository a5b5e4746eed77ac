// Mouse-over bookkeeping for a control whose look follows the mouse.
#pragma once

#include <QEnterEvent>
#include <QEvent>

// Adds to the control `Base` whether the mouse is over it, repainting it as the mouse comes
// and goes.
template <class Base>
class THover : public Base {
  public:
    using Base::Base;

  protected:
    void enterEvent(QEnterEvent* event) override {
        hovered_ = true;
        this->update();
        Base::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override {
        hovered_ = false;
        this->update();
        Base::leaveEvent(event);
    }

    // True while the mouse is over the control.
    bool hovered_ = false;
};
