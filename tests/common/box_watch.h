// Watching for the application's modal message box while something that may open it runs.
#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>

// Runs `action`, which may open a modal message box and wait in it. Once the box is up,
// `whileOpen` gets it; a box it leaves open is closed then (done(0)), so a failed check cannot
// leave the test waiting on the box. Returns whether a box came up.
inline bool WhileBoxOpen(const std::function<void()>& action,
                         const std::function<void(QMessageBox*)>& whileOpen) {
    // Shared: when no box opens, the check runs after this function has returned.
    auto seen = std::make_shared<bool>(false);
    QTimer::singleShot(0, [seen, whileOpen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        *seen = true;
        if (whileOpen) {
            whileOpen(box);
        }
        if (box->isVisible()) {
            box->done(0);
        }
        // Qt Test's key clicks on a window spin the event loop once more after the box has
        // closed; on Windows that swallows the box loop's wake-up, and it would sleep until the
        // next message came (half a minute under Wine). Wake it, so that exec() returns now.
        QCoreApplication::eventDispatcher()->wakeUp();
    });
    action();
    QCoreApplication::processEvents();
    return *seen;
}
