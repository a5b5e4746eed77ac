// Typing into a field as a user does, key by key.
#pragma once

#include <QChar>
#include <QString>
#include <QTest>
#include <QWidget>

// Characters no key produces come as text, as from an input method.
inline void TypeText(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(field, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}
