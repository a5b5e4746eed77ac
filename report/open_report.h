// How the calculator opens a backtest report: from a file it was given, or one asked for.
#pragma once

#include <QString>
#include <QWidget>

namespace report {

class ReportWindow;

// Opens the report of the history at `path`, one window per file: a file whose report is open
// already has its window raised instead. The window belongs to `owner`.
ReportWindow* OpenReport(const QString& path, QWidget* owner);

// Asks for a history with a file dialog (text and CSV files, in the folder of the one chosen
// last in this run) and opens its report; nothing when the dialog is cancelled.
ReportWindow* ChooseAndOpenReport(QWidget* owner);

}  // namespace report
