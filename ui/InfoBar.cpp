/*
 * A closable advice band. The constructor builds a row of a word-wrapped, selectable label,
 * kMostActions buttons and a close button, and Say fills them. Say rebuilds runs_ in step with
 * buttons_, so each button's click looks up its own index, and unused buttons are hidden with an
 * empty run. The close button calls Say with an empty text, which hides the bar, and then emits
 * closed.
 */
#include "ui/InfoBar.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace tw {

InfoBar::InfoBar(QWidget* parent) : QFrame(parent), text_(new QLabel(this)), close_(new QToolButton(this)) {
    setObjectName(QStringLiteral("infoBar"));
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(QStringLiteral("Information"));
    // The bar takes the height its text needs, never the table's stretch.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 3, 3);
    text_->setObjectName(QStringLiteral("infoBarText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
    for (int i = 0; i < kMostActions; ++i) {
        auto* button = new QPushButton(this);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoDefault(false);
        // The index is captured, not the function, so a later Say changes what the button runs
        // without connecting it again.
        connect(button, &QPushButton::clicked, this, [this, i] {
            // A copy: the action may say something new to this bar.
            const std::function<void()> run = static_cast<std::size_t>(i) < runs_.size() ? runs_[i] : nullptr;
            if (run)
                run();
        });
        row->addWidget(button);
        buttons_.push_back(button);
    }
    close_->setObjectName(QStringLiteral("infoBarClose"));
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setAutoRaise(true);
    close_->setFocusPolicy(Qt::StrongFocus);
    close_->setToolTip(QStringLiteral("Close"));
    close_->setAccessibleName(QStringLiteral("Close"));
    connect(close_, &QToolButton::clicked, this, [this] {
        Say({}, {});
        emit closed();
    });
    row->addWidget(close_, 0, Qt::AlignTop);
    hide();
}

void InfoBar::Say(const QString& text, std::vector<Action> actions) {
    const bool changed = text != text_->text();
    runs_.clear();
    // Every button is visited, so a Say with fewer actions hides and clears the leftover ones;
    // actions past kMostActions are dropped.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QPushButton* button = buttons_[i];
        const bool used = i < actions.size();
        button->setVisible(used);
        button->setText(used ? actions[i].text : QString());
        button->setObjectName(used ? actions[i].name : QString());
        runs_.push_back(used ? std::move(actions[i].run) : nullptr);
    }
    text_->setText(text);
    setAccessibleDescription(text);
    setVisible(!text.isEmpty());
    // The alert is raised only for a new, non-empty text; saying the same text again stays silent.
    if (changed && !text.isEmpty()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

QString InfoBar::Text() const {
    // Before the first Say the bar is hidden, so this returns an empty string.
    return isHidden() ? QString() : text_->text();
}

std::vector<QWidget*> InfoBar::FocusChain() const {
    std::vector<QWidget*> chain(buttons_.begin(), buttons_.end());
    chain.push_back(close_);
    return chain;
}

} // namespace tw
