#pragma once

#include "table/core/Decisions.h"

#include <QDialog>
#include <QWidget>
#include <string>

namespace tw {

// The twelve months of one keyword drawn as a line with its figures'
// range and the months beneath. Readers without sight get the trend's
// text as its accessible name and the figures as its description.
class MonthsChart : public QWidget {
    Q_OBJECT
public:
    MonthsChart(const MonthlySearches& months, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {520, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MonthlySearches months_;
};

// "Monthly searches": the chart of the selected keyword's months.
class TfrmMonthlyChart : public QDialog {
    Q_OBJECT
public:
    TfrmMonthlyChart(const std::string& keyword, const MonthlySearches& months, QWidget* parent = nullptr);
};

} // namespace tw
