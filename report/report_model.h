// What the report window shows of one backtest, in Chinese, made by the adapter from the
// backtest's own results, so that the window knows nothing of how they are computed.
#pragma once

#include <QFile>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

namespace report {

struct ReportModel {
    QString fileName;  // without its folder
    // How the history was read: its column, its order and the number of draws.
    QString howRead;
    // The tables of the kinds, as the command prints them.
    struct Table {
        QString name;  // what the table shows, for a screen reader
        QStringList headings;
        QList<QStringList> rows;  // one per kind, cells as headings
    };
    QList<Table> tables;
    QString verdict;
    QString caveat;
    QString text;      // the report as the command prints its table, in Chinese
    std::string json;  // the command's --json, byte for byte
    // The chart as the command draws it: painted at any size, or written as .png / .svg by the
    // suffix of the file's name (the message to show when it can't be written).
    std::function<void(QPainter&, QSize)> paintChart;
    std::function<std::optional<QString>(QFile&, const QString& path, QSize)> writeChart;
    // Whether writeChart writes .svg as well as .png: a build without SVG offers PNG only.
    bool chartAsSvg = false;
};

// Why a history gave no report: one message in Chinese, naming the line and quoting it where
// a line is at fault.
struct ReportError {
    QString message;
};

// A history whose draw column only its owner can tell: the columns that may hold it, for the
// window to ask which.
struct ColumnQuestion {
    QString message;  // why, in Chinese
    struct Offer {
        QString column;  // as backtest::AnalysisOptions::column takes it: "3" or "3,4,5"
        QString label;   // the column's number, name and first values, for a person
    };
    QList<Offer> offers;
};

// What the user chose where the file did not tell: the draw's column (as --column takes it) and
// the workbook's sheet (as --sheet does); empty where nothing was asked.
struct ReadChoices {
    QString column;
    QString sheet;
};

// A workbook of several sheets: which holds the draws only its owner can tell.
struct SheetQuestion {
    QString message;  // why, in Chinese
    struct Offer {
        QString sheet;  // its name, as backtest::AnalysisOptions::sheet takes it
        QString label;  // its name and first rows, for a person
    };
    QList<Offer> offers;
};

// Told how far the reading has come, 0 to 1; returns false to stop it.
using ProgressCallback = std::function<bool(double done)>;

}  // namespace report
