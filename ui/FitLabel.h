#pragma once

#include <QLabel>

namespace tw {

// A one-line status text that, where it does not fit, shows its start and
// "…" instead of a cut word, and gives the whole text in its tooltip and
// accessible description. Its text() stays whole.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Whether the text shows cut, as last painted.
    bool Cut() const { return cut_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool cut_ = false;
    // The accessible description this label set for a cut text, so that a
    // description set by others is left alone.
    QString ownDescription_;
};

} // namespace tw
