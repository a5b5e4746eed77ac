// Where the widget tests leave the mouse.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

// Puts the mouse near the left edge of `window`, below the controls the tests place along its
// top. A window shown under the cursor gets an enter without a matching leave on the offscreen
// platform, so a test moves the mouse here before its window goes.
inline void MoveMouseAway(QWidget* window) {
    QTest::mouseMove(window, QPoint(5, 100));
}
