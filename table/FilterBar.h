#pragma once

#include <QLineEdit>

class QTableView;

namespace tw {

class KeywordTableModel;

// The table's filter field: hidden until Open (Ctrl+F), each keystroke
// shows only the rows whose keyword contains its text, letter case aside
// and every character as typed; Escape clears it, hides it and gives the
// table back the keyboard.
class KeywordFilterBar : public QLineEdit {
    Q_OBJECT
public:
    KeywordFilterBar(KeywordTableModel& model, QTableView& view, QWidget* parent);

    void Open();
    void Close();

signals:
    // The rows shown changed by a new filter text.
    void filterChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeywordTableModel& model_;
    QTableView& view_;
};

} // namespace tw
