#include "ui/PaintPacer.h"

#include "tests/support/EventWait.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace tw {
namespace {

// Remembers the value it showed at each paint.
class Canvas : public QWidget {
public:
    using QWidget::QWidget;
    int value = 0;
    std::vector<int> painted;

protected:
    void paintEvent(QPaintEvent*) override {
        painted.push_back(value);
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

class PaintPacerTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 100);
        canvas = new Canvas(&window);
        canvas->setGeometry(0, 0, 100, 50);
        pacer = new PaintPacer(window);
        pacer->SetClockForTesting([this] { return nowMs; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        canvas->painted.clear();
    }

    void Show(int value, bool immediately) {
        canvas->value = value;
        if (immediately)
            canvas->repaint();
        else
            canvas->update();
        QApplication::processEvents();
    }

    QWidget window;
    Canvas* canvas = nullptr;
    PaintPacer* pacer = nullptr;
    qint64 nowMs = 1000;
};

// Both kinds: update() posts its request, repaint() sends it at once.
TEST_F(PaintPacerTest, ChangesWithinAFramePaintOnceAndTheLastOneIsPaintedAfterIt) {
    for (const bool immediately : {false, true}) {
        nowMs += 1000;
        canvas->painted.clear();
        Show(1, immediately);
        EXPECT_EQ(canvas->painted, std::vector<int>{1}) << immediately;
        // The clock stands still: every change falls within the same frame.
        Show(2, immediately);
        Show(3, immediately);
        EXPECT_EQ(canvas->painted, std::vector<int>{1}) << immediately;
        // Held, not lost: once the frame is over the window shows the last value.
        EXPECT_TRUE(test::EventsUntil([this] { return canvas->painted.size() == 2; })) << immediately;
        EXPECT_EQ(canvas->painted.back(), 3) << immediately;
    }
}

TEST_F(PaintPacerTest, AChangeAfterAFrameIsPaintedAtOnce) {
    nowMs += PaintPacer::kFrameMs;
    Show(1, false);
    nowMs += PaintPacer::kFrameMs;
    Show(2, false);
    nowMs += PaintPacer::kFrameMs;
    Show(3, true);
    EXPECT_EQ(canvas->painted, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace tw
