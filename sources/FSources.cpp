#include "sources/FSources.h"

#include "ui/QtText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace tw {

namespace {
constexpr int kKeyFieldWidth = 240;
constexpr int kResultLines = 6;

// "Google" stays "Google"; anything but letters and digits is left out of
// object names ("Searches (monthly)" gives "Searchesmonthly").
QString NamePart(const std::string& label) {
    QString part;
    for (const QChar c : ToQ(label))
        if (c.isLetterOrNumber())
            part += c;
    return part;
}

// A combo box as screen readers should meet it everywhere: named by its
// accessible name ("Google preset"), its value the entry shown. On Unix Qt
// names a combo box by the entry shown, so that a screen reader could not
// tell one row's preset from another's. The list of entries stays its child.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !Combo()->accessibleName().isEmpty())
            return Combo()->accessibleName();
        if (t == QAccessible::Name || t == QAccessible::Value)
            return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        return s;
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), setFocusAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            Combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType() &&
        !static_cast<QWidget*>(object)->accessibleName().isEmpty())
        return new NamedComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

TfrmSources::TfrmSources(std::vector<SourceRow> rows, Place place, const std::string& keyword, Test test,
                         QWidget* parent)
    : FixedDialog(parent), rows_(std::move(rows)), test_(std::move(test)) {
    static const bool namedCombos = (QAccessible::installFactory(NamedComboFactory), true);
    Q_UNUSED(namedCombos);
    setObjectName(QStringLiteral("frmSources"));
    setWindowTitle(QStringLiteral("Sources"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Preset"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Key"), this), 0, 2);
    QWidget* previous = nullptr;
    const auto chain = [&previous](QWidget* next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const SourceRow& row = rows_[i];
        const QString label = ToQ(row.label);
        const QString name = NamePart(row.label);
        RowWidgets w;
        w.preset = new QComboBox(this);
        w.preset->setObjectName(QStringLiteral("cmb%1Preset").arg(name));
        w.preset->setAccessibleName(label + QStringLiteral(" preset"));
        w.preset->addItem(QString::fromLatin1(kBuiltInPreset));
        for (const std::string& preset : row.presets)
            w.preset->addItem(ToQ(preset));
        const int chosen = row.preset.empty() ? 0 : w.preset->findText(ToQ(row.preset));
        w.preset->setCurrentIndex(std::max(chosen, 0));

        w.key = new QLineEdit(this);
        w.key->setObjectName(QStringLiteral("edt%1Key").arg(name));
        w.key->setAccessibleName(label + QStringLiteral(" key"));
        w.key->setEchoMode(QLineEdit::Password);
        w.key->setMinimumWidth(kKeyFieldWidth);
        w.key->setText(ToQ(row.key));

        w.test = new QPushButton(QStringLiteral("Test"), this);
        w.test->setObjectName(QStringLiteral("btn%1Test").arg(name));
        w.test->setAccessibleName(label + QStringLiteral(" test"));
        w.test->setAutoDefault(false);
        connect(w.test, &QPushButton::clicked, this,
                [this, i] { Handle("btnTestClick", [this, i] { TestClick(i); }); });

        grid->addWidget(Caption(label, w.preset, this), static_cast<int>(i) + 1, 0);
        grid->addWidget(w.preset, static_cast<int>(i) + 1, 1);
        grid->addWidget(w.key, static_cast<int>(i) + 1, 2);
        grid->addWidget(w.test, static_cast<int>(i) + 1, 3);
        chain(w.preset);
        chain(w.key);
        chain(w.test);
        widgets_.push_back(w);
    }

    const auto field = [this](const char* objectName, const char* accessible, const std::string& text) {
        auto* edit = new QLineEdit(ToQ(text), this);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setAccessibleName(QString::fromLatin1(accessible));
        return edit;
    };
    edtCountry_ = field("edtCountry", "Country", place.country);
    edtCountry_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), edtCountry_));
    edtCountry_->setToolTip(QStringLiteral("Two letters, such as us or de"));
    edtLanguage_ = field("edtLanguage", "Language", place.language);
    edtLanguage_->setToolTip(QStringLiteral("A language code, such as en or pt-BR"));
    edtTestKeyword_ = field("edtTestKeyword", "Test keyword", keyword);
    edtTestKeyword_->setToolTip(QStringLiteral("The keyword \"Test\" asks about"));
    const int placeRow = static_cast<int>(rows_.size()) + 1;
    grid->addWidget(Caption(QStringLiteral("&Country"), edtCountry_, this), placeRow, 0);
    grid->addWidget(edtCountry_, placeRow, 1);
    grid->addWidget(Caption(QStringLiteral("&Language"), edtLanguage_, this), placeRow + 1, 0);
    grid->addWidget(edtLanguage_, placeRow + 1, 1);
    grid->addWidget(Caption(QStringLiteral("Test &keyword"), edtTestKeyword_, this), placeRow + 2, 0);
    grid->addWidget(edtTestKeyword_, placeRow + 2, 1, 1, 2);

    memTestResult_ = new QPlainTextEdit(this);
    memTestResult_->setObjectName(QStringLiteral("memTestResult"));
    memTestResult_->setAccessibleName(QStringLiteral("Test result"));
    memTestResult_->setReadOnly(true);
    memTestResult_->setTabChangesFocus(true);
    memTestResult_->setFixedHeight(memTestResult_->fontMetrics().lineSpacing() * kResultLines + 12);
    grid->addWidget(memTestResult_, placeRow + 3, 0, 1, 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOk_ = buttons->button(QDialogButtonBox::Ok);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setAccessibleName(QStringLiteral("OK"));
    btnOk_->setDefault(true);
    btnCancel_ = buttons->button(QDialogButtonBox::Cancel);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    chain(edtCountry_);
    chain(edtLanguage_);
    chain(edtTestKeyword_);
    chain(memTestResult_);
    chain(btnOk_);
    chain(btnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    adjustSize();
    FixFrame();
    if (!widgets_.empty())
        widgets_.front().preset->setFocus();
}

TfrmSources::~TfrmSources() = default;

std::vector<SourceRow> TfrmSources::Rows() const {
    std::vector<SourceRow> rows = rows_;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowWidgets& w = widgets_[i];
        rows[i].preset = w.preset->currentIndex() <= 0 ? std::string() : FromQ(w.preset->currentText());
        rows[i].key = FromQ(w.key->text());
    }
    return rows;
}

TfrmSources::Place TfrmSources::SearchPlace() const {
    return {FromQ(edtCountry_->text().trimmed().toLower()), FromQ(edtLanguage_->text().trimmed())};
}

std::string TfrmSources::Keyword() const {
    return FromQ(edtTestKeyword_->text());
}

void TfrmSources::TestClick(std::size_t row) {
    // One test at a time: a second click waits for the first to end.
    if (testing_ || !test_)
        return;
    testing_ = true;
    const std::string label = rows_[row].label;
    memTestResult_->setPlainText(ToQ(label + ": asking..."));
    const QPointer<TfrmSources> self(this);
    const auto show = [self, label](const std::string& result) {
        if (!self)
            return;
        self->testing_ = false;
        self->memTestResult_->setPlainText(ToQ(label + ": " + result));
    };
    try {
        test_(row, show);
    } catch (...) {
        // The test could not start: the next click may try again.
        testing_ = false;
        throw;
    }
}

} // namespace tw
