#include "report/report_window.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <variant>

#include "backtest/plot.h"
#include "platform/messagebox.h"
#include "report/chart_view.h"
#include "report/column_chooser.h"
#include "report/file_chooser.h"
#include "report/placement.h"
#include "report/report_job.h"
#include "report/sheet_chooser.h"

namespace report {
namespace {

// Why `file` failed, in Chinese: Qt says it in English whatever the language, and only its
// common reasons (no such folder, no permission, a full disk) have Chinese in Qt's own
// translation; the rest are named by their kind.
QString FileErrorReason(const QFile& file) {
    const QString reason = file.errorString();
    const QString chinese = QCoreApplication::translate("QIODevice", reason.toUtf8().constData());
    if (chinese != reason)
        return chinese;
    switch (file.error()) {
        case QFileDevice::PermissionsError:
            return QStringLiteral("没有权限");
        case QFileDevice::ResourceError:
            return QStringLiteral("磁盘已满或系统资源不足");
        case QFileDevice::OpenError:
            if (!QFileInfo(file.fileName()).absoluteDir().exists())
                return QStringLiteral("文件夹不存在");
            return QStringLiteral("无法打开文件");
        default:
            return QStringLiteral("写入出错");
    }
}

// The one message of a save that failed: where, as the system writes paths, and why in Chinese.
QString WriteFailure(const QString& where, const QFile& file) {
    return QStringLiteral("无法写入 %1：%2")
        .arg(QDir::toNativeSeparators(where), FileErrorReason(file));
}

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
    table->resizeRowsToContents();
    // As high as its rows, so that the chart has the rest. Each column as wide as its widest
    // cell, so that no number is cut short; the first, the kinds' names, takes what is left. The
    // table is never narrower than all of them: the report scrolls sideways instead.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    int width = 2 * table->frameWidth();
    for (int c = 0; c < table->columnCount(); ++c)
        width += std::max(header->sectionSizeHint(c),
                          static_cast<QAbstractItemView*>(table)->sizeHintForColumn(c));
    table->setMinimumWidth(width);
    int height = header->sizeHint().height() + 2 * table->frameWidth();
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    table->setFixedHeight(height);
    return table;
}

// Keeps the report's sentences as wide as the visible part of the page, so that they wrap there
// instead of running off to the right where a wide table makes the page scroll sideways.
class SentencesFitView : public QObject {
  public:
    SentencesFitView(QWidget* viewport, QList<QWidget*> sentences)
        : QObject(viewport), sentences_(std::move(sentences)) {
        viewport->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const int width = static_cast<QWidget*>(watched)->width();
            for (QWidget* sentence : sentences_)
                sentence->setFixedWidth(width);
            // Their heights follow from the new width.
            if (QWidget* page = sentences_.constFirst()->parentWidget(); page->layout() != nullptr)
                page->layout()->activate();
        }
        return false;
    }

  private:
    const QList<QWidget*> sentences_;
};

// The buttons in as few rows as fit `width`: one row where the screen has room, more on a small
// or scaled one, so that none is pushed off the window. Close stands last, on the right.
QLayout* ButtonRows(QList<QPushButton*> buttons, QPushButton* close, int width) {
    buttons << close;
    const int spacing = close->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    const auto fits = [&](qsizetype perRow) {
        for (qsizetype start = 0; start < buttons.size(); start += perRow) {
            int used = 0;
            for (qsizetype i = start; i < std::min(buttons.size(), start + perRow); ++i)
                used += buttons[i]->sizeHint().width() + spacing;
            if (used > width)
                return false;
        }
        return true;
    };
    qsizetype perRow = buttons.size();
    while (perRow > 1 && width > 0 && !fits(perRow))
        --perRow;
    if (perRow == buttons.size()) {
        auto* row = new QHBoxLayout;
        for (QPushButton* button : buttons) {
            if (button == close)
                row->addStretch();
            row->addWidget(button);
        }
        return row;
    }
    auto* rows = new QGridLayout;
    for (qsizetype i = 0; i + 1 < buttons.size(); ++i)
        rows->addWidget(buttons[i], static_cast<int>(i / perRow), static_cast<int>(i % perRow));
    const auto lastRow = static_cast<int>((buttons.size() - 1) / perRow);
    rows->addWidget(close, lastRow, static_cast<int>(perRow - 1), Qt::AlignRight);
    return rows;
}

// The report is a window with its title to a screen reader, not a blank area inside one: Qt
// gives a plain widget no role.
QAccessibleInterface* WindowAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String(ReportWindow::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// Where the report's messages go: the calculator's screen, where the user looks.
QScreen* CalculatorScreen(const QWidget& report) {
    return ScreenOf(report.parentWidget() != nullptr ? *report.parentWidget() : report);
}

}  // namespace

const QSize ReportWindow::kChartSize = backtest::kPlotSize;

ReportWindow::ReportWindow(const QString& path, QWidget* owner)
    : QWidget(owner, Qt::Window), path_(path) {
    static const bool factory = (QAccessible::installFactory(&WindowAccessible), true);
    (void)factory;
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(QStringLiteral("回测报告 - %1").arg(name));

    progressPage_ = new QWidget(this);
    reading_ = new QLabel(progressPage_);
    reading_->setObjectName(QStringLiteral("reading"));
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

    if (owner != nullptr)
        qApp->installEventFilter(this);
    StartJob({});
    QTimer::singleShot(kProgressDelayMs, this, &ReportWindow::ShowProgress);
}

void ReportWindow::StartJob(const ReadChoices& chosen) {
    reading_->setText(QStringLiteral("正在读取 %1…").arg(QFileInfo(path_).fileName()));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    chosen_ = chosen;
    job_ = new ReportJob(path_, this, chosen);
    connect(job_, &ReportJob::progressed, this, [this](int percent) {
        if (progress_ == nullptr)
            return;
        progress_->setValue(percent);
        // Read: what follows is the counting at the end, the verdict and the chart.
        if (percent >= 100)
            reading_->setText(QStringLiteral("正在计算…"));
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

bool ReportWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget != nullptr && parentWidget() != nullptr &&
            widget->window() == parentWidget()->window())
            ownerInUse_ = true;
    }
    return false;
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
    // Shown without the keyboard when the user went back to the calculator meanwhile.
    setAttribute(Qt::WA_ShowWithoutActivating, ownerInUse_);
    const QSize wanted(420, sizeHint().height());
    if (parentWidget() != nullptr)
        PlaceBeside(*this, wanted, *parentWidget());
    else
        resize(wanted);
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
            StartJob({*column, chosen_.sheet});
        else
            close();
    } else if (auto* sheets = std::get_if<SheetQuestion>(&outcome)) {
        // The same for the sheet of a workbook; its column may be asked next.
        if (const std::optional<QString> sheet = ChooseSheet(this, *sheets))
            StartJob({{}, *sheet});
        else
            close();
    } else {
        close();
    }
}

void ReportWindow::ShowError(const QString& message) {
    // Nothing of the report is shown: the progress goes before the box comes.
    hide();
    ShowMessage(message, CalculatorScreen(*this));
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
    // What the picture shows, and what it comes to, for those who can't see it.
    chart->setAccessibleDescription(
        QStringLiteral("各类预测的累计命中率随预测次数的变化，与其随机机会及 95% 范围对照。") +
        model_->verdict);

    auto* savePng = Button(QStringLiteral("保存图表 PNG(&P)…"), QStringLiteral("savePng"), page);
    // SVG only where this build can write it: a choice that can only fail is not offered.
    QPushButton* saveSvg = model_->chartAsSvg ? Button(QStringLiteral("保存图表 SVG(&S)…"),
                                                       QStringLiteral("saveSvg"), page)
                                              : nullptr;
    auto* saveText = Button(QStringLiteral("保存报告文本(&T)…"), QStringLiteral("saveText"), page);
    auto* saveJson = Button(QStringLiteral("保存 JSON(&J)…"), QStringLiteral("saveJson"), page);
    auto* closeButton = Button(QStringLiteral("关闭(&C)"), QStringLiteral("close"), page);
    // The chart's own messages are the command's, in English; the window words its failure as
    // every other save's.
    const auto writeChart = [this](QFile& out, const QString& where) -> std::optional<QString> {
        if (model_->writeChart(out, where, kChartSize))
            return WriteFailure(where, out);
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
                return WriteFailure(where, out);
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

    QList<QPushButton*> saveButtons;
    for (QPushButton* button : {savePng, saveSvg, saveText, saveJson}) {
        if (button != nullptr)
            saveButtons << button;
    }
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The report scrolls where the screen is too small for it (a scaled laptop screen); the
    // buttons stay below it, always in reach. The verdict and the chart come first, so that
    // they show without scrolling wherever the screen allows; the tables follow.
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    const QList<QWidget*> sentences{file, howRead, verdict, caveat};
    for (QWidget* part : {file, howRead, verdict})
        contentLayout->addWidget(part, 0, Qt::AlignLeft);
    contentLayout->addWidget(chart, 1);
    contentLayout->addWidget(caveat, 0, Qt::AlignLeft);
    contentLayout->addWidget(table);
    contentLayout->addWidget(halves);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("reportArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    new SentencesFitView(scroll->viewport(), sentences);
    pageLayout->addWidget(scroll, 1);
    const QRect room = parentWidget() != nullptr ? RoomFor(*parentWidget()) : QRect();
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    pageLayout->addLayout(ButtonRows(saveButtons, closeButton, room.width() - margins));
    layout()->addWidget(page);
    // Tab goes down the page: the verdict, the chart, the verdict's caveat, the tables, then the
    // buttons.
    setTabOrder(verdict, chart);
    setTabOrder(chart, caveat);
    setTabOrder(caveat, table);
    setTabOrder(table, halves);
    setTabOrder(halves, saveButtons.constFirst());

    // All of it where the screen has room, beside the calculator; on a small or scaled screen
    // no larger than the screen's available area, so that its buttons stay in reach.
    const int scrollBar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins outer = layout()->contentsMargins();
    const QSize wanted(std::max(kReportWidth, content->sizeHint().width() + scrollBar) + margins,
                       content->sizeHint().height() + pageLayout->spacing() +
                           pageLayout->itemAt(1)->sizeHint().height() + outer.top() +
                           outer.bottom());
    if (parentWidget() != nullptr)
        PlaceBeside(*this, wanted, *parentWidget());
    else
        resize(wanted);
    // A report the user waits for takes the keyboard; one that comes while the user works in
    // the calculator asks for attention instead, so that the next key still goes where it was
    // meant to go.
    qApp->removeEventFilter(this);
    const bool waitedFor = !ownerInUse_ || isActiveWindow();
    setAttribute(Qt::WA_ShowWithoutActivating, !waitedFor);
    if (!wasShown)
        show();
    if (waitedFor) {
        raise();
        activateWindow();
    } else {
        QApplication::alert(this);
    }
    verdict->setFocus(Qt::OtherFocusReason);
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
        error = WriteFailure(where, out);
    } else if ((error = write(out, where))) {
        out.remove();  // no half-written file is left behind
    }
    if (error)
        ShowMessage(*error, CalculatorScreen(*this));
}

}  // namespace report
