// Asks which sheet of a workbook holds the draws, where it has more than one: the sheets, each
// with its first rows, in a list to pick from.
#pragma once

#include <QString>
#include <optional>

#include "report/report_model.h"

class QWidget;

namespace report {

// The sheet chosen, as RunBacktest takes it; nothing when the user cancels. Modal.
std::optional<QString> ChooseSheet(QWidget* parent, const SheetQuestion& question);

}  // namespace report
