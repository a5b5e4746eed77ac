/*
 * Turns the sheets offered in a question into a list of labelled items, has AskChoice show it over
 * the parent, and hands back AskChoice's answer unchanged as the chosen sheet.
 */
#include "report/sheet_chooser.h"

#include "report/choice_list.h"

namespace report {

std::optional<QString> ChooseSheet(QWidget* parent, const SheetQuestion& question) {
    ChoiceList ask{QStringLiteral("sheetChooser"),
                   QStringLiteral("选择开奖历史所在的工作表"),
                   question.message,
                   QStringLiteral("请选择开奖历史所在的工作表(&L)："),
                   QStringLiteral("工作簿中的工作表"),
                   {}};
    for (const SheetQuestion::Offer& offer : question.offers)
        ask.items.push_back({offer.sheet, offer.label});
    return AskChoice(parent, ask);
}

}  // namespace report
