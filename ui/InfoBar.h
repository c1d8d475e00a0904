#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace tw {

// A band of advice above a view, as desktop programs show it instead of a
// box that blocks: a line of text, a few buttons that act on it and a
// close button. Hidden while it has nothing to say. Showing it never takes
// the focus; its buttons are in the tab order, and its text reaches screen
// readers as the label's name and the bar's description (with an alert when
// it changes).
class InfoBar : public QFrame {
    Q_OBJECT
public:
    struct Action {
        QString text;
        // The button's objectName, for tests and for finding it.
        QString name;
        std::function<void()> run;
    };

    explicit InfoBar(QWidget* parent = nullptr);

    // Shows text with its actions (at most kMostActions); an empty text
    // hides the bar.
    void Say(const QString& text, std::vector<Action> actions);
    QString Text() const;

    // The widgets in the order Tab reaches them.
    std::vector<QWidget*> FocusChain() const;

    static constexpr int kMostActions = 2;

signals:
    // The close button was pressed; the bar has hidden itself.
    void closed();

private:
    QLabel* text_;
    std::vector<QPushButton*> buttons_;
    QToolButton* close_;
    std::vector<std::function<void()>> runs_;
};

} // namespace tw
