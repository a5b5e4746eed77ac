// A modal question with one answer picked from a list: why it is asked, the list with its
// label, and 确定 and 取消. The column and sheet choosers ask through it.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace report {

struct ChoiceList {
    QString objectName;  // of the dialog, for tests and screen readers
    QString title;
    QString message;   // why the question is asked
    QString prompt;    // the list's label, with its &-key
    QString listName;  // what a screen reader calls the list
    struct Item {
        QString value;  // what the answer is
        QString label;  // what a person reads
    };
    QList<Item> items;
};

// The value of the item picked; nothing when the user cancels.
std::optional<QString> AskChoice(QWidget* parent, const ChoiceList& question);

}  // namespace report
