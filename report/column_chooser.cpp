/*
 * Turns a ColumnQuestion into a ChoiceList, with each offer's column as the value and its label as
 * the text, and passes AskChoice's answer on unchanged, so a cancel stays an empty optional.
 */
#include "report/column_chooser.h"

#include "report/choice_list.h"

namespace report {

std::optional<QString> ChooseDrawColumn(QWidget* parent, const ColumnQuestion& question) {
    ChoiceList ask{QStringLiteral("columnChooser"),
                   QStringLiteral("选择开奖号码所在的列"),
                   question.message,
                   QStringLiteral("文件没有说明哪一列是开奖号码，请选择(&L)："),
                   QStringLiteral("可能是开奖号码的列"),
                   {}};
    for (const ColumnQuestion::Offer& offer : question.offers)
        ask.items.push_back({offer.column, offer.label});
    return AskChoice(parent, ask);
}

}  // namespace report
