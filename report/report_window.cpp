#include "report/report_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>
#include <variant>

#include "backtest/plot.h"
#include "platform/messagebox.h"
#include "report/chart_view.h"
#include "report/column_chooser.h"
#include "report/file_chooser.h"
#include "report/report_job.h"

namespace report {
namespace {

QLabel* WrappedLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // Reachable by Tab, so that a screen reader reads it as the focus comes.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QTableWidget* KindsTable(const ReportModel::Table& model, const QString& name, QWidget* parent) {
    auto* table = new QTableWidget(static_cast<int>(model.rows.size()),
                                   static_cast<int>(model.headings.size()), parent);
    table->setObjectName(name);
    table->setAccessibleName(model.name);
    table->setHorizontalHeaderLabels(model.headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table; the arrow keys move from cell to cell.
    table->setTabKeyNavigation(false);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(model.rows[r].value(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    // As high as its rows, so that the chart has the rest; wider columns share the width.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    table->setFixedHeight(height);
    return table;
}

}  // namespace

const QSize ReportWindow::kChartSize = backtest::kPlotSize;

ReportWindow::ReportWindow(const QString& path, QWidget* owner)
    : QWidget(owner, Qt::Window), path_(path) {
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(QStringLiteral("回测报告 - %1").arg(name));

    progressPage_ = new QWidget(this);
    reading_ = new QLabel(progressPage_);
    progress_ = new QProgressBar(progressPage_);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAccessibleName(QStringLiteral("读取进度"));
    progress_->setRange(0, 100);
    auto* cancel = Button(QStringLiteral("取消(&C)"), QStringLiteral("cancel"), progressPage_);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* progressLayout = new QVBoxLayout(progressPage_);
    progressLayout->addWidget(reading_);
    progressLayout->addWidget(progress_);
    progressLayout->addWidget(cancel, 0, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progressPage_);

    StartJob({});
    QTimer::singleShot(kProgressDelayMs, this, &ReportWindow::ShowProgress);
}

void ReportWindow::StartJob(const QString& column) {
    reading_->setText(QStringLiteral("正在读取 %1…").arg(QFileInfo(path_).fileName()));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    job_ = new ReportJob(path_, this, column);
    connect(job_, &ReportJob::progressed, this, [this](int percent) {
        if (progress_ == nullptr)
            return;
        progress_->setValue(percent);
        // Read: what follows is scoring a history that runs newest first, and the verdict.
        if (percent >= 90)
            reading->setText(QStringLiteral("正在计算…"));
    });
    connect(job_, &ReportJob::finished, this, &ReportWindow::Finish);
    job_->Start();
}

// The job goes first: no call of its thread reaches the window after it.
ReportWindow::~ReportWindow() {
    delete job_;
}

void ReportWindow::Raise() {
    if (!isVisible())
        return;
    showNormal();
    raise();
    activateWindow();
}

void ReportWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportWindow::closeEvent(QCloseEvent* event) {
    delete job_;
    job_ = nullptr;
    QWidget::closeEvent(event);
}

void ReportWindow::ShowProgress() {
    if (job_ == nullptr || model_)
        return;
    resize(420, sizeHint().height());
    show();
}

void ReportWindow::Finish() {
    ReportJob* job = std::exchange(job_, nullptr);
    ReportOutcome outcome = job->TakeOutcome();
    // Not deleted here: this runs inside the job's own queued call.
    job->deleteLater();
    if (auto* model = std::get_if<ReportModel>(&outcome)) {
        ShowReport(std::move(*model));
    } else if (auto* error = std::get_if<ReportError>(&outcome)) {
        ShowError(error->message);
    } else if (auto* question = std::get_if<ColumnQuestion>(&outcome)) {
        // The user names the draw's column, and the history is read again with it.
        if (const std::optional<QString> column = ChooseDrawColumn(this, *question))
            StartJob(*column);
        else
            close();
    } else {
        close();
    }
}

void ReportWindow::ShowError(const QString& message) {
    // Nothing of the report is shown: the progress goes before the box comes.
    hide();
    ShowMessage(message);
    close();
}

void ReportWindow::ShowReport(ReportModel model) {
    model_ = std::move(model);
    const bool wasShown = isVisible();
    delete progressPage_;
    progressPage_ = nullptr;
    progress_ = nullptr;
    reading_ = nullptr;

    auto* page = new QWidget(this);
    auto* file = WrappedLabel(QStringLiteral("文件：%1").arg(model_->fileName),
                              QStringLiteral("file"), page);
    file->setToolTip(QFileInfo(path_).absoluteFilePath());
    auto* howRead = WrappedLabel(model_->howRead, QStringLiteral("howRead"), page);
    auto* table = KindsTable(model_->tables.value(0), QStringLiteral("kinds"), page);
    auto* halves = KindsTable(model_->tables.value(1), QStringLiteral("halves"), page);
    auto* verdict = WrappedLabel(model_->verdict, QStringLiteral("verdict"), page);
    verdict->setAccessibleName(model_->verdict);
    verdict->setAccessibleDescription(model_->caveat);
    QFont bold = verdict->font();
    bold.setBold(true);
    verdict->setFont(bold);
    auto* caveat = WrappedLabel(model_->caveat, QStringLiteral("caveat"), page);
    auto* chart = new ChartView(model_->paintChart, page);
    chart->setObjectName(QStringLiteral("chart"));
    chart->setAccessibleName(QStringLiteral("命中率走势图"));
    chart->setAccessibleDescription(
        QStringLiteral("各类预测的累计命中率随预测次数的变化，与其随机机会及 95% 范围对照"));

    auto* savePng = Button(QStringLiteral("保存图表 PNG(&P)…"), QStringLiteral("savePng"), page);
    // SVG only where this build can write it: a choice that can only fail is not offered.
    QPushButton* saveSvg = model_->chartAsSvg ? Button(QStringLiteral("保存图表 SVG(&S)…"),
                                                       QStringLiteral("saveSvg"), page)
                                              : nullptr;
    auto* saveText = Button(QStringLiteral("保存报告文本(&T)…"), QStringLiteral("saveText"), page);
    auto* saveJson = Button(QStringLiteral("保存 JSON(&J)…"), QStringLiteral("saveJson"), page);
    auto* closeButton = Button(QStringLiteral("关闭(&C)"), QStringLiteral("close"), page);
    const auto writeChart = [this](QFile& out, const QString& where) -> std::optional<QString> {
        if (const std::optional<QString> error = model_->writeChart(out, where, kChartSize))
            return QStringLiteral("无法保存图表：%1").arg(*error);
        return std::nullopt;
    };
    connect(savePng, &QPushButton::clicked, this, [this, writeChart] {
        Save(QStringLiteral("保存图表"), QStringLiteral(".png"), QStringLiteral("PNG 图片 (*.png)"),
             writeChart);
    });
    if (saveSvg != nullptr) {
        connect(saveSvg, &QPushButton::clicked, this, [this, writeChart] {
            Save(QStringLiteral("保存图表"), QStringLiteral(".svg"),
                 QStringLiteral("SVG 图片 (*.svg)"), writeChart);
        });
    }
    const auto writeBytes = [](QByteArray bytes) {
        return [bytes](QFile& out, const QString& where) -> std::optional<QString> {
            if (out.write(bytes) != bytes.size() || !out.flush())
                return QStringLiteral("无法写入 %1：%2").arg(where, out.errorString());
            return std::nullopt;
        };
    };
    connect(saveText, &QPushButton::clicked, this, [this, writeBytes] {
        Save(QStringLiteral("保存报告"), QStringLiteral(".txt"), QStringLiteral("文本文件 (*.txt)"),
             writeBytes(model_->text.toUtf8()));
    });
    connect(saveJson, &QPushButton::clicked, this, [this, writeBytes] {
        Save(QStringLiteral("保存 JSON"), QStringLiteral(".json"),
             QStringLiteral("JSON 文件 (*.json)"),
             writeBytes(QByteArray::fromStdString(model_->json)));
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {savePng, saveSvg, saveText, saveJson}) {
        if (button != nullptr)
            buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The report scrolls where the screen is too small for it (a scaled laptop screen); the
    // buttons stay below it, always in reach.
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part :
         std::initializer_list<QWidget*>{file, howRead, table, halves, verdict, caveat})
        contentLayout->addWidget(part);
    contentLayout->addWidget(chart, 1);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("reportArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    pageLayout->addWidget(scroll, 1);
    pageLayout->addLayout(buttons);
    layout()->addWidget(page);
    // Tab goes down the page: the tables, the verdict, its caveat, then the buttons.
    setTabOrder(table, halves);
    setTabOrder(halves, verdict);
    setTabOrder(verdict, caveat);
    setTabOrder(caveat, savePng);

    // Its full size where the screen has room; on a small or scaled screen no larger than the
    // screen's available area, so that its buttons stay in reach.
    QSize size(820, 900);
    if (const QScreen* shownOn = screen())
        size = size.boundedTo(shownOn->availableGeometry().size() * 0.9);
    resize(size);
    if (!wasShown)
        show();
    raise();
    activateWindow();
    table->setFocus(Qt::OtherFocusReason);
}

void ReportWindow::Save(
    const QString& caption, const QString& suffix, const QString& filter,
    const std::function<std::optional<QString>(QFile&, const QString&)>& write) {
    const QFileInfo history(path_);
    QString where = ChooseFile(
        this, {FileRequest::Mode::kSave, caption,
               history.absoluteDir().filePath(history.completeBaseName() + suffix), filter});
    if (where.isEmpty())
        return;
    if (QFileInfo(where).suffix().isEmpty())
        where += suffix;
    QFile out(where);
    std::optional<QString> error;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("无法写入 %1：%2").arg(where, out.errorString());
    } else if ((error = write(out, where))) {
        out.remove();  // no half-written file is left behind
    }
    if (error)
        ShowMessage(*error);
}

}  // namespace report
