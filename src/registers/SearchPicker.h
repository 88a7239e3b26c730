#pragma once
#include "platform/WorkWindow.h"
#include "registers/PickListBook.h"

#include <QRect>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace morvane {

class FlexGrid;
class SearchHistory;
class Session;
class Shell;

// What the pick lists share: a search-mode box and a search-text box over a list grid, a
// search that lists what the book finds, and a pick that hands the chosen row to the caller.
// Each picker supplies its columns, its book's query, its layout and its hand-over.
class SearchPicker : public WorkWindow {
    Q_OBJECT
public:
    enum class Kind {
        // Modes "by code" and "by name"; the text box offers the recent searches and the
        // text is searched for exactly as typed.
        WithHistory,
        // Modes "everything", "by code" and "by name"; the text box offers the codes or names
        // of its mode and the text is searched for without blanks around it.
        WithChoices,
    };
    enum class EnterKey { Searches, MovesToSearchButton, Ignored };

    struct Config {
        QString objectName;
        QString caption;
        Kind kind = Kind::WithHistory;
        QStringList modes;
        QString modeBoxName;
        QString textBoxName;
        QString gridName;
        EnterKey enter = EnterKey::Ignored;
        int place[4] = {0, 0, 0, 0}; // left, top, width, height in twips
        QString readFailure;         // prefix of the message when the list cannot be read
        QString searchFailure;       // prefix of the message when a search fails

        // A picker of the recent searches: modes by code and by name in Combo1_0, the text in
        // Combo1_1, the list MFG. what names the listed in the failures ("材料").
        static Config withHistory(const QString& objectName, const QString& caption, const QString& what,
                                  EnterKey enter, QRect place);
        // A picker that offers codes or names: modes 无条件进行查询 and by the code or name of
        // what ("按材料编号查询") in Combo1, the text in Combo2, the list MFG1.
        static Config withChoices(const QString& objectName, const QString& caption, const QString& what, QRect place);
    };

protected:
    SearchPicker(Shell& shell, Config config, QWidget* parent);

    // The whole list when the window loads, and the rows a search finds; both throw DbError.
    virtual void listAll() = 0;
    virtual void listMatching(MaterialMatch match, const QString& text) = 0;
    // The offers of the text box in a mode of a WithChoices picker; throws DbError.
    virtual QStringList choicesFor(MaterialMatch match) { return {}; }
    // The recent searches of a WithHistory picker.
    virtual SearchHistory* history() { return nullptr; }
    // Hands the chosen row to the caller.
    virtual void pickRow(int row) = 0;
    // A confirmation with no row chosen.
    virtual void nothingChosen() {}

    // The buttons the picker made, wired to the shared commands.
    void wireCommands(QPushButton* searchButton, QPushButton* confirmButton, QPushButton* exitButton);
    // The usual layout: the caption and the two boxes above the list, the buttons down its right.
    void layOutBesideList(QWidget* caption, std::initializer_list<QPushButton*> buttons);
    // A click on the caption row sorts the list by that column while no listed row is chosen.
    void sortByCaptionWhileNoneChosen(int column);

    void load();        // the list and an empty search box, as the window opens
    void search();
    void modeChanged(); // a WithChoices picker offers the codes or names of the new mode
    void pickChosen();

    MaterialMatch currentMatch() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    Shell& shell_;
    Session& session_;
    QComboBox* modeBox_;
    QComboBox* textBox_;
    FlexGrid* grid_;

private:
    void offerHistory();

    Config config_;
    QPushButton* searchButton_ = nullptr;
};

} // namespace morvane
