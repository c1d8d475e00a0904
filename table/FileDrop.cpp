/*
 * Filters a window's drag and drop events so that it takes only drags whose every item is a local
 * file of a kind KindOfDroppedFile recognises. Drag enter and drag move accept or refuse the whole
 * drag with the same path check; a drop runs the check again and hands the paths on through a
 * zero-delay timer. The filter is parented to the window, so it is destroyed with it.
 */
#include "table/FileDrop.h"

#include "table/core/DroppedFiles.h"
#include "ui/QtText.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tw {

namespace {
// The local paths of a drag, or nothing when it carries anything else.
std::vector<std::string> DroppablePaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        const std::string path = FromQ(url.toLocalFile());
        // A single URL that is not a local file, or is of an unknown kind, empties the whole
        // result, so a mixed drag is refused rather than taken in part.
        if (!url.isLocalFile() || KindOfDroppedFile(path) == DroppedFileKind::Other)
            return {};
        paths.push_back(path);
    }
    return paths;
}
} // namespace

FileDropTarget::FileDropTarget(QWidget& window, std::function<void(const std::vector<std::string>&)> onDrop)
    : QObject(&window), onDrop_(std::move(onDrop)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppablePaths(drag->mimeData()).empty()) {
            drag->ignore();
        } else {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        // Returning true keeps the window's own drag handling from also seeing the event; all
        // other events pass on unchanged.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = DroppablePaths(drop->mimeData());
        if (paths.empty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The paths are captured by value because the local vector ends with this call; with this
        // as the context, the callback is dropped if the target is destroyed first.
        QTimer::singleShot(0, this, [this, paths] { onDrop_(paths); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace tw
