/*
 * Tests for TfrmSources, the Qt sources dialog. Each test finds child widgets by object name,
 * which follows the pattern cmb<Row>Preset, edt<Row>Key and btn<Row>Test plus shared fields, then
 * changes them or clicks them with QTest. Results are read back through Rows(), SearchPlace() and
 * Keyword(). Outside effects go through callbacks: a test runner given to the constructor,
 * SetOpenLink for links and SetCheck, which OK consults before accepting. GuidedRow builds a row
 * carrying per-preset descriptions, key formats and keys.
 */
#include "sources/FSources.h"

#include "tests/support/DialogDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace tw {
namespace {

// Each row is {name, offered presets, chosen preset, key}. Msn names a preset that is not offered,
// and Google starts with SerpApi and the key "old".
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
    // The runner records which row was tested and keeps the reply callback, so the test can answer
    // later as an asynchronous reply would.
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

    // Switching Google to the built-in source (index 0) gives an empty preset, yet Rows() still
    // carries the key "old".
    google->setCurrentIndex(0);
    key->setText(QStringLiteral("login:pw"));
    // "DE" is typed here, and SearchPlace returns it lowercased as "de".
    dialog.findChild<QLineEdit*>(QStringLiteral("edtCountry"))->setText(QStringLiteral("DE"));
    // The first click shows "asking..." and calls the runner for row 3 (Suggestions). A second
    // click while that test is pending must not call it again.
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(result->toPlainText().toStdString(), "Suggestions: asking...");
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(tested, std::vector<std::size_t>{3}) << "one test at a time";
    ASSERT_TRUE(answer);
    // Calling the saved callback puts the answer beside the row's name in the result box.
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

// Walks the focus chain from the first combo box, keeping named widgets that take Tab focus.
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
    // The expected order is each row's preset, key and test button, followed by the shared fields
    // and the buttons.
    for (const char* row : {"Google", "Yahoo", "Msn", "Suggestions", "Searches"})
        for (const char* part : {"cmb%1Preset", "edt%1Key", "btn%1Test"})
            expected.push_back(QString::fromLatin1(part).arg(QString::fromLatin1(row)).toStdString());
    for (const char* last : {"chkShowKeys", "txtPresetAbout", "edtCountry", "edtLanguage", "edtTestKeyword",
                             "memTestResult", "btnOk", "btnCancel"})
        expected.push_back(last);
    EXPECT_EQ(order, expected);
}

// A row as the editor gives it: each preset's description and key format,
// and the keys of presets the row does not use now.
SourceRow GuidedRow() {
    // The current preset is Mojeek with key "mk", and keys holds SerpApi's key for when it is
    // chosen.
    SourceRow row{"Google", {"DataForSEO", "Mojeek", "SerpApi (Google)"}, "Mojeek", "mk"};
    row.keys = {{"SerpApi (Google)", "sk"}};
    // Each guide maps a preset to {description, key placeholder, takes a key}. The "" entry is the
    // built-in source, which takes no key.
    row.guides = {{"", {"", "", false}},
                  {"DataForSEO", {"DataForSEO: pay as you go.", "login:password", true}},
                  {"Mojeek", {"Mojeek: an index of its own.", "API key", true}},
                  {"SerpApi (Google)",
                   {"SerpApi (Google): a small free plan.\nKey: https://serpapi.com/manage-api-key", "API key", true}}};
    return row;
}

TEST(SourcesDialog, ChoosingAPresetShowsItsDescriptionItsKeyFormatAndOnlyItsOwnKey) {
    SourceRow searches{"Searches", {"DataForSEO"}, "", ""};
    // builtIn replaces the "Built-in" text of item 0, so this row's first choice reads "None".
    searches.builtIn = "None";
    TfrmSources dialog({GuidedRow(), searches}, {"us", "en"}, "golf", {});
    std::vector<std::string> opened;
    dialog.SetOpenLink([&opened](const std::string& address) { opened.push_back(address); });
    auto* preset = dialog.findChild<QComboBox*>(QStringLiteral("cmbGooglePreset"));
    auto* key = dialog.findChild<QLineEdit*>(QStringLiteral("edtGoogleKey"));
    auto* about = dialog.findChild<QTextBrowser*>(QStringLiteral("txtPresetAbout"));
    auto* show = dialog.findChild<QCheckBox*>(QStringLiteral("chkShowKeys"));
    auto* none = dialog.findChild<QComboBox*>(QStringLiteral("cmbSearchesPreset"));
    ASSERT_TRUE(preset && key && about && show && none);
    EXPECT_EQ(none->itemText(0).toStdString(), "None");
    // The description box shows the row's name, then the chosen preset's description.
    EXPECT_EQ(about->toPlainText().toStdString(), "Google: Mojeek: an index of its own.");
    EXPECT_EQ(key->text().toStdString(), "mk");
    EXPECT_EQ(key->placeholderText().toStdString(), "API key");
    EXPECT_FALSE(about->accessibleName().isEmpty());
    EXPECT_FALSE(show->accessibleName().isEmpty());

    preset->setCurrentIndex(preset->findText(QStringLiteral("SerpApi (Google)")));
    EXPECT_EQ(about->toPlainText().toStdString(),
              "Google: SerpApi (Google): a small free plan.\nKey: https://serpapi.com/manage-api-key");
    EXPECT_EQ(key->text().toStdString(), "sk");
    // A click on a link goes to the SetOpenLink callback, not to the browser widget. The HTML
    // check shows that the address in the description was turned into a link.
    emit about->anchorClicked(QUrl(QStringLiteral("https://serpapi.com/manage-api-key")));
    EXPECT_EQ(opened, std::vector<std::string>{"https://serpapi.com/manage-api-key"});
    EXPECT_NE(about->toHtml().indexOf(QStringLiteral("href=\"https://serpapi.com/manage-api-key\"")), -1);

    // Mojeek's key never goes to DataForSEO; typed there, it stays there.
    preset->setCurrentIndex(preset->findText(QStringLiteral("DataForSEO")));
    // Each preset keeps its own key, so DataForSEO shows none rather than Mojeek's "mk", and its
    // placeholder changes to the login format.
    EXPECT_EQ(key->text().toStdString(), "");
    EXPECT_EQ(key->placeholderText().toStdString(), "login:password");
    EXPECT_TRUE(key->isEnabled());
    key->setText(QStringLiteral("me@example.com:pw"));
    // The built-in guide takes no key, so the field is disabled. The key typed for DataForSEO is
    // kept for that preset.
    preset->setCurrentIndex(0);
    EXPECT_FALSE(key->isEnabled()) << "the built-in source takes no key";
    preset->setCurrentIndex(preset->findText(QStringLiteral("Mojeek")));
    EXPECT_EQ(key->text().toStdString(), "mk");
    // Rows() gives the chosen preset's key in key, and the keys typed or held for the other
    // presets in keys.
    const std::vector<SourceRow> rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, "mk");
    EXPECT_EQ(rows[0].keys.at("DataForSEO"), "me@example.com:pw");
    EXPECT_EQ(rows[0].keys.at("SerpApi (Google)"), "sk");

    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    // The checkbox switches every key field from Password to Normal echo.
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
}

TEST(SourcesDialog, CountryAndLanguageComeFromListsAndOneThatIsNoneKeepsTheDialogOpen) {
    TfrmSources dialog({GuidedRow()}, {"uk", "en"}, "golf", {});
    std::vector<std::string> checked;
    dialog.SetCheck([&checked](const std::vector<SourceRow>&, const TfrmSources::Place& place) {
        checked.push_back(place.country);
        return place.country == "narnia" ? std::string("\"narnia\" is no country") : std::string();
    });
    auto* country = dialog.findChild<QLineEdit*>(QStringLiteral("edtCountry"));
    auto* language = dialog.findChild<QLineEdit*>(QStringLiteral("edtLanguage"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
    auto* result = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memTestResult"));
    ASSERT_TRUE(country && language && ok && result && country->completer());
    // The code "uk" is shown as the list entry for the United Kingdom, whose code is gb, with an
    // em dash between name and code.
    EXPECT_EQ(country->text().toStdString(), "United Kingdom \xE2\x80\x94 gb");
    EXPECT_EQ(language->text().toStdString(), "English \xE2\x80\x94 en");
    // Until the field is edited, SearchPlace returns the file's value as it was. An entry "Name —
    // code" gives its code, and free text such as "pt-BR" passes through unchanged.
    EXPECT_EQ(dialog.SearchPlace().country, "uk") << "unchanged, it stays as the file has it";
    country->setText(QStringLiteral("Germany \u2014 de"));
    EXPECT_EQ(dialog.SearchPlace().country, "de");
    language->setText(QStringLiteral("pt-BR"));
    EXPECT_EQ(dialog.SearchPlace().language, "pt-BR");

    // The dialog is shown so that isVisible tells whether OK closed it.
    dialog.show();
    country->setText(QStringLiteral("Narnia"));
    // OK calls the check with the country lowercased. Its message appears in the result box and
    // the dialog stays open; an empty message lets it accept.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(result->toPlainText().toStdString(), "\"narnia\" is no country");
    country->setText(QStringLiteral("uk"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(checked, (std::vector<std::string>{"narnia", "uk"}));
}

} // namespace
} // namespace tw
