// A window like the calculator's for the component tests: two edits and a button, in that tab
// order unless the button is made first. Its layout is not loaded: a test calls Loaded() when it
// has set what it needs.
#pragma once

#include <QList>
#include <QTest>

#include "platform/tform.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"

class SampleForm : public TForm {
  public:
    enum Order { EditsFirst, ButtonFirst };

    explicit SampleForm(Order order = EditsFirst) {
        setClientWidth(240);
        setClientHeight(120);
        if (order == ButtonFirst) {
            button = new TRzButton(this);
        }
        first = new TRzEdit(this);
        first->setObjectName(QStringLiteral("first"));
        first->setGeometry(10, 10, 60, 21);
        second = new TRzEdit(this);
        second->setObjectName(QStringLiteral("second"));
        second->setGeometry(80, 10, 60, 21);
        if (button == nullptr) {
            button = new TRzButton(this);
        }
        button->setObjectName(QStringLiteral("button"));
        button->move(150, 10);
        first->setText(QStringLiteral("111"));
        second->setText(QStringLiteral("222"));
    }

    bool ShowActive() {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }

    // 0 the first edit, 1 the second, 2 the button, whichever was made first.
    QWidget* Control(int index) const {
        const QList<QWidget*> controls{first, second, button};
        return controls.at(index);
    }

    TRzEdit* first = nullptr;
    TRzEdit* second = nullptr;
    TRzButton* button = nullptr;
};

// The same with its layout loaded, as the application creates a window.
class LoadedSampleForm : public SampleForm {
  public:
    explicit LoadedSampleForm(Order order = EditsFirst) : SampleForm(order) { Loaded(); }
};
