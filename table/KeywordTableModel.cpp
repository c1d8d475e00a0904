#include "table/KeywordTableModel.h"

#include "ui/QtText.h"

#include <QString>

namespace tw {

namespace {
constexpr int kKeywordsColumn = 1;
} // namespace

KeywordTableModel::KeywordTableModel(KeywordTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table),
      shown_([](std::string_view text) { return FromQ(ToQ(text).toCaseFolded()); }) {
    table_.AddListener(this);
}

KeywordTableModel::~KeywordTableModel() {
    table_.RemoveListener(this);
}

int KeywordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_.Count(table_);
}

int KeywordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.ColumnCount();
}

void KeywordTableModel::SetFilter(const std::string& text) {
    if (text == shown_.Text())
        return;
    beginResetModel();
    shown_.Set(table_, text);
    endResetModel();
}

QVariant KeywordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = shown_.TableRow(index.row());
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
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const int row = shown_.TableRow(index.row());
    if (role == Qt::EditRole && OnEdit && index.column() <= kKeywordsColumn)
        return OnEdit(row, index.column(), FromQ(value.toString()));
    if (index.column() != 0)
        return false;
    if (role == Qt::CheckStateRole) {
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
    if (orientation == Qt::Horizontal && section >= 0 && section < table_.ColumnCount()) {
        if (role == Qt::DisplayRole)
            return ToQ(KeywordTable::ColumnCaption(section));
        if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && HeadingNote) {
            if (const std::string note = HeadingNote(section); !note.empty())
                return ToQ(note);
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags KeywordTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    if (index.column() == kKeywordsColumn && OnEdit)
        f |= Qt::ItemIsEditable;
    return f;
}

// With a filter set, a change of the table's rows is told to the view as
// the change of the rows shown among them, in the same kind of range.
void KeywordTableModel::BeforeInsert(int first, int last) {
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
    shown_.Refresh(table_);
    endResetModel();
}

void KeywordTableModel::CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    // An edited keyword stays shown until the filter changes: rows do not
    // vanish under the user's hands.
    const ShownRows::Span span = shown_.Within(firstRow, lastRow);
    if (!span.Empty())
        emit dataChanged(index(span.first, firstColumn), index(span.last, lastColumn));
}

void KeywordTableModel::BeforeReorder() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    persistentBeforeReorder_ = persistentIndexList();
}

void KeywordTableModel::AfterReorder(const std::vector<int>& newPositionOf) {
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
