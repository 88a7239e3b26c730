#include "app/ClosedMonthWindowsTest.h"
#include "app/Subsystems.h"
#include "catalogue/CatalogueGrid.h"
#include "common/ReportRequest.h"
#include "platform/ColumnFit.h"
#include "platform/WorkWindow.h"
#include "results/ResultGrid.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTableWidget>
#include <QTextDocument>

namespace morvane::test {
namespace {

// The long figures a grid is filled with: an amount, a quantity, an 18-character voucher number.
const QString kFigures[] = {QStringLiteral("123456700.00"), QStringLiteral("1234567.125"), QStringLiteral("RK-2026-11-0012345")};

// The text a label shows, without its mnemonic marks, line by line.
QStringList shownLines(const QLabel* label)
{
    QString text = label->text();
    if (Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    text.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    return text.split(u'\n');
}

bool shown(const QWidget* control, const QWidget* window)
{
    return control->isVisibleTo(window) && control->width() > 0 && control->height() > 0;
}

// Every text in the window that is wider than the place it is drawn in, measured with the font
// the control draws it with: figures in grid cells, grid captions, labels, and figures in boxes.
QStringList cutTexts(QWidget* window)
{
    QStringList cut;
    const auto name = [](const QWidget* w) { return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(); };
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (!shown(grid, window) || grid->objectName().endsWith(QLatin1String("_fixed")))
            continue;
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        QHeaderView* header = grid->horizontalHeader();
        const QAbstractItemModel* model = grid->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
                continue;
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            if (!header->isHidden() && header->sectionSizeHint(c) > header->sectionSize(c))
                cut << QStringLiteral("%1 caption '%2' (%3 > %4)").arg(name(grid), caption).arg(header->sectionSizeHint(c)).arg(header->sectionSize(c));
            for (int r = 0; r < std::min(model->rowCount(), 40); ++r) {
                const QString text = model->index(r, c).data().toString();
                if (!isFigureText(text.trimmed()))
                    continue;
                const int room = grid->visualRect(model->index(r, c)).width() - 2 * margin - (grid->showGrid() ? 1 : 0);
                const int width = grid->fontMetrics().horizontalAdvance(text);
                if (width > room)
                    cut << QStringLiteral("%1 [%2,%3] '%4' (%5 > %6)").arg(name(grid)).arg(r).arg(c).arg(text).arg(width).arg(room);
            }
        }
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!shown(label, window) || !label->pixmap().isNull())
            continue;
        const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                cut << QStringLiteral("%1 '%2' wraps taller than %3").arg(name(label), label->text()).arg(label->height());
            continue;
        }
        const QStringList lines = shownLines(label);
        for (const QString& line : lines)
            if (label->fontMetrics().horizontalAdvance(line) > room.width())
                cut << QStringLiteral("%1 '%2' (%3 > %4)").arg(name(label), line).arg(label->fontMetrics().horizontalAdvance(line)).arg(room.width());
        if (label->fontMetrics().height() * lines.size() > room.height() + 2)
            cut << QStringLiteral("%1 '%2' lower than its text (%3)").arg(name(label), label->text()).arg(room.height());
    }
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!shown(box, window) || !isFigureText(box->text().trimmed()))
            continue;
        // A box keeps its frame and two pixels either side of the text.
        const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
        const QMargins text = box->textMargins();
        const int room = box->width() - 2 * frame - 4 - text.left() - text.right();
        const int width = box->fontMetrics().horizontalAdvance(box->text());
        if (width > room)
            cut << QStringLiteral("%1 '%2' (%3 > %4)").arg(name(box), box->text()).arg(width).arg(room);
    }
    return cut;
}

// Controls that show something of their own: texts, boxes, buttons, grids.
bool leaf(const QWidget* w)
{
    if (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<const QComboBox*>(w->parentWidget()))
        return false;
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().trimmed().isEmpty() && label->pixmap().isNull();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QTableView*>(w);
}

// Every two controls of one form that lie over each other.
QStringList overlaps(QWidget* window)
{
    QStringList found;
    QList<QWidget*> forms{window};
    forms += window->findChildren<QWidget*>();
    for (QWidget* form : forms) {
        QList<QWidget*> controls;
        for (QObject* o : form->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && shown(w, window) && leaf(w))
                controls << w;
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j)
                if (controls[i]->geometry().intersects(controls[j]->geometry()))
                    found << controls[i]->objectName() + QStringLiteral(" over ") + controls[j]->objectName();
    }
    return found;
}

// Puts long figures in every grid the window shows, one row of them, as a fill would.
void fillGrids(QWidget* window)
{
    for (QTableWidget* grid : window->findChildren<QTableWidget*>()) {
        if (!shown(grid, window))
            continue;
        if (grid->rowCount() == 0)
            grid->setRowCount(1);
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            QTableWidgetItem* item = grid->item(0, c);
            if (!item)
                grid->setItem(0, c, item = new QTableWidgetItem);
            item->setText(kFigures[c % 3]);
        }
    }
}

// The captions of boxes that hold a voucher number, typed or proposed.
bool numberCaption(const QString& caption)
{
    QString c = caption;
    c.remove(u' ');
    return c == QLatin1String("单据编号") || c == QLatin1String("原始单据号") || c == QLatin1String("入库编号")
           || c == QLatin1String("出库编号") || c == QLatin1String("单据号");
}

// Puts an 18-character voucher number into every box captioned as one: the box right of the
// caption on its row, in the caption's own form.
void fillNumberBoxes(QWidget* window)
{
    for (QLabel* caption : window->findChildren<QLabel*>()) {
        if (!shown(caption, window) || !numberCaption(caption->text()))
            continue;
        QWidget* box = nullptr;
        const QRect at = caption->geometry();
        for (QObject* o : caption->parentWidget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || !shown(w, window) || w->geometry().left() < at.right() || w->geometry().top() > at.bottom()
                || w->geometry().bottom() < at.top())
                continue;
            auto* combo = qobject_cast<QComboBox*>(w);
            if (!qobject_cast<QLineEdit*>(w) && !(combo && combo->isEditable()))
                continue;
            if (!box || w->geometry().left() < box->geometry().left())
                box = w;
        }
        if (auto* combo = qobject_cast<QComboBox*>(box))
            combo->setEditText(kFigures[2]);
        else if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->setText(kFigures[2]);
    }
}

// What a list column tells a row by: a voucher number or code, a name (of a material, a supplier,
// a consuming unit), a specification, a unit of account; None for the other columns.
enum class Key { None, Number, Name, Specification, Unit };

Key keyOf(const QString& caption)
{
    QString c = caption;
    c.remove(u' ');
    for (const char* figure : {"金额", "单价", "数量", "日期", "价"})
        if (c.contains(QString::fromUtf8(figure)))
            return Key::None;
    if (c.contains(QStringLiteral("规格")) || c.contains(QStringLiteral("型号")))
        return Key::Specification;
    if (c == QLatin1String("单位") || c == QLatin1String("计量单位") || c == QLatin1String("记账单位")
        || c == QLatin1String("换算单位"))
        return Key::Unit;
    if (c.contains(QStringLiteral("名称")) || c.endsWith(QStringLiteral("单位")) || c.contains(QStringLiteral("供应商")))
        return Key::Name;
    if (c.contains(QStringLiteral("编号")) || c.contains(QStringLiteral("单据号")) || c.contains(QStringLiteral("单号"))
        || c.contains(QStringLiteral("凭证号")) || c == QLatin1String("对应单据"))
        return Key::Number;
    return Key::None;
}

// The long texts a user's books hold in the key columns.
QString keyText(Key key)
{
    switch (key) {
    case Key::Number: return QStringLiteral("2026-11-05 - 12345");
    case Key::Name: return QStringLiteral("第一项目部钢筋班组");
    case Key::Specification: return QStringLiteral("HRB400E Φ12×9000");
    case Key::Unit: return QStringLiteral("立方米(松方)");
    case Key::None: break;
    }
    return {};
}

// What a column that is no key holds in an ordinary row: a date or a modest figure.
QString plainFigure(const QString& caption)
{
    return caption.contains(QStringLiteral("日期")) ? QStringLiteral("2026-11-05") : QStringLiteral("12.50");
}

// The list grids a window shows: not the grids inside another (a combo box's list, a grid's fixed
// columns, which mirror the grid's own).
QList<QTableView*> listsShown(QWidget* window)
{
    QList<QTableView*> lists;
    for (QTableView* view : window->findChildren<QTableView*>()) {
        bool nested = false;
        for (QWidget* up = view->parentWidget(); up && up != window; up = up->parentWidget())
            nested = nested || qobject_cast<QTableView*>(up) || qobject_cast<QComboBox*>(up);
        if (!nested && shown(view, window))
            lists << view;
    }
    return lists;
}

// Fills one row of every list the window shows: long numbers, names, specifications and units
// in the key columns, ordinary dates and figures in the others. Answers whether there was a list to fill.
bool fillLists(QWidget* window)
{
    const QList<QTableView*> lists = listsShown(window);
    for (QTableView* view : lists) {
        if (auto* result = qobject_cast<ResultGrid*>(view)) {
            ResultRow row;
            row.posted = QStringLiteral("已记帐");
            row.materialName = keyText(Key::Name);
            row.specification = keyText(Key::Specification);
            row.unit = keyText(Key::Unit);
            row.voucherNumber = keyText(Key::Number);
            row.kindText = QStringLiteral("采购入库");
            row.actualPrice = row.plannedPrice = 12.5;
            row.quantity = 2;
            row.actualAmount = row.plannedAmount = row.paidAmount = 25;
            row.party = keyText(Key::Name);
            row.date = QStringLiteral("2026-11-05");
            ResultBlock block;
            block.rows.push_back(row);
            block.closing.materialName = QStringLiteral("合计：");
            result->rows()->appendBlock(block);
        } else if (auto* catalogue = qobject_cast<CatalogueGrid*>(view)) {
            CatalogueRow row;
            row.CLBH = QStringLiteral("0101001001");
            row.CLMC = keyText(Key::Name);
            row.CLGG = keyText(Key::Specification);
            row.JZDW = keyText(Key::Unit);
            row.SFMJ = true;
            catalogue->setRows({row}, QStringLiteral("0.00"));
        } else if (auto* grid = qobject_cast<QTableWidget*>(view)) {
            if (grid->rowCount() == 0)
                grid->setRowCount(1);
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                const QTableWidgetItem* header = grid->horizontalHeaderItem(c);
                const Key key = header ? keyOf(header->text()) : Key::None;
                QTableWidgetItem* item = grid->item(0, c);
                if (!item)
                    grid->setItem(0, c, item = new QTableWidgetItem);
                item->setText(key != Key::None ? keyText(key) : plainFigure(header ? header->text() : QString()));
            }
        }
    }
    QCoreApplication::processEvents();
    return !lists.isEmpty();
}

// The key columns cut short in a list that leaves width free beside its columns.
QStringList keyColumnsCutBesideRoom(QWidget* window)
{
    QStringList cut;
    for (QTableView* view : listsShown(window)) {
        const int free = view->viewport()->width() - view->horizontalHeader()->length();
        if (free <= 0 || view->model()->rowCount() == 0)
            continue;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            if (view->isColumnHidden(c) || view->columnWidth(c) <= 0)
                continue;
            const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
            if (keyOf(caption) == Key::None)
                continue;
            const QString text = view->model()->index(0, c).data().toString();
            const int needs = cellTextWidth(view, view->fontMetrics(), text);
            if (needs > view->columnWidth(c))
                cut << QStringLiteral("%1 '%2' shows %3 of %4 with %5 free")
                           .arg(view->objectName(), caption.trimmed())
                           .arg(view->columnWidth(c))
                           .arg(needs)
                           .arg(free);
        }
    }
    return cut;
}

class ScreenFitTest : public ClosedMonthWindowsTest {
protected:
    static bool grows(QWidget* window)
    {
        auto* work = qobject_cast<WorkWindow*>(window);
        return work && !work->growingControls().isEmpty();
    }
};

// Every registered window, at its opening size and maximized, filled with long figures, shows
// every figure, caption and label whole.
TEST_F(ScreenFitTest, EveryWindowShowsItsFiguresAndLabelsWhole)
{
    QStringList names = shell->windowNames();
    names.sort();
    for (const QString& name : names) {
        QWidget* window = open(name);
        if (!window)
            continue;
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(cutTexts(window), QStringList()) << "at opening";
        fillGrids(window);
        fillNumberBoxes(window);
        QCoreApplication::processEvents();
        EXPECT_EQ(cutTexts(window), QStringList()) << "filled";
        EXPECT_EQ(overlaps(window), QStringList());
        if (grows(window)) {
            workFrame(window)->showMaximized();
            QCoreApplication::processEvents();
            EXPECT_EQ(cutTexts(window), QStringList()) << "maximized";
        }
        closeAll();
    }
}

// Every window that holds a list or a picker, under either costing method, filled with long
// numbers, names, specifications and units: a key column is never cut while its list leaves
// width free beside it, at the window's own size or maximized.
TEST_F(ScreenFitTest, EveryListShowsItsKeyColumnsWholeWhileItHasRoomToSpare)
{
    for (const CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        SCOPED_TRACE(method == CostingFifo ? "first-in first-out" : "moving average");
        const QStringList names = useClosedSet(method);
        main->resize(1600, 1000);
        QCoreApplication::processEvents();
        int lists = 0;
        for (const QString& name : names) {
            QWidget* window = open(name);
            if (!window)
                continue;
            SCOPED_TRACE(name.toStdString());
            if (fillLists(window)) {
                ++lists;
                EXPECT_EQ(keyColumnsCutBesideRoom(window), QStringList()) << "at its own size";
                if (grows(window)) {
                    workFrame(window)->showMaximized();
                    QCoreApplication::processEvents();
                    EXPECT_EQ(keyColumnsCutBesideRoom(window), QStringList()) << "maximized";
                }
            }
            closeAll();
        }
        EXPECT_GT(lists, 40);
    }
}

// A posted provisional voucher shows 追加 at the head of the button column, clear of the mode
// caption and the system number.
TEST_F(ScreenFitTest, TheSettleButtonStandsClearOfTheModeCaption)
{
    Database& db = session->DbConnection;
    db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
    db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                           "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 0)"));
    LedgerRows(db).receipt({.material = QStringLiteral("M1"), .qty = 10, .amount = 50, .date = "2026-12-05",
                              .systemNumber = 5, .kind = "暂估入库", .supplier = "G01", .voucherNumber = "V5",
                              .posted = true});
    ASSERT_TRUE(shell->openVoucherForBrowse(ledger::Kind::ProvisionalReceipt, 5, true));
    QCoreApplication::processEvents();
    QWidget* window = main->windows().find(QStringLiteral("FrmZgrkd"));
    ASSERT_NE(window, nullptr);
    auto* settle = window->findChild<QAbstractButton*>(QStringLiteral("Command1_8"));
    ASSERT_NE(settle, nullptr);
    ASSERT_TRUE(settle->isVisibleTo(window));
    auto* state = window->findChild<QWidget*>(QStringLiteral("Frame4")); // "状态", the mode caption's frame
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(settle->geometry().intersects(state->geometry()));
    EXPECT_EQ(overlaps(window), QStringList());
    EXPECT_EQ(cutTexts(window), QStringList());
}

// The pickers and the posting lists show the keys a row is read by whole, however long: a
// material's name and specification, a party's code and name, a voucher's number and supplier.
TEST_F(ScreenFitTest, PickersAndPostingListsShowTheirKeyColumnsWhole)
{
    const QString longName = QStringLiteral("华北钢铁集团建筑材料销售有限公司第三分公司");
    const QString longSpec = QStringLiteral("HRB400E Φ12×9000 抗震螺纹钢");
    const QString number = QStringLiteral("2026-11-05 - 12345");
    struct Keys {
        const char* window;
        const char* grid;
        std::vector<std::pair<const char*, QString>> columns; // caption, text
    };
    const Keys cases[] = {
        {"FrmClcx", "MFG", {{"材 料 名 称", longName}, {"材 料 规 格", longSpec}}},
        {"FormCLXZCT", "MFG1", {{"材料编号", QStringLiteral("0101001001")}, {"材料名称", longName}, {"规格型号", longSpec}}},
        {"FrmGysxz", "MFG", {{"编 号", QStringLiteral("G001-北方")}, {"单位名称", longName}}},
        {"FormLLDWXZCT", "MFG1", {{"单位编号", QStringLiteral("D001-一队")}, {"单位名称", longName}}},
        {"FrmThdz", "MFGT", {{"原始单据号", number}, {"供应商名称", longName}}},
        {"FrmRkdz", "MFGT", {{"原始单据号", number}, {"供应商名称", longName}}},
    };
    for (const Keys& k : cases) {
        SCOPED_TRACE(k.window);
        QWidget* window = open(QString::fromLatin1(k.window));
        ASSERT_NE(window, nullptr);
        auto* grid = window->findChild<QTableWidget*>(QString::fromLatin1(k.grid));
        ASSERT_NE(grid, nullptr);
        grid->setRowCount(std::max(grid->rowCount(), 1));
        std::vector<std::pair<int, QString>> filled;
        for (const auto& [caption, text] : k.columns) {
            int column = -1;
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->horizontalHeaderItem(c) && grid->horizontalHeaderItem(c)->text().trimmed() == QString::fromUtf8(caption))
                    column = c;
            ASSERT_GE(column, 0) << caption;
            grid->setItem(0, column, new QTableWidgetItem(text));
            filled.push_back({column, text});
        }
        QCoreApplication::processEvents();
        for (const auto& [column, text] : filled)
            EXPECT_GE(grid->columnWidth(column), cellTextWidth(grid, grid->fontMetrics(), text)) << text.toStdString();
        closeAll();
    }
}

// Closing a report dialog after its export leaves every other window where it stood and hands
// the front back to the window used before the dialog.
TEST_F(ScreenFitTest, ClosingAReportDialogLeavesTheOtherWindowsAndFrontsTheOneUsedBefore)
{
    QMdiArea* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QStringList names{QStringLiteral("FormPMCXJG"), QStringLiteral("FrmCgrkd"), QStringLiteral("FormLLDTX")};
    for (const QString& name : names)
        ASSERT_NE(open(name), nullptr) << name.toStdString();
    QWidget* before = area->activeSubWindow()->widget();
    ASSERT_EQ(before->objectName(), QStringLiteral("FormLLDTX"));
    QHash<QString, QRect> placed;
    for (QMdiSubWindow* frame : area->subWindowList())
        placed.insert(frame->widget()->objectName(), frame->geometry());

    int exports = 0;
    shell->setReportExport([&](QWidget*, const ReportRequest&) { ++exports; });
    QWidget* dialog = open(QStringLiteral("FrmJxchz"));
    ASSERT_NE(dialog, nullptr);
    auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("Command1_0"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(exports, 1);
    ASSERT_TRUE(main->windows().close(QStringLiteral("FrmJxchz")));
    settle();

    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), before) << area->activeSubWindow()->widget()->objectName().toStdString();
    for (QMdiSubWindow* frame : area->subWindowList()) {
        const QString name = frame->widget()->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(frame->isVisible());
        EXPECT_FALSE(frame->isMinimized());
        EXPECT_FALSE(frame->isMaximized());
        EXPECT_EQ(frame->geometry(), placed.value(name));
    }
    // The window used before the dialog stands in front of the others.
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(stacked.isEmpty());
    EXPECT_EQ(stacked.last()->widget(), before);
}

// A window opened while another is maximized is maximized too when it can grow, and stands
// framed at its own size in front of the maximized one when it cannot.
TEST_F(ScreenFitTest, AWindowOpenedOverAMaximizedOneIsMaximizedOrFramed)
{
    QStringList names = shell->windowNames();
    names.sort();
    QHash<QString, QSize> own;
    for (const QString& name : names) {
        if (QWidget* window = open(name))
            own.insert(name, workFrame(window)->size());
        closeAll();
    }
    QMdiArea* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    for (const QString& name : names) {
        if (!own.contains(name) || name == QLatin1String("FrmCgrkd"))
            continue;
        SCOPED_TRACE(name.toStdString());
        QWidget* below = open(QStringLiteral("FrmCgrkd"));
        ASSERT_NE(below, nullptr);
        workFrame(below)->showMaximized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(workFrame(below)->isMaximized());

        QWidget* window = open(name);
        ASSERT_NE(window, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(workFrame(window));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(area->activeSubWindow(), frame);
        if (grows(window)) {
            EXPECT_TRUE(frame->isMaximized());
            EXPECT_EQ(frame->geometry(), area->viewport()->rect());
        } else {
            EXPECT_FALSE(frame->isMaximized());
            EXPECT_EQ(frame->size(), own.value(name));
        }
        closeAll();
    }
}

} // namespace
} // namespace morvane::test
