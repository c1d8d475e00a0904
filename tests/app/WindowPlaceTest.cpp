#include "sources/core/SourceRequest.h"
#include "table/ColumnFit.h"
#include "tests/app/TableFixture.h"
#include "tests/support/EventWait.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>

namespace tw {
namespace {

class WindowPlaceTest : public test::TableWindowTest {
protected:
    QTableView* View() { return Driver().Find<QTableView>("lvwItems"); }
    int Width(int column) { return View()->horizontalHeader()->sectionSize(column); }
    // Closes the window as the user does and starts the next one.
    void Restart() {
        window->close();
        window.reset();
        window = std::make_unique<TfrmMain>();
        window->show();
    }
};

// The first start has the design size and widths; the next start has the
// size, place and widths the user left, the Keywords column taking the
// width the window gained.
TEST_F(WindowPlaceTest, SizePlaceAndWidthsComeBack) {
    EXPECT_EQ(window->size(), QSize(644, 455));
    const int designWidths[] = {49, 132, 132, 104, 104, 104};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Width(c), designWidths[c]) << c;

    window->resize(900, 600);
    window->move(30, 40);
    View()->horizontalHeader()->resizeSection(2, 200);
    EXPECT_EQ(Width(1), 132 + 900 - 644);
    const QPoint place = window->pos();
    Restart();
    EXPECT_EQ(window->size(), QSize(900, 600));
    EXPECT_EQ(window->pos(), place);
    EXPECT_EQ(Width(1), 132 + 900 - 644);
    EXPECT_EQ(Width(2), 200);
    EXPECT_EQ(Width(3), 104);
}

// A place kept for a screen that is no longer there comes back on one
// that is.
TEST_F(WindowPlaceTest, APlaceOffEveryScreenComesBackOnAVisibleOne) {
    window->move(30000, 30000);
    Restart();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y();
}

// "No" widens for numbers of six digits; a status text too long for its
// panel gives its whole text to screen readers and keeps it as its text.
TEST_F(WindowPlaceTest, NumbersFitAndCutStatusTextsSayTheirWhole) {
    Items().AddKeywordRow(100000, "golf", "");
    const int needed = View()->fontMetrics().horizontalAdvance(QStringLiteral("100000")) +
                       View()->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    EXPECT_GT(Width(0), needed);

    // A long list put in at once: the last number, far down, is fitted too.
    std::vector<KeywordRow> rows;
    for (int i = 1; i <= ColumnFit::kRowsPerTurn * 2; ++i)
        rows.push_back(KeywordTable::MakeRow(i, "golf", ""));
    rows.push_back(KeywordTable::MakeRow(123456789012LL, "last", ""));
    const int widthBefore = Width(0);
    Items().ReplaceRows(std::move(rows));
    ASSERT_TRUE(test::EventsUntil([&] { return Width(0) > widthBefore; }));
    EXPECT_GT(Width(0), View()->fontMetrics().horizontalAdvance(QStringLiteral("123456789012")));

    auto* panel = Driver().Find<QLabel>("SecondStatusPanel");
    ASSERT_NE(panel, nullptr);
    const QString whole = QStringLiteral("1234567 items listed");
    panel->setText(whole);
    panel->grab();
    EXPECT_EQ(panel->text(), whole);
    EXPECT_EQ(panel->accessibleDescription(), whole);
    panel->setText(QStringLiteral("1 items listed"));
    panel->grab();
    EXPECT_EQ(panel->accessibleDescription(), "");
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// A heading's tooltip and accessible description name the service that fills
// its column and the country and language asked for; the heading stays.
TEST_F(WindowPlaceTest, HeadingsNameTheirSource) {
    QAbstractItemModel& model = *View()->model();
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Google");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), "Google: built-in source, us/en");
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(),
              "Msn: built-in source, us/en");
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(SourceNote("Yahoo", "SerpApi (Bing)", {"uk", "en"}), "Yahoo: SerpApi (Bing), uk/en");
}

} // namespace
} // namespace tw
