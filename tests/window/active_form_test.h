// A test class whose every test starts with a calculator window of its own, shown and active
// (form_), and ends with it gone. Qt Test runs the init() and cleanup() of a base class too.
#pragma once

#include <QObject>
#include <QTest>
#include <memory>

#include "window/form1.h"

class ActiveFormTest : public QObject {
    Q_OBJECT

  protected:
    std::unique_ptr<TForm1> form_;

  private slots:
    void init() {
        form_ = std::make_unique<TForm1>();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void cleanup() { form_.reset(); }
};
