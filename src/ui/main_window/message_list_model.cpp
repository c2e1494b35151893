/*
 * Presents a folder's messages as a four-column Qt table model whose rows live in one vector,
 * always kept in the order set by sortColumn_ and sortOrder_. before() compares the chosen
 * column's text without case and drives every ordering. setItems stable-sorts a whole folder,
 * insertSorted places single rows, and sortBy re-sorts while moving persistent indexes to the rows
 * of the same message numbers. data derives colour, bold font and icon from each row's read and
 * attachment flags, and mimeData turns dragged rows into a newline-separated list of message keys.
 */
#include "ui/main_window/message_list_model.h"

#include <QFont>
#include <QMimeData>
#include <algorithm>
#include <unordered_map>

#include "ui/desktop/qt_text.h"
#include "ui/theme/list_icons.h"
#include "ui/theme/theme_palette.h"

namespace orv::ui {
namespace {

// Columns 0 to 2 map to their own fields; RDate and any other value fall through to rdate. The
// returned reference lives only as long as the item.
const std::string& ColumnText(const MessageListItem& item, int column) {
    switch (column) {
        case MessageListModel::Subject:
            return item.text;
        case MessageListModel::Author:
            return item.sender;
        case MessageListModel::Date:
            return item.date;
        default:
            return item.rdate;
    }
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Compares two texts as the list control does: without regard to case, in every script
// (Greek, Cyrillic and accented capitals too, not only ASCII). Sorting a large folder makes
// many comparisons, so ASCII texts, the most common, are compared without converting them.
int CompareWithoutCase(const std::string& a, const std::string& b) {
    // One non-ASCII byte on either side sends both texts through QString, so Qt's case folding
    // covers every script.
    if (!IsAscii(a) || !IsAscii(b))
        return QString::compare(FromUtf8(a), FromUtf8(b), Qt::CaseInsensitive);
    // Only A to Z are folded; every other byte is compared as it is.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int{c}; };
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) == lower(y); });
    // When a runs out first, equal texts give 0 and a prefix sorts first, so "ab" against "abc"
    // gives -1.
    if (ia == a.end()) return ib == b.end() ? 0 : -1;
    if (ib == b.end()) return 1;
    // The sign comes from the first differing folded bytes: "Apple" against "banana" gives 'a' -
    // 'b' = -1.
    return lower(*ia) - lower(*ib);
}

}  // namespace

const QString MessageListModel::kMessageKeysMime =
    QStringLiteral("application/x-orvan-mail-message-keys");

// Until setListFont is called, bold rows use the default font made bold.
MessageListModel::MessageListModel(QObject* parent) : QAbstractTableModel(parent) {
    boldFont_.setBold(true);
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no children, so views draw no expanders.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    // An index past the last row yields an empty value rather than reading out of range.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MessageListItem& row = item(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return FromUtf8(ColumnText(row, index.column()));
        case Qt::ForegroundRole:
            return row.read ? palette::text : palette::red;
        case Qt::FontRole:
            // An empty value lets the view use its own font, so read rows and all rows with
            // boldUnread_ off stay plain.
            return !row.read && boldUnread_ ? QVariant(boldFont_) : QVariant();
        case Qt::DecorationRole:
            return index.column() == Subject
                       ? QVariant(ListImage(MessageImageName(row.read, row.attachment)))
                       : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const {
    // Rows can be selected and dragged but not edited.
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList MessageListModel::mimeTypes() const {
    return {kMessageKeysMime};
}

// With whole-row selection each row arrives once per column, so only Subject indexes are kept;
// sorting then puts the keys in list order (selecting rows 7 and 2 gives key(2) newline key(7)).
// The caller takes ownership of the returned QMimeData.
QMimeData* MessageListModel::mimeData(const QModelIndexList& indexes) const {
    QStringList keys;
    std::vector<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.column() == Subject) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    for (int row : rows) keys << QString::fromStdString(MessageListKey(item(row).number));
    auto* mime = new QMimeData;
    mime->setData(kMessageKeysMime, keys.join('\n').toUtf8());
    return mime;
}

Qt::DropActions MessageListModel::supportedDragActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

void MessageListModel::setListFont(const QFont& font) {
    boldFont_ = font;
    boldFont_.setBold(true);
}

// An unchanged setting emits nothing; otherwise every cell is reported changed so views ask again
// for the font role. The empty check avoids building index(-1, ...).
void MessageListModel::setBoldUnread(bool bold) {
    if (bold == boldUnread_) return;
    boldUnread_ = bold;
    if (!items_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void MessageListModel::clear() {
    beginResetModel();
    items_.clear();
    endResetModel();
}

void MessageListModel::setItems(std::vector<MessageListItem> items) {
    beginResetModel();
    items_ = std::move(items);
    // A stable sort keeps the incoming order among texts that differ only in case.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const auto& a, const auto& b) { return before(a, b); });
    endResetModel();
}

int MessageListModel::insertSorted(const MessageListItem& row) {
    // upper_bound requires items_ to be sorted by the current order, and it puts the new row after
    // any equal rows. Inserting "re: x" next to two "Re: X" rows gives it the position after both.
    auto at = std::upper_bound(items_.begin(), items_.end(), row,
                               [this](const auto& a, const auto& b) { return before(a, b); });
    const int position = static_cast<int>(at - items_.begin());
    // The insert is bracketed so views can shift their selection and persistent indexes below the
    // new row.
    beginInsertRows({}, position, position);
    items_.insert(at, row);
    endInsertRows();
    return position;
}

void MessageListModel::removeRowAt(int row) {
    // An out-of-range row is ignored without a signal.
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
}

int MessageListModel::rowOfNumber(int number) const {
    // Linear scan; the first row with the number wins.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].number == number) return static_cast<int>(i);
    return -1;
}

void MessageListModel::setRead(int row, bool read) {
    items_[static_cast<std::size_t>(row)].read = read;
    // The whole row is reported because colour, font and icon all follow the read flag.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void MessageListModel::sortBy(int column, int order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are read before sorting and remembered by message number. After the sort
    // each index returns to its number's new row in the same column. The map assumes every number
    // appears once; a repeated number maps to its last row.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> numbers;
    for (const QModelIndex& index : before) numbers.push_back(item(index.row()).number);
    sortColumn_ = column;
    sortOrder_ = order;
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const auto& a, const auto& b) { return this->before(a, b); });
    std::unordered_map<int, int> rowOf;
    for (std::size_t i = 0; i < items_.size(); ++i) rowOf[items_[i].number] = static_cast<int>(i);
    QModelIndexList after;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        after << index(rowOf[numbers[i]], before[static_cast<int>(i)].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool MessageListModel::before(const MessageListItem& a, const MessageListItem& b) const {
    const int order = CompareWithoutCase(ColumnText(a, sortColumn_), ColumnText(b, sortColumn_));
    // Order 0 is ascending and any other value is descending. Equal texts are false in both
    // directions, so the stable sorts keep their order.
    return sortOrder_ == 0 ? order < 0 : order > 0;
}

}  // namespace orv::ui
