// The main window's place and column widths, kept across starts in the
// file of what the program remembers (ui/Remembered).
#include "app/FMain.h"

#include "table/TablePanel.h"
#include "ui/Remembered.h"

#include <QResizeEvent>
#include <QSettings>

namespace tw {

namespace {
const QString kGeometryKey = QStringLiteral("Window/Geometry");
const QString kWidthsKey = QStringLiteral("Window/ColumnWidths");
} // namespace

void TfrmMain::RestorePlace() {
    const QSettings remembered(RememberedFile(), QSettings::IniFormat);
    // Qt brings a place on a screen that is gone back onto one that is there.
    const QByteArray geometry = remembered.value(kGeometryKey).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(kDesignSize);
    std::vector<int> widths;
    for (const QVariant& w : remembered.value(kWidthsKey).toList())
        widths.push_back(w.toInt());
    table_->SetColumnWidths(widths);
}

void TfrmMain::KeepPlace() {
    QSettings remembered(RememberedFile(), QSettings::IniFormat);
    remembered.setValue(kGeometryKey, saveGeometry());
    QVariantList widths;
    for (int w : table_->ColumnWidths())
        widths.append(w);
    remembered.setValue(kWidthsKey, widths);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    table_->WindowResized(event->size().width());
}

} // namespace tw
