/*
 * Shows a modal dialog asking how many of ten result pages keywords must share, then regroups the
 * table with GroupRowsByResults using that number. The answer is written back to the caller's
 * sharedPages before grouping, so it is kept even when the grouping finds no result addresses. The
 * spin box's range comes from kFewestSharedPagesAllowed and kMostSharedPagesAllowed, and the
 * initial value is brought into it.
 */
#include "counts/FGroupByResults.h"

#include "counts/core/GroupRows.h"
#include "counts/core/ResultGroups.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace tw {

TfrmGroupByResults::TfrmGroupByResults(int shared, QWidget* parent) : QDialog(parent), shared_(new QSpinBox(this)) {
    setObjectName(QStringLiteral("frmGroupByResults"));
    setWindowTitle(QStringLiteral("Group by results"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Keywords whose first ten results share enough pages belong on one page. "
                                           "Each group is named by its keyword with the most searches."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    shared_->setObjectName(QStringLiteral("spnSharedPages"));
    shared_->setRange(kFewestSharedPagesAllowed, kMostSharedPagesAllowed);
    // A stored count outside the allowed range, say 9, is shown as the nearest allowed value
    // instead.
    shared_->setValue(std::clamp(shared, kFewestSharedPagesAllowed, kMostSharedPagesAllowed));
    shared_->setSuffix(QStringLiteral(" of 10"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Shared result pages:"), shared_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TfrmGroupByResults::SharedPages() const {
    return shared_->value();
}

bool GroupByResults(KeywordTable& rows, int& sharedPages, QWidget* parent) {
    TfrmGroupByResults dialog(sharedPages, parent);
    // Cancelling leaves both the rows and sharedPages untouched.
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return false;
    sharedPages = dialog.SharedPages();
    const GroupRowsOutcome outcome = GroupRowsByResults(rows, sharedPages);
    // The message is shown and false returned only when every row is counted as without results,
    // although GroupRowsByResults has already run. With an empty table, 0 equals 0, so the message
    // shows too.
    if (outcome.withoutResults == static_cast<std::size_t>(rows.RowCount())) {
        ShowMessageBox("No keyword has result addresses kept: \"Gather Data\" with a source that lists its results "
                       "first.");
        return false;
    }
    return true;
}

} // namespace tw
