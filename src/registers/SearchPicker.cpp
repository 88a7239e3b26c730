/*
 * Base window for the searchable pick lists, in two kinds built by Config. WithHistory offers code
 * or name searches and a history of typed texts. WithChoices adds a search over everything and
 * fills the text box with choices for the chosen mode. load lists everything and prepares the mode
 * box, and search lists the matches through listMatching. A pick, made by activating a row or
 * pressing confirm, goes to pickRow, or to nothingChosen when no row is selected. Database errors
 * are reported, and the window stays open.
 */
#include "registers/SearchPicker.h"

#include "common/Database.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "registers/SearchHistory.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
SearchPicker::Config pickerConfig(const QString& objectName, const QString& caption, const QString& what, QRect place)
{
    SearchPicker::Config c;
    c.objectName = objectName;
    c.caption = caption;
    // The rectangle's x, y, width and height are later passed to placeInTwips. Both failure
    // messages begin with `what`.
    c.place[0] = place.x(), c.place[1] = place.y(), c.place[2] = place.width(), c.place[3] = place.height();
    c.readFailure = what + QStringLiteral("无法读取：");
    c.searchFailure = what + QStringLiteral("无法查询：");
    return c;
}
} // namespace

SearchPicker::Config SearchPicker::Config::withHistory(const QString& objectName, const QString& caption,
                                                       const QString& what, EnterKey enter, QRect place)
{
    Config c = pickerConfig(objectName, caption, what, place);
    c.kind = Kind::WithHistory;
    // Index 0 searches by code and index 1 by name, as currentMatch maps them.
    c.modes = {QStringLiteral("按编号查询"), QStringLiteral("按名称查询")};
    c.modeBoxName = QStringLiteral("Combo1_0");
    c.textBoxName = QStringLiteral("Combo1_1");
    c.gridName = QStringLiteral("MFG");
    c.enter = enter;
    return c;
}

SearchPicker::Config SearchPicker::Config::withChoices(const QString& objectName, const QString& caption,
                                                       const QString& what, QRect place)
{
    Config c = pickerConfig(objectName, caption, what, place);
    c.kind = Kind::WithChoices;
    // Index 0 lists everything, 1 searches by code and 2 by name. Enter only moves focus to the
    // search button.
    c.modes = {QStringLiteral("无条件进行查询"), QStringLiteral("按") + what + QStringLiteral("编号查询"),
               QStringLiteral("按") + what + QStringLiteral("名称查询")};
    c.modeBoxName = QStringLiteral("Combo1");
    c.textBoxName = QStringLiteral("Combo2");
    c.gridName = QStringLiteral("MFG1");
    c.enter = EnterKey::MovesToSearchButton;
    return c;
}

SearchPicker::SearchPicker(Shell& shell, Config config, QWidget* parent)
    : WorkWindow(config.objectName, config.caption, {}, parent), shell_(shell), session_(shell.session()),
      config_(std::move(config))
{
    modeBox_ = make<QComboBox>(config_.modeBoxName);
    textBox_ = make<QComboBox>(config_.textBoxName);
    textBox_->setEditable(true);
    // Typed texts are not added to the list; offerHistory or modeChanged fills it instead.
    textBox_->setInsertPolicy(QComboBox::NoInsert);
    textBox_->setMinimumWidth(140);
    if (config_.enter == EnterKey::Searches)
        modeBox_->installEventFilter(this);
    if (config_.enter != EnterKey::Ignored) {
        textBox_->installEventFilter(this);
        // Key presses in an editable combo box reach its line edit, so both are filtered.
        textBox_->lineEdit()->installEventFilter(this);
    }
    grid_ = make<FlexGrid>(config_.gridName);
    grid_->setSortingEnabledByHeader(false);
    growWith(grid_);
    connect(grid_, &FlexGrid::rowActivated, this, [this] { pickChosen(); });
    if (config_.kind == Kind::WithChoices)
        connect(modeBox_, &QComboBox::currentIndexChanged, this, [this] { modeChanged(); });
    placeInTwips(config_.place[0], config_.place[1], config_.place[2], config_.place[3]);
}

void SearchPicker::wireCommands(QPushButton* searchButton, QPushButton* confirmButton, QPushButton* exitButton)
{
    searchButton_ = searchButton;
    if (config_.enter == EnterKey::MovesToSearchButton)
        searchButton->setAutoDefault(true); // a second Enter presses it
    connect(searchButton, &QPushButton::clicked, this, [this] { search(); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { pickChosen(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWindow(); });
}

void SearchPicker::layOutBesideList(QWidget* caption, std::initializer_list<QPushButton*> buttons)
{
    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(caption);
    searchLine->addWidget(modeBox_);
    searchLine->addWidget(textBox_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchLine);
    layout->addLayout(besideButtonColumn(grid_, buttons));
}

void SearchPicker::sortByCaptionWhileNoneChosen(int column)
{
    // Sorting happens only while no row is selected, so a row the user has chosen is not moved.
    if (grid_->selectedRow() < 0)
        grid_->sortRows(column, SortMode::GenericAscending);
}

bool SearchPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == modeBox_ || watched == textBox_ || watched == textBox_->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (config_.enter == EnterKey::Searches)
                search();
            else if (searchButton_)
                searchButton_->setFocus(Qt::TabFocusReason);
            // Enter is consumed in every case, even when no search button has been wired.
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

void SearchPicker::load()
{
    try {
        listAll();
    } catch (const DbError& e) {
        // A failed listing is reported, but the mode and text boxes are still prepared.
        report(config_.readFailure, e);
    }
    if (config_.kind == Kind::WithHistory) {
        modeBox_->clear();
        modeBox_->addItems(config_.modes);
        modeBox_->setCurrentIndex(0);
        offerHistory();
        return;
    }
    // Blocking the mode box's signals stops setCurrentIndex from calling modeChanged, which runs
    // once explicitly below. The modes are added only on the first load.
    const QSignalBlocker quiet(modeBox_);
    if (modeBox_->count() == 0)
        modeBox_->addItems(config_.modes);
    modeBox_->setCurrentIndex(0);
    modeChanged();
}

MaterialMatch SearchPicker::currentMatch() const
{
    const int mode = modeBox_->currentIndex();
    if (config_.kind == Kind::WithHistory)
        return mode == 1 ? MaterialMatch::NameBegins : MaterialMatch::CodeBegins;
    return mode == 1 ? MaterialMatch::CodeBegins : (mode == 2 ? MaterialMatch::NameBegins : MaterialMatch::All);
}

void SearchPicker::search()
{
    const bool withHistory = config_.kind == Kind::WithHistory;
    // A picker with history searches for leading blanks too.
    const QString typed = withHistory ? textBox_->currentText() : textBox_->currentText().trimmed();
    try {
        listMatching(currentMatch(), typed);
    } catch (const DbError& e) {
        // The search ends with an empty list and the window stays usable.
        grid_->clearRows();
        report(config_.searchFailure, e);
    }
    if (!withHistory)
        return;
    if (SearchHistory* h = history())
        h->push(typed);
    offerHistory();
    textBox_->setFocus();
}

void SearchPicker::offerHistory()
{
    textBox_->clear();
    if (SearchHistory* h = history())
        textBox_->addItems(h->offered());
    // The box then shows no preselected entry and no text.
    textBox_->setCurrentIndex(-1);
    textBox_->setEditText(QString());
}

void SearchPicker::modeChanged()
{
    textBox_->clear();
    textBox_->setEditText(QString());
    const MaterialMatch match = currentMatch();
    if (match == MaterialMatch::All) {
        // Searching everything needs no text, so the box stays empty and disabled.
        textBox_->setEnabled(false);
        return;
    }
    textBox_->setEnabled(true);
    try {
        // When reading the choices fails, the box keeps what was added, and the mode stays usable.
        textBox_->addItems(choicesFor(match));
    } catch (const DbError& e) {
        report(config_.readFailure, e);
    }
    textBox_->setCurrentIndex(-1);
    textBox_->setEditText(QString());
    textBox_->setFocus();
}

void SearchPicker::pickChosen()
{
    const int row = grid_->selectedRow();
    if (row < 0) {
        nothingChosen();
        return;
    }
    pickRow(row);
}

} // namespace morvane
