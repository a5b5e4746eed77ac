/*
 * Builds a modal dialog from a ChoiceList, runs it and returns the value behind the picked row.
 * The user reads the labels, while each row carries its value in Qt::UserRole, so the answer does
 * not depend on the label's wording. The dialog is on the stack and takes its widgets with it when
 * the call ends.
 */
#include "report/choice_list.h"

#include "report/placement.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {
namespace {

// Room for a few columns' or sheets' samples and the reason they are asked for.
constexpr QSize kPreferredSize(520, 320);

}  // namespace

std::optional<QString> AskChoice(QWidget* parent, const ChoiceList& question) {
    QDialog dialog(parent);
    dialog.setObjectName(question.objectName);
    dialog.setWindowTitle(question.title);
    auto* why = new QLabel(question.message, &dialog);
    why->setObjectName(QStringLiteral("why"));
    why->setWordWrap(true);
    // The message may quote a file name; as plain text, characters such as < and & show as
    // written.
    why->setTextFormat(Qt::PlainText);
    auto* ask = new QLabel(question.prompt, &dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("choices"));
    list->setAccessibleName(question.listName);
    // The buddy link makes the prompt's &-key move the focus to the list.
    ask->setBuddy(list);
    for (const ChoiceList::Item& choice : question.items) {
        auto* item = new QListWidgetItem(choice.label, list);
        item->setData(Qt::UserRole, choice.value);
    }
    // Preselects the first row so that 确定 has an answer at once. An empty list has no current
    // item, and the check after exec() then returns nothing.
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a row, with Enter for instance, answers as 确定 does.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(why);
    layout->addWidget(ask);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    // Over the report once it shows, else over the calculator it came from; in either case on
    // that window's screen and inside its available area.
    const QWidget* over = parent;
    while (over != nullptr && !over->isVisible())
        over = over->parentWidget();
    if (over != nullptr)
        PlaceOver(dialog, kPreferredSize, *over);
    else
        dialog.resize(kPreferredSize);
    list->setFocus(Qt::OtherFocusReason);
    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr)
        return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toString();
}

}  // namespace report
