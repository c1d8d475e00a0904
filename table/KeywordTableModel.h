#pragma once

#include "table/core/ExtraColumns.h"
#include "table/core/KeywordTable.h"
#include "table/core/ShownRows.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tw {

// Shows a KeywordTable in a view. The table stays the one owner of the rows;
// this adapter only translates its notifications and answers the view. With
// a filter set it shows the rows the filter lets through (ShownRows), and
// its rows are places among those: Shown() turns them into table positions.
class KeywordTableModel : public QAbstractTableModel, private KeywordTableListener {
    Q_OBJECT
public:
    explicit KeywordTableModel(KeywordTable& table, QObject* parent = nullptr);
    ~KeywordTableModel() override;

    KeywordTable& Table() { return table_; }
    const ShownRows& Shown() const { return shown_; }
    // Shows only the rows whose keyword contains text, letter case aside;
    // empty shows every row.
    void SetFilter(const std::string& text);

    // The trend's twelve months (a list of twelve numbers, each invalid for
    // a month without a figure), for the cell's picture and the chart.
    static constexpr int kMonthsRole = Qt::UserRole + 1;

    // The columns shown after the six, in ExtraColumn's order; none by
    // default, and then the model is the six columns as they always were.
    const std::vector<ExtraColumn>& ShownExtras() const { return extraColumns_; }
    void SetShownExtras(std::vector<ExtraColumn> columns);
    void ShowExtra(ExtraColumn column, bool shown);
    // The extra column at a model column; nothing for the six.
    std::optional<ExtraColumn> ExtraAt(int column) const;
    // The model column of an extra column, or -1 while it is hidden.
    int ColumnOf(ExtraColumn column) const;
    const ExtraOptions& Options() const { return options_; }
    void SetOptions(const ExtraOptions& options);

    // A cell's tooltip and accessible description (for example why its
    // count is what it is); empty for none. Asked only when shown.
    std::function<std::string(int row, int column)> CellNote;
    // A heading's tooltip and accessible description (which service fills
    // the column); empty for none.
    std::function<std::string(int column)> HeadingNote;
    // An edit in place of a cell of No or Keywords; whether it was taken.
    // Unset, the No is set as typed and Keywords cannot be edited.
    std::function<bool(int row, int column, const std::string& text)> OnEdit;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void BeforeInsert(int first, int last) override;
    void AfterInsert() override;
    void BeforeRemove(int first, int last) override;
    void AfterRemove() override;
    void BeforeReset() override;
    void AfterReset() override;
    void CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) override;
    void BeforeReorder() override;
    void AfterReorder(const std::vector<int>& newPositionOf) override;
    void ExtrasChanged(int firstRow, int lastRow) override;
    QVariant ExtraData(int row, ExtraColumn column, int role) const;
    void RepaintExtras(int firstRow, int lastRow);

    KeywordTable& table_;
    std::vector<ExtraColumn> extraColumns_;
    ExtraOptions options_;
    QModelIndexList persistentBeforeReorder_;
    ShownRows shown_;
    // The table's rows of the change under way, and their shown places.
    int changeFirst_ = 0;
    int changeLast_ = -1;
    ShownRows::Span changeShown_;
};

} // namespace tw
