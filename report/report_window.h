// The report of one draw history, in Chinese: how the file was read, the table of the kinds, the
// verdict with its caveat and the chart, with buttons to save the chart and the report. While the
// history is read it shows its progress and can be cancelled; the calculator stays usable.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "report/report_model.h"

class QFile;
class QLabel;
class QProgressBar;

namespace report {

class ReportJob;

class ReportWindow : public QWidget {
    Q_OBJECT
  public:
    // A reading that ends sooner shows no progress at all, only its report.
    static constexpr int kProgressDelayMs = 300;
    // The size a saved chart has, as the command's.
    static const QSize kChartSize;
    // The report's width where the screen has room, unless its tables need more.
    static constexpr int kReportWidth = 820;

    // Starts reading the history at `path`. The window is owned by `owner` and stands beside
    // it; it shows itself when its progress or its report is ready, and closes itself (after a
    // message box for an error) when there is no report to show.
    ReportWindow(const QString& path, QWidget* owner);
    ~ReportWindow() override;

    // Brings the window to the front, once it shows something.
    void Raise();

  protected:
    // Notes a key or click in the calculator while the report is being read.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Stops the reading: nothing it finds afterwards reaches the window.
    void closeEvent(QCloseEvent* event) override;

  private:
    // Reads the history with what the user chose, as RunBacktest takes it.
    void StartJob(const ReadChoices& chosen);
    void ShowProgress();
    void Finish();
    void ShowReport(ReportModel model);
    void ShowError(const QString& message);
    // Asks where, then writes; a file that fails to write is removed and the reason shown.
    void Save(const QString& caption, const QString& suffix, const QString& filter,
              const std::function<std::optional<QString>(QFile&, const QString&)>& write);

    const QString path_;
    ReportJob* job_ = nullptr;
    ReadChoices chosen_;  // of the job running, or the last
    QWidget* progressPage_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* reading_ = nullptr;
    std::optional<ReportModel> model_;
    // The user went on working in the calculator after asking for the report: the report then
    // shows without taking the keyboard.
    bool ownerInUse_ = false;
};

}  // namespace report
