#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tw {

// Lets a window take keyword lists (".txt") and results files (".csv")
// dropped on it from a file manager. A drag that carries anything else is
// refused as a whole, so the pointer shows at once that nothing would happen.
// The paths go to onDrop in the order the drag gives them, once the drop
// itself is over: the file manager is not kept waiting while messages show.
class FileDropTarget : public QObject {
    Q_OBJECT
public:
    FileDropTarget(QWidget& window, std::function<void(const std::vector<std::string>&)> onDrop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::vector<std::string>&)> onDrop_;
};

} // namespace tw
