/*
 * A line edit that filters the keyword table. Each text change goes to the model's SetFilter and
 * then emits filterChanged. Open shows the field, focuses it and selects the old text so that
 * typing replaces it; Close, also reached by Escape, clears and hides it and gives focus back to
 * the table view.
 */
#include "table/FilterBar.h"

#include "table/KeywordTableModel.h"
#include "ui/QtText.h"

#include <QKeyEvent>
#include <QTableView>

namespace tw {

KeywordFilterBar::KeywordFilterBar(KeywordTableModel& model, QTableView& view, QWidget* parent)
    : QLineEdit(parent), model_(model), view_(view) {
    setObjectName(QStringLiteral("edtFilter"));
    setPlaceholderText(QStringLiteral("Show only keywords containing…"));
    setAccessibleName(QStringLiteral("Filter"));
    setAccessibleDescription(QStringLiteral("Shows only the rows whose keyword contains this text. Escape clears it."));
    setClearButtonEnabled(true);
    hide();
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.SetFilter(FromQ(text));
        emit filterChanged();
    });
}

void KeywordFilterBar::Open() {
    show();
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void KeywordFilterBar::Close() {
    // Clearing before hiding sends the empty text through textChanged, so the model shows every
    // row again.
    clear();
    hide();
    view_.setFocus(Qt::OtherFocusReason);
}

void KeywordFilterBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    // Every key other than Escape keeps QLineEdit's own handling.
    QLineEdit::keyPressEvent(event);
}

} // namespace tw
