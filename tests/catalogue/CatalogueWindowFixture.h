#pragma once
#include "catalogue/CatalogueBook.h"
#include "catalogue/CatalogueGrid.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/FrmCLADD.h"
#include "catalogue/FrmClsz.h"
#include "catalogue/FrmLADD.h"
#include "catalogue/Register.h"
#include "common/Database.h"
#include "platform/WindowRegistry.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace morvane::test {

// The catalogue window's tree, grid and popup entries, found by object name as the other
// controls are.
template <class Root> QAction* entry(Root&& root, const QString& name) { return child<QAction>(root, name); }
template <class Root> QTreeWidget* tree(Root&& root, const QString& name) { return child<QTreeWidget>(root, name); }
template <class Root> CatalogueGrid* catalogueGrid(Root&& root, const QString& name)
{
    return child<CatalogueGrid>(root, name);
}

// A signed-on administrator in front of the main window with the catalogue's windows
// registered, as the program stands after start-up.
class CatalogueWindowTest : public SignedOnMainWindowTest {
protected:
    CatalogueWindowTest() : SignedOnMainWindowTest({registerCatalogue}) {}
    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The main window is the active one, as after a real login: the tree and its popup
        // take the focus from it.
        QApplication::setActiveWindow(main);
    }

    FrmClsz* openCatalogue()
    {
        return openThrough<FrmClsz>(QStringLiteral("CLSZ"), QStringLiteral("FrmClsz"));
    }
    FrmLADD* categoryDialog() { return qobject_cast<FrmLADD*>(main->windows().find(QStringLiteral("FrmLADD"))); }
    FrmCLADD* materialDialog() { return qobject_cast<FrmCLADD*>(main->windows().find(QStringLiteral("FrmCLADD"))); }
    // A double-click on a row of the catalogue grid, which opens its browse dialog.
    void activateRow(FrmClsz* w, const char* code)
    {
        catalogueGrid(w, "DG")->selectKey(QString::fromLatin1(code));
        emit catalogueGrid(w, "DG")->rowActivated(catalogueGrid(w, "DG")->currentRow());
    }

    // Makes the node current as a click does.
    void clickNode(FrmClsz* w, const QString& key)
    {
        QTreeWidgetItem* item = w->node(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        tree(w, "TV")->setCurrentItem(item);
    }
    // Releases the right button over the node (or over nothing), which shows the popup.
    void rightClick(FrmClsz* w, const QString& key)
    {
        QTreeWidget* tv = tree(w, "TV");
        ASSERT_NE(tv, nullptr);
        QPoint at(tv->viewport()->width() - 2, tv->viewport()->height() - 2);
        if (!key.isEmpty()) {
            QTreeWidgetItem* item = w->node(key);
            ASSERT_NE(item, nullptr) << key.toStdString();
            for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
                p->setExpanded(true);
            tv->scrollToItem(item);
            at = tv->visualItemRect(item).center();
        }
        QTest::mouseRelease(tv->viewport(), Qt::RightButton, Qt::NoModifier, at);
        child<QMenu>(w, "POPUP")->hide();
    }
    QString entryState(QAction* a) { return !a->isVisible() ? QStringLiteral("hidden") : a->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"); }
    QStringList gridCodes(FrmClsz* w)
    {
        QStringList out;
        const CatalogueGrid* grid = catalogueGrid(w, "DG");
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            out << grid->text(r, 0);
        return out;
    }
    // The texts under a node, its branch opened first as the user opens it.
    QStringList childTexts(FrmClsz* w, const QString& key)
    {
        QStringList out;
        QTreeWidgetItem* item = w->node(key);
        if (item)
            item->setExpanded(true);
        for (int i = 0; item && i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
    // Types into an enabled field of the window, key by key.
    void type(QLineEdit* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isEnabled()) << field->objectName().toStdString();
        typeInto(*field->window(), field->objectName(), text);
    }
    void type(QWidget* window, const QString& name, const QString& text) { type(edit(window, name), text); }

    void category(const QString& code, const QString& parent, const QString& name)
    {
        ASSERT_TRUE(CatalogueBook(*session).addCategory({code, parent, name}).done());
    }
    void material(const QString& code, const QString& parent, const QString& name, const QString& grade)
    {
        MaterialInput in;
        in.code = code;
        in.parentCode = parent;
        in.name = name;
        in.grade = grade;
        in.unit = QStringLiteral("吨");
        in.conversionUnit = QStringLiteral("公斤");
        in.factor = QStringLiteral("1000");
        in.plannedPrice = QStringLiteral("4100");
        in.plannedQuantity = QStringLiteral("12.5");
        ASSERT_TRUE(CatalogueBook(*session).addMaterial(in).done());
    }
    // 1 钢材 > 1001 钢筋 > 1001001 圆钢 φ8; 2 水泥.
    void smallCatalogue()
    {
        category(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("钢材"));
        category(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("水泥"));
        category(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("钢筋"));
        material(QStringLiteral("1001001"), QStringLiteral("1001"), QStringLiteral("圆钢"), QStringLiteral("φ8"));
    }
};

} // namespace morvane::test
