// Watching for the application's modal message box while something that may open it runs.
#pragma once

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
    });
    action();
    QCoreApplication::processEvents();
    return *seen;
}
