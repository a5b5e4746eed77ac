// The four ways a user closes the calculator's message box, for the window tests.
#pragma once

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

enum class BoxClosing { Enter, Escape, ClickOnOk, CloseBox };

inline void CloseBox(QMessageBox* box, BoxClosing way) {
    switch (way) {
        case BoxClosing::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case BoxClosing::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case BoxClosing::ClickOnOk:
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
            break;
        case BoxClosing::CloseBox:
            box->close();
            break;
    }
}
