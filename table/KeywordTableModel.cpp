#include "table/KeywordTableModel.h"

#include "ui/QtText.h"

#include <algorithm>

namespace tw {

namespace {
constexpr int kKeywordsColumn = 1;
} // namespace

KeywordTableModel::KeywordTableModel(KeywordTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    table_.AddListener(this);
}

KeywordTableModel::~KeywordTableModel() {
    table_.RemoveListener(this);
}

int KeywordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.RowCount();
}

int KeywordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.ColumnCount() + static_cast<int>(shown_.size());
}

QVariant KeywordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= table_.RowCount())
        return {};
    if (const auto extra = ExtraAt(index.column()))
        return ExtraData(index.row(), *extra, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ToQ(table_.GetCell(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return table_.IsRowChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (CellNote) {
            const std::string note = CellNote(index.row(), index.column());
            if (!note.empty())
                return ToQ(note);
        }
        return {};
    default:
        return {};
    }
}

bool KeywordTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= table_.RowCount() || index.column() >= table_.ColumnCount())
        return false;
    if (role == Qt::EditRole && OnEdit && index.column() <= kKeywordsColumn)
        return OnEdit(index.row(), index.column(), FromQ(value.toString()));
    if (index.column() != 0)
        return false;
    if (role == Qt::CheckStateRole) {
        table_.SetRowChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role == Qt::EditRole) {
        // The in-place edit of the first column becomes the row's No.
        table_.SetCell(index.row(), 0, FromQ(value.toString()));
        return true;
    }
    return false;
}

QVariant KeywordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < table_.ColumnCount())
        return ToQ(KeywordTable::ColumnCaption(section));
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (const auto extra = ExtraAt(section))
            return QString::fromLatin1(ExtraColumnCaption(*extra));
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

void KeywordTableModel::BeforeInsert(int first, int last) {
    beginInsertRows({}, first, last);
}
void KeywordTableModel::AfterInsert() {
    endInsertRows();
}
void KeywordTableModel::BeforeRemove(int first, int last) {
    beginRemoveRows({}, first, last);
}
void KeywordTableModel::AfterRemove() {
    endRemoveRows();
}
void KeywordTableModel::BeforeReset() {
    beginResetModel();
}
void KeywordTableModel::AfterReset() {
    endResetModel();
}

void KeywordTableModel::CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn));
    // KEI and KGR are worked out from the Searches and count cells.
    if (lastColumn >= 2)
        RepaintExtras(firstRow, lastRow);
}

void KeywordTableModel::ExtrasChanged(int firstRow, int lastRow) {
    RepaintExtras(firstRow, lastRow);
}

void KeywordTableModel::RepaintExtras(int firstRow, int lastRow) {
    if (!shown_.empty())
        emit dataChanged(index(firstRow, table_.ColumnCount()), index(lastRow, columnCount() - 1));
}

QVariant KeywordTableModel::ExtraData(int row, ExtraColumn column, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
    case Qt::AccessibleDescriptionRole: {
        const ExtraCell cell = ExtraCellAt(table_, row, column, options_);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return ToQ(cell.text);
        return cell.note.empty() ? QVariant() : QVariant(ToQ(cell.note));
    }
    case kMonthsRole: {
        const VolumeExtras* volume = table_.Extras().Volume(table_.IdAt(row));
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
    if (at < 0 || at >= static_cast<int>(shown_.size()))
        return std::nullopt;
    return shown_[static_cast<std::size_t>(at)];
}

int KeywordTableModel::ColumnOf(ExtraColumn column) const {
    const auto it = std::find(shown_.begin(), shown_.end(), column);
    return it == shown_.end() ? -1 : table_.ColumnCount() + static_cast<int>(it - shown_.begin());
}

void KeywordTableModel::ShowExtra(ExtraColumn column, bool shown) {
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), column);
    const bool isShown = at != shown_.end() && *at == column;
    if (shown == isShown)
        return;
    // One column in or out: the other columns keep their widths.
    const int modelColumn = table_.ColumnCount() + static_cast<int>(at - shown_.begin());
    if (shown) {
        beginInsertColumns({}, modelColumn, modelColumn);
        shown_.insert(at, column);
        endInsertColumns();
    } else {
        beginRemoveColumns({}, modelColumn, modelColumn);
        shown_.erase(at);
        endRemoveColumns();
    }
}

void KeywordTableModel::SetShownExtras(std::vector<ExtraColumn> columns) {
    for (int c = 0; c < kExtraColumnCount; ++c) {
        const auto column = static_cast<ExtraColumn>(c);
        ShowExtra(column, std::find(columns.begin(), columns.end(), column) != columns.end());
    }
}

void KeywordTableModel::SetOptions(const ExtraOptions& options) {
    options_ = options;
    if (table_.RowCount() > 0)
        RepaintExtras(0, table_.RowCount() - 1);
}

void KeywordTableModel::BeforeReorder() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    persistentBeforeReorder_ = persistentIndexList();
}

void KeywordTableModel::AfterReorder(const std::vector<int>& newPositionOf) {
    QModelIndexList to;
    to.reserve(persistentBeforeReorder_.size());
    for (const QModelIndex& i : persistentBeforeReorder_)
        to.append(index(newPositionOf[static_cast<std::size_t>(i.row())], i.column()));
    changePersistentIndexList(persistentBeforeReorder_, to);
    persistentBeforeReorder_.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace tw
