/*
 * Sets the program up at start: registers the compiled-in Qt resources and the window icon, points
 * link labels at the desktop's opener, puts the bundled skin on the whole application, and shows
 * the main window centred. ApplyBuiltInSkin reads its skin from the Qt resource system, so main
 * calls InitBuiltInResources first.
 */
#include "app/Startup.h"

#include "base/SkinData.h"
#include "ui/LinkLabel.h"
#include "ui/QtText.h"
#include "ui/ScreenCentre.h"
#include "web/core/OpenUrl.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <QWidget>

// Q_INIT_RESOURCE has to be used outside any namespace, hence this file-level wrapper.
static void InitQrc() {
    Q_INIT_RESOURCE(tarnwick);
}

namespace tw {

void InitBuiltInResources() {
    InitQrc();
    QApplication::setApplicationName(QStringLiteral("tarnwick"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
    // A link label hands its address to the desktop's "open"; the result is
    // not looked at.
    LinkLabel::SetOpener([](const std::string& address) { ShellOpenAddress(address); });
}

void ApplyBuiltInSkin() {
    QFile file(QStringLiteral(":/skins/Modern.skn"));
    // With no readable skin, the program keeps Qt's default look and nothing is reported.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // When InflateSkin gives no style sheet, the application's sheet is left unchanged.
    if (auto css = InflateSkin(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        qApp->setStyleSheet(ToQ(*css));
}

void ShowCentred(QWidget& window) {
    CentreOnScreen(window);
    window.show();
}

void CloseWhenShownIfAsked(QWidget& window) {
    if (!qEnvironmentVariableIsSet("TARNWICK_CLOSE_WHEN_SHOWN"))
        return;
    // A zero-delay timer fires only once the event loop runs, after the show has been processed.
    // The window is the timer's context object, so the callback is dropped if the window is gone
    // first.
    QTimer::singleShot(0, &window, [&window] {
        if (window.isVisible())
            window.close();
        else
            QApplication::exit(1);
    });
}

} // namespace tw
