#include "platform/DeferredComboBox.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace morvane;

namespace {

const QStringList kNumbers{QStringLiteral("2026-11-30 - 1001"), QStringLiteral("2026-12-01 - 1002"),
                           QStringLiteral("2026-12-14 - 1003"), QStringLiteral("RK-9")};

QStringList items(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// An editable box as the voucher windows make it, over a source that counts its reads.
struct CountedBox {
    explicit CountedBox(bool editable = true, QStringList entries = kNumbers)
    {
        box.setEditable(editable);
        box.setInsertPolicy(QComboBox::NoInsert);
        box.setSource([this, entries] {
            ++reads;
            return entries;
        });
    }
    DeferredComboBox box;
    int reads = 0;
};

void commitText(QWidget* to, const QString& text)
{
    QInputMethodEvent ime;
    ime.setCommitString(text);
    QApplication::sendEvent(to, &ime);
}

// Completion follows the line only while it has the focus, as the user's line has.
void focus(QComboBox* box)
{
    box->show();
    QApplication::setActiveWindow(box);
    box->setFocus();
}

void wheelDown(QWidget* to)
{
    const QPointF at(5, 5);
    QWheelEvent wheel(at, to->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(to, &wheel);
}

} // namespace

// Whatever first needs the entries reads them, once; before that nothing is read, however the
// box is shown or its text set.
TEST(DeferredComboBoxTest, ReadsOnceAtTheFirstNeedAndNotBefore)
{
    const std::pair<const char*, std::function<void(DeferredComboBox&)>> needs[] = {
        {"the list opens", [](DeferredComboBox& b) { b.showPopup(); }},
        {"a key typed into the box", [](DeferredComboBox& b) { QTest::keyClick(&b, Qt::Key_2); }},
        {"a key typed into its line", [](DeferredComboBox& b) { QTest::keyClick(b.lineEdit(), Qt::Key_2); }},
        {"the line's text cut with a key", [](DeferredComboBox& b) { QTest::keyClick(b.lineEdit(), Qt::Key_Backspace); }},
        {"the arrow key walks the list", [](DeferredComboBox& b) { QTest::keyClick(&b, Qt::Key_Down); }},
        {"Chinese from the input method", [](DeferredComboBox& b) { commitText(b.lineEdit(), QStringLiteral("东")); }},
        {"the wheel turns over it", [](DeferredComboBox& b) { wheelDown(&b); }},
        {"code asks", [](DeferredComboBox& b) { b.ensureLoaded(); }},
    };
    for (const auto& [what, need] : needs) {
        SCOPED_TRACE(what);
        CountedBox c;
        c.box.show();
        c.box.setEditText(QStringLiteral("2026-12-14 - 1004"));
        QTest::keyClick(&c.box, Qt::Key_Tab); // moving on reads nothing
        QTest::keyClick(c.box.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(c.reads, 0);
        EXPECT_EQ(c.box.count(), 0);
        EXPECT_FALSE(c.box.isLoaded());

        need(c.box);
        c.box.hidePopup();
        EXPECT_EQ(c.reads, 1);
        EXPECT_TRUE(c.box.isLoaded());
        EXPECT_EQ(items(c.box), kNumbers);
        c.box.showPopup();
        c.box.hidePopup();
        c.box.ensureLoaded();
        QTest::keyClick(c.box.lineEdit(), Qt::Key_5);
        EXPECT_EQ(c.reads, 1);
    }

    // A box that cannot be typed into reads at a key or a turn of the wheel too.
    for (const bool wheel : {false, true}) {
        CountedBox c(false);
        if (wheel)
            wheelDown(&c.box);
        else
            QTest::keyClick(&c.box, Qt::Key_Down);
        EXPECT_EQ(c.reads, 1);
        EXPECT_EQ(c.box.count(), kNumbers.size());
    }
}

// The reading never changes what the line holds, where its cursor stands or what is selected,
// and tells nothing: the window sees no change of text or entry.
TEST(DeferredComboBoxTest, ReadingKeepsTheLineAsTheWindowLeftIt)
{
    CountedBox c;
    c.box.setEditText(QStringLiteral("2026-12-14 - 1004"));
    c.box.lineEdit()->setCursorPosition(7);
    QSignalSpy text(&c.box, &QComboBox::editTextChanged);
    QSignalSpy current(&c.box, &QComboBox::currentTextChanged);
    QSignalSpy index(&c.box, &QComboBox::currentIndexChanged);
    c.box.ensureLoaded();
    EXPECT_EQ(c.box.count(), kNumbers.size());
    EXPECT_EQ(c.box.currentText(), QStringLiteral("2026-12-14 - 1004"));
    EXPECT_EQ(c.box.lineEdit()->cursorPosition(), 7);
    EXPECT_EQ(c.box.currentIndex(), -1);
    EXPECT_EQ(text.count() + current.count() + index.count(), 0);

    // A selection made backwards stays so, the cursor at its start; an empty line stays empty.
    CountedBox selected;
    selected.box.setEditText(QStringLiteral("RK-0007"));
    selected.box.lineEdit()->setSelection(5, -3);
    selected.box.ensureLoaded();
    EXPECT_EQ(selected.box.lineEdit()->selectedText(), QStringLiteral("-00"));
    EXPECT_EQ(selected.box.lineEdit()->cursorPosition(), 2);
    CountedBox empty;
    empty.box.ensureLoaded();
    EXPECT_EQ(empty.box.currentText(), QString());
    EXPECT_EQ(empty.box.count(), kNumbers.size());
}

// After a save the window gives the source again: the list is stale, read at the next need,
// and the number the window proposes stays in the line.
TEST(DeferredComboBoxTest, SourceGivenAgainMarksTheListStale)
{
    CountedBox c;
    c.box.ensureLoaded();
    ASSERT_EQ(c.reads, 1);
    c.box.setEditText(QStringLiteral("2026-12-14 - 1005"));

    int reads = 0;
    const QStringList grown = kNumbers + QStringList{QStringLiteral("2026-12-14 - 1004")};
    c.box.setSource([&] {
        ++reads;
        return grown;
    });
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(c.box.count(), 0);
    EXPECT_FALSE(c.box.isLoaded());
    EXPECT_EQ(c.box.currentText(), QStringLiteral("2026-12-14 - 1005"));
    c.box.showPopup();
    c.box.hidePopup();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(c.reads, 1); // the old source is not read again
    EXPECT_EQ(items(c.box), grown);
    EXPECT_EQ(c.box.currentText(), QStringLiteral("2026-12-14 - 1005"));
}

// Typing the start of a listed number completes it as a box filled at once does, whether the
// keys reach the box or its line.
TEST(DeferredComboBoxTest, TypingCompletesFromTheListAsAFilledBoxDoes)
{
    const std::pair<const char*, QString> typed[] = {
        {"a listed start", QStringLiteral("2026-12-1")}, {"another case", QStringLiteral("rk")},
        {"no listed start", QStringLiteral("2027")}};
    for (const auto& [what, text] : typed) {
        for (const bool intoLine : {false, true}) {
            SCOPED_TRACE(std::string(what) + (intoLine ? ", into the line" : ", into the box"));
            QComboBox filled;
            filled.setEditable(true);
            filled.setInsertPolicy(QComboBox::NoInsert);
            filled.addItems(kNumbers);
            filled.setEditText(QString());
            CountedBox c;
            focus(&filled);
            ASSERT_TRUE(filled.hasFocus());
            QTest::keyClicks(intoLine ? static_cast<QWidget*>(filled.lineEdit()) : &filled, text);
            // Read before the focus moves on: leaving the line settles its text on an entry.
            const QString completed = filled.currentText(), selected = filled.lineEdit()->selectedText();
            focus(&c.box);
            ASSERT_TRUE(c.box.hasFocus());
            QTest::keyClicks(intoLine ? static_cast<QWidget*>(c.box.lineEdit()) : &c.box, text);
            EXPECT_EQ(c.reads, 1);
            EXPECT_EQ(c.box.currentText(), completed);
            EXPECT_EQ(c.box.lineEdit()->selectedText(), selected);
        }
    }
    // What the filled box does, written out: the listed number completes, the part the user
    // did not type selected for the next key to replace.
    CountedBox c;
    focus(&c.box);
    QTest::keyClicks(&c.box, QStringLiteral("2026-12-1"));
    EXPECT_EQ(c.box.currentText(), QStringLiteral("2026-12-14 - 1003"));
    EXPECT_EQ(c.box.lineEdit()->selectedText(), QStringLiteral("4 - 1003"));
}

// A read that fails leaves the box empty and is not tried again until a source is given;
// a newer source given while one reads wins.
TEST(DeferredComboBoxTest, AFailedReadLeavesTheBoxEmptyOnce)
{
    DeferredComboBox box;
    box.setEditable(true);
    int failures = 0;
    box.setSource([&] {
        ++failures; // the window tells the user here
        return QStringList();
    });
    box.setEditText(QStringLiteral("RK-1"));
    box.showPopup();
    box.hidePopup();
    QTest::keyClick(&box, Qt::Key_2);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), QStringLiteral("RK-12"));

    box.setSource([&] {
        box.setSource([] { return QStringList{QStringLiteral("newer")}; });
        return QStringList{QStringLiteral("older")};
    });
    box.ensureLoaded();
    EXPECT_EQ(box.count(), 0);
    EXPECT_FALSE(box.isLoaded());
    box.ensureLoaded();
    EXPECT_EQ(items(box), QStringList{QStringLiteral("newer")});
}

// Entries that carry a value (a supplier's name, its code) keep it; boxes fed by one read
// share it.
TEST(DeferredComboBoxTest, EntriesKeepTheirValuesAndOneReadFeedsSeveralBoxes)
{
    int reads = 0;
    const auto lists = sharedRead<std::pair<QStringList, QStringList>>([&] {
        ++reads;
        return std::pair{QStringList{QStringLiteral("东方建材"), QStringLiteral("西山钢铁")}, QStringList{QStringLiteral("FP-1")}};
    });
    DeferredComboBox names, invoices;
    names.setEditable(true);
    names.setItemSource([lists] {
        std::vector<DeferredComboBox::Item> out;
        int code = 1;
        for (const QString& name : lists().first)
            out.push_back({name, QStringLiteral("G%1").arg(code++)});
        return out;
    });
    invoices.setSource([lists] { return lists().second; });
    EXPECT_EQ(reads, 0);
    names.ensureLoaded();
    invoices.ensureLoaded();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(names.itemData(names.findText(QStringLiteral("西山钢铁"))).toString(), QStringLiteral("G2"));
    EXPECT_EQ(items(invoices), QStringList{QStringLiteral("FP-1")});
    EXPECT_EQ(invoices.currentIndex(), -1);
}

// Once read, the box answers every use the windows make of a list as a box filled item by item
// does: walking it with the keys, finding an entry and its value, and entries added, changed or
// removed by code afterwards.
TEST(DeferredComboBoxTest, ALoadedListActsAsAFilledBox)
{
    using Use = std::function<void(QComboBox&)>;
    const std::pair<const char*, Use> uses[] = {
        {"nothing", [](QComboBox&) {}},
        {"down twice and up", [](QComboBox& b) {
             QTest::keyClick(&b, Qt::Key_Down);
             QTest::keyClick(&b, Qt::Key_Down);
             QTest::keyClick(&b, Qt::Key_Up);
         }},
        {"down past the end", [](QComboBox& b) {
             for (int i = 0; i < 6; ++i)
                 QTest::keyClick(&b, Qt::Key_Down);
         }},
        {"an entry chosen by code", [](QComboBox& b) { b.setCurrentIndex(2); }},
        {"an entry with a value added", [](QComboBox& b) { b.addItem(QStringLiteral("西山钢铁"), QStringLiteral("G2")); }},
        {"entries put in front", [](QComboBox& b) {
             b.insertItems(0, {QStringLiteral("A-1"), QStringLiteral("A-2")});
             b.setCurrentIndex(1);
         }},
        {"an entry renamed, given a value and taken away", [](QComboBox& b) {
             b.setCurrentIndex(3);
             b.setItemText(1, QStringLiteral("改-1"));
             b.setItemData(2, 7);
             b.setItemData(0, 8, Qt::ToolTipRole);
             b.removeItem(1);
         }},
        {"emptied and filled again", [](QComboBox& b) {
             b.clear();
             b.addItems({QStringLiteral("B-1"), QStringLiteral("b-1")});
         }},
    };
    const auto state = [](const QComboBox& b, const QSignalSpy& indexes) {
        QStringList out{QString::number(b.currentIndex()), b.currentText(), QString::number(indexes.count())};
        for (int i = 0; i < b.count(); ++i)
            out << b.itemText(i) << b.itemData(i).toString() << b.itemData(i, Qt::ToolTipRole).toString();
        for (const QString& wanted : {QStringLiteral("rk-9"), QStringLiteral("西山钢铁"), QStringLiteral("b-1")})
            out << QString::number(b.findText(wanted)) << QString::number(b.findText(wanted, Qt::MatchFixedString));
        out << QString::number(b.findData(QStringLiteral("G2"))) << QString::number(b.findData(QStringLiteral("G0")));
        return out.join(QStringLiteral(" | ")).toStdString();
    };
    // Entries read with values (every other one carries a code) and entries read as texts.
    std::vector<DeferredComboBox::Item> valued;
    for (int i = 0; i < kNumbers.size(); ++i)
        valued.push_back({kNumbers[i], i % 2 ? QVariant() : QVariant(QStringLiteral("G%1").arg(i))});
    for (const bool withValues : {false, true}) {
        for (const auto& [what, use] : uses) {
            SCOPED_TRACE(std::string(what) + (withValues ? ", entries with values" : ", texts"));
            QComboBox filled;
            filled.setEditable(true);
            filled.setInsertPolicy(QComboBox::NoInsert);
            for (const DeferredComboBox::Item& item : valued)
                filled.addItem(item.text, withValues ? item.data : QVariant());
            filled.setCurrentIndex(-1);
            CountedBox c;
            if (withValues)
                c.box.setItemSource([&] { return valued; });
            c.box.ensureLoaded();
            QSignalSpy filledIndexes(&filled, &QComboBox::currentIndexChanged);
            QSignalSpy loadedIndexes(&c.box, &QComboBox::currentIndexChanged);
            use(filled);
            use(c.box);
            EXPECT_EQ(state(c.box, loadedIndexes), state(filled, filledIndexes));
        }
    }
}
