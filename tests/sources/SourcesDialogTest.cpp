#include "sources/FSources.h"

#include "tests/support/DialogDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace tw {
namespace {

std::vector<SourceRow> FiveRows() {
    const std::vector<std::string> presets{"Mojeek", "SerpApi (Google)"};
    return {{"Google", presets, "SerpApi (Google)", "old"},
            {"Yahoo", presets, "", ""},
            {"Msn", presets, "Gone away", ""},
            {"Suggestions", {"Google"}, "", ""},
            {"Searches", {"DataForSEO"}, "", ""}};
}

TEST(SourcesDialog, RowsComeFromTheirDescriptionsAndGoBackAsTheFieldsSetThem) {
    std::vector<std::size_t> tested;
    std::function<void(const std::string&)> answer;
    TfrmSources dialog(FiveRows(), {"us", "en"}, "golf",
                       [&](std::size_t row, std::function<void(const std::string&)> show) {
                           tested.push_back(row);
                           answer = std::move(show);
                       });
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Sources");
    auto* google = dialog.findChild<QComboBox*>(QStringLiteral("cmbGooglePreset"));
    auto* msn = dialog.findChild<QComboBox*>(QStringLiteral("cmbMsnPreset"));
    auto* key = dialog.findChild<QLineEdit*>(QStringLiteral("edtSearchesKey"));
    auto* test = dialog.findChild<QPushButton*>(QStringLiteral("btnSuggestionsTest"));
    auto* result = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memTestResult"));
    ASSERT_TRUE(google && msn && key && test && result);
    EXPECT_EQ(google->currentText().toStdString(), "SerpApi (Google)");
    EXPECT_EQ(google->itemText(0).toStdString(), "Built-in");
    EXPECT_EQ(msn->currentIndex(), 0) << "a preset no longer there shows as the built-in source";
    EXPECT_EQ(key->accessibleName().toStdString(), "Searches key");
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(test->accessibleName().toStdString(), "Suggestions test");

    google->setCurrentIndex(0);
    key->setText(QStringLiteral("login:pw"));
    dialog.findChild<QLineEdit*>(QStringLiteral("edtCountry"))->setText(QStringLiteral("DE"));
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(result->toPlainText().toStdString(), "Suggestions: asking...");
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(tested, std::vector<std::size_t>{3}) << "one test at a time";
    ASSERT_TRUE(answer);
    answer("1340000000");
    EXPECT_EQ(result->toPlainText().toStdString(), "Suggestions: 1340000000");

    const std::vector<SourceRow> rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].preset, "");
    EXPECT_EQ(rows[0].key, "old");
    EXPECT_EQ(rows[4].key, "login:pw");
    EXPECT_EQ(dialog.SearchPlace().country, "de");
    EXPECT_EQ(dialog.SearchPlace().language, "en");
    EXPECT_EQ(dialog.Keyword(), "golf");
}

TEST(SourcesDialog, TabGoesRowByRowThenThePlaceAndTheButtons) {
    TfrmSources dialog(FiveRows(), {"us", "en"}, "golf", {});
    QWidget* first = dialog.findChild<QComboBox*>(QStringLiteral("cmbGooglePreset"));
    ASSERT_NE(first, nullptr);
    std::vector<std::string> order;
    QWidget* at = first;
    do {
        if ((at->focusPolicy() & Qt::TabFocus) && !at->objectName().isEmpty())
            order.push_back(at->objectName().toStdString());
        at = at->nextInFocusChain();
    } while (at && at != first && order.size() < 40);
    std::vector<std::string> expected;
    for (const char* row : {"Google", "Yahoo", "Msn", "Suggestions", "Searches"})
        for (const char* part : {"cmb%1Preset", "edt%1Key", "btn%1Test"})
            expected.push_back(QString::fromLatin1(part).arg(QString::fromLatin1(row)).toStdString());
    for (const char* last : {"edtCountry", "edtLanguage", "edtTestKeyword", "memTestResult", "btnOk", "btnCancel"})
        expected.push_back(last);
    EXPECT_EQ(order, expected);
}

} // namespace
} // namespace tw
