// Asks which column of a history holds the draw, where the file does not tell: the columns that
// may, each with its first values, in a list to pick from.
#pragma once

#include <QString>
#include <optional>

#include "report/report_model.h"

class QWidget;

namespace report {

// The column chosen, as RunBacktest takes it; nothing when the user cancels. Modal.
std::optional<QString> ChooseDrawColumn(QWidget* parent, const ColumnQuestion& question);

}  // namespace report
