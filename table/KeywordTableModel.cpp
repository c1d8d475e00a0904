/*
 * A Qt table model over a KeywordTable that shows only the rows its filter lets through and adds
 * optional extra columns after the table's own. shown_ maps model rows to table rows and holds the
 * filter text. The model registers as the table's listener and turns each Before and After pair of
 * insert, remove, reset, reorder and cell-change notices into Qt's begin and end calls for the
 * rows that are shown. Extra columns are kept in extraColumns_ and filled from ExtraCellAt with
 * options_; edits of the first two columns go to OnEdit when it is set.
 */
#include "table/KeywordTableModel.h"

#include "ui/QtText.h"

#include <QString>

#include <algorithm>

namespace tw {

namespace {
constexpr int kKeywordsColumn = 1;
} // namespace

KeywordTableModel::KeywordTableModel(KeywordTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table),
      shown_([](std::string_view text) { return FromQ(ToQ(text).toCaseFolded()); }) {
    // The model is removed again in the destructor, so the table never calls a destroyed model;
    // because the table is held by reference, it must outlive the model.
    table_.AddListener(this);
}

KeywordTableModel::~KeywordTableModel() {
    table_.RemoveListener(this);
}

int KeywordTableModel::rowCount(const QModelIndex& parent) const {
    // The count is of the rows shown, not of the table's rows; a valid parent has no children in
    // this flat table.
    return parent.isValid() ? 0 : shown_.Count(table_);
}

int KeywordTableModel::columnCount(const QModelIndex& parent) const {
    // Extra columns are numbered after the table's own: with 5 table columns and 2 extras, the
    // extras are columns 5 and 6.
    return parent.isValid() ? 0 : table_.ColumnCount() + static_cast<int>(extraColumns_.size());
}

void KeywordTableModel::SetFilter(const std::string& text) {
    // The same text returns early, so repeating a filter does not reset the view and lose its
    // selection.
    if (text == shown_.Text())
        return;
    beginResetModel();
    shown_.Set(table_, text);
    endResetModel();
}

QVariant KeywordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // index.row() is a place among the shown rows; TableRow turns it into the table row that every
    // lookup below uses.
    const int row = shown_.TableRow(index.row());
    if (const auto extra = ExtraAt(index.column()))
        return ExtraData(row, *extra, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ToQ(table_.GetCell(row, index.column()));
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return table_.IsRowChecked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (CellNote) {
            const std::string note = CellNote(row, index.column());
            if (!note.empty())
                return ToQ(note);
        }
        return {};
    default:
        return {};
    }
}

bool KeywordTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= table_.ColumnCount())
        return false;
    const int row = shown_.TableRow(index.row());
    // Edits of column 0 or the keyword column go to OnEdit when it is set, which returns the
    // result. Without OnEdit only column 0 stays writable below, and extra columns were already
    // turned away above.
    if (role == Qt::EditRole && OnEdit && index.column() <= kKeywordsColumn)
        return OnEdit(row, index.column(), FromQ(value.toString()));
    if (index.column() != 0)
        return false;
    if (role == Qt::CheckStateRole) {
        // Only Qt::Checked ticks the row; a partly checked value unticks it.
        table_.SetRowChecked(row, value.toInt() == Qt::Checked);
        return true;
    }
    if (role == Qt::EditRole) {
        // The in-place edit of the first column becomes the row's No.
        table_.SetCell(row, 0, FromQ(value.toString()));
        return true;
    }
    return false;
}

QVariant KeywordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The table's own columns get a caption and notes; extra columns further down get only a
    // caption.
    if (orientation == Qt::Horizontal && section >= 0 && section < table_.ColumnCount()) {
        if (role == Qt::DisplayRole)
            return ToQ(KeywordTable::ColumnCaption(section));
        if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && HeadingNote) {
            if (const std::string note = HeadingNote(section); !note.empty())
                return ToQ(note);
        }
    }
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (const auto extra = ExtraAt(section))
            return QString::fromLatin1(ExtraColumnCaption(*extra));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags KeywordTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // These flags match setData: column 0 is checkable and editable, and the keyword column is
    // editable only when OnEdit exists.
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    if (index.column() == kKeywordsColumn && OnEdit)
        f |= Qt::ItemIsEditable;
    return f;
}

// With a filter set, a change of the table's rows is told to the view as
// the change of the rows shown among them, in the same kind of range.
void KeywordTableModel::BeforeInsert(int first, int last) {
    // The range is kept for AfterInsert because, under a filter, the shown rows among the new ones
    // can only be worked out once the table holds them.
    changeFirst_ = first;
    changeLast_ = last;
    if (!shown_.Filtered())
        beginInsertRows({}, first, last);
}
void KeywordTableModel::AfterInsert() {
    if (!shown_.Filtered()) {
        endInsertRows();
        return;
    }
    // Inserting finds the new rows that pass the filter and their place among the shown rows; when
    // none pass, the view hears nothing.
    const ShownRows::Insertion insertion = shown_.Inserting(table_, changeFirst_, changeLast_);
    if (insertion.rows.empty())
        return;
    beginInsertRows({}, insertion.place, insertion.place + static_cast<int>(insertion.rows.size()) - 1);
    shown_.Insert(insertion);
    endInsertRows();
}
void KeywordTableModel::BeforeRemove(int first, int last) {
    changeFirst_ = first;
    changeLast_ = last;
    // The shown span is worked out before the removal, while shown_ still holds those rows;
    // AfterRemove then lets shown_ account for the removed table range.
    changeShown_ = shown_.Within(first, last);
    if (!changeShown_.Empty())
        beginRemoveRows({}, changeShown_.first, changeShown_.last);
}
void KeywordTableModel::AfterRemove() {
    shown_.Removed(changeFirst_, changeLast_);
    if (!changeShown_.Empty())
        endRemoveRows();
}
void KeywordTableModel::BeforeReset() {
    beginResetModel();
}
void KeywordTableModel::AfterReset() {
    // Between the reset's begin and end, Refresh rebuilds the shown rows from the table under the
    // current filter.
    shown_.Refresh(table_);
    endResetModel();
}

void KeywordTableModel::CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    // An edited keyword stays shown until the filter changes: rows do not
    // vanish under the user's hands.
    const ShownRows::Span span = shown_.Within(firstRow, lastRow);
    // Within gives the shown rows that fall among the changed table rows, as one span; an empty
    // span sends no signal.
    if (!span.Empty())
        emit dataChanged(index(span.first, firstColumn), index(span.last, lastColumn));
    // KEI and KGR are worked out from the Searches and count cells.
    if (lastColumn >= 2)
        RepaintExtras(firstRow, lastRow);
}

void KeywordTableModel::ExtrasChanged(int firstRow, int lastRow) {
    RepaintExtras(firstRow, lastRow);
}

// Table rows firstRow to lastRow, told as the shown rows among them.
void KeywordTableModel::RepaintExtras(int firstRow, int lastRow) {
    if (extraColumns_.empty())
        return;
    const ShownRows::Span span = shown_.Within(firstRow, lastRow);
    if (!span.Empty())
        emit dataChanged(index(span.first, table_.ColumnCount()), index(span.last, columnCount() - 1));
}

QVariant KeywordTableModel::ExtraData(int row, ExtraColumn column, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
    case Qt::AccessibleDescriptionRole: {
        // Display and accessible text take the cell's text; the tooltip and description take its
        // note, or no value when the note is empty.
        const ExtraCell cell = ExtraCellAt(table_, row, column, options_);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return ToQ(cell.text);
        return cell.note.empty() ? QVariant() : QVariant(ToQ(cell.note));
    }
    case kMonthsRole: {
        const VolumeExtras* volume = table_.Extras().Volume(table_.IdAt(row));
        // Month figures are given only for the Trend column of a row that has volume data with
        // months.
        if (column != ExtraColumn::Trend || !volume || volume->months.Empty())
            return {};
        QVariantList months;
        for (const auto& figure : volume->months.figures)
            months.append(figure ? QVariant(static_cast<double>(*figure)) : QVariant());
        return months;
    }
    default:
        return {};
    }
}

std::optional<ExtraColumn> KeywordTableModel::ExtraAt(int column) const {
    const int at = column - table_.ColumnCount();
    if (at < 0 || at >= static_cast<int>(extraColumns_.size()))
        return std::nullopt;
    return extraColumns_[static_cast<std::size_t>(at)];
}

int KeywordTableModel::ColumnOf(ExtraColumn column) const {
    const auto it = std::find(extraColumns_.begin(), extraColumns_.end(), column);
    return it == extraColumns_.end() ? -1 : table_.ColumnCount() + static_cast<int>(it - extraColumns_.begin());
}

void KeywordTableModel::ShowExtra(ExtraColumn column, bool shown) {
    // lower_bound needs extraColumns_ sorted by enum value, and inserting at the same spot keeps
    // it sorted, so extra columns always appear in enum order whatever order they were turned on
    // in.
    const auto at = std::lower_bound(extraColumns_.begin(), extraColumns_.end(), column);
    const bool isShown = at != extraColumns_.end() && *at == column;
    if (shown == isShown)
        return;
    // One column in or out: the other columns keep their widths.
    const int modelColumn = table_.ColumnCount() + static_cast<int>(at - extraColumns_.begin());
    if (shown) {
        beginInsertColumns({}, modelColumn, modelColumn);
        extraColumns_.insert(at, column);
        endInsertColumns();
    } else {
        beginRemoveColumns({}, modelColumn, modelColumn);
        extraColumns_.erase(at);
        endRemoveColumns();
    }
}

void KeywordTableModel::SetShownExtras(std::vector<ExtraColumn> columns) {
    // Each enum value from 0 to kExtraColumnCount - 1 is shown or hidden in turn, so the order of
    // columns does not matter and duplicates in it do no harm.
    for (int c = 0; c < kExtraColumnCount; ++c) {
        const auto column = static_cast<ExtraColumn>(c);
        ShowExtra(column, std::find(columns.begin(), columns.end(), column) != columns.end());
    }
}

void KeywordTableModel::SetOptions(const ExtraOptions& options) {
    options_ = options;
    // Options can change every extra cell, so all rows repaint; an empty table has nothing to
    // repaint.
    if (table_.RowCount() > 0)
        RepaintExtras(0, table_.RowCount() - 1);
}

void KeywordTableModel::BeforeReorder() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes are saved so that AfterReorder can move each one to its row's new
    // place.
    persistentBeforeReorder_ = persistentIndexList();
}

void KeywordTableModel::AfterReorder(const std::vector<int>& newPositionOf) {
    // Reordered takes each table row's new position and gives back, for each old shown place, its
    // new shown place.
    const std::vector<int> newPlaceOf = shown_.Reordered(newPositionOf);
    QModelIndexList to;
    to.reserve(persistentBeforeReorder_.size());
    for (const QModelIndex& i : persistentBeforeReorder_)
        to.append(index(newPlaceOf[static_cast<std::size_t>(i.row())], i.column()));
    changePersistentIndexList(persistentBeforeReorder_, to);
    persistentBeforeReorder_.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace tw
