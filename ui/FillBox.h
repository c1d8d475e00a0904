#pragma once

#include <QWidget>

namespace tw {

// Lays each child over its whole area, without a layout. A label whose text
// changes with every download, placed straight in a layout, makes the layout
// and every layout above it (the whole window) recompute on each change;
// inside this box a change of text stays in the label.
class FillBox : public QWidget {
    Q_OBJECT
public:
    explicit FillBox(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void Fill();
};

} // namespace tw
