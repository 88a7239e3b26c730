#pragma once
#include "common/Database.h"
#include "registers/Register.h"
#include "shell/CommandTable.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace morvane::test {

// An open account set with a shell that knows this subsystem's windows, and helpers that put
// materials, stock, suppliers and units straight into the books.
class RegistersTest : public SignedOnMainWindowTest {
protected:
    explicit RegistersTest(MainWindow mainWindow = MainWindow::None)
        : SignedOnMainWindowTest({registerRegisters}, mainWindow)
    {
    }

    Database& db() { return session->DbConnection; }

    void material(const QString& code, const QString& name, const QString& grade = QStringLiteral("规格"),
                  const QString& unit = QStringLiteral("吨"), QVariant planned = 10.0, bool plannedPricing = false,
                  bool leaf = true)
    {
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, HSDW, HSXS, SFMJ, JHDJ, JJFS) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {code, code.left(1), name, grade, unit, QStringLiteral("千克"), 1000.0, leaf ? 1 : 0, planned,
                   plannedPricing ? 1 : 0});
    }
    void stock(const QString& code, double qty, double amount)
    {
        LedgerRows(db()).stock(code, qty, amount);
    }
    void supplier(const QString& code, const QString& name, const QString& address = {}, const QString& legal = {},
                  const QString& phone = {})
    {
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC, DZ, FR, LXDH, CSQK) VALUES (?, ?, ?, ?, ?, 0)"),
                  {code, name, address, legal, phone});
    }
    void unit(const QString& code, const QString& name, const QString& address = {}, const QString& contact = {},
              const QString& phone = {})
    {
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC, DZ, LXR, DH, BZ) VALUES (?, ?, ?, ?, ?, '')"),
                  {code, name, address, contact, phone});
    }
    QStringList column(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        for (const Row& r : db().rows(sql, values))
            out << r.at(0).toString();
        return out;
    }
};

// The same with the main window up and the administrator signed on, for windows opened from
// the menus.
class RegistersWindowTest : public RegistersTest {
protected:
    RegistersWindowTest() : RegistersTest(MainWindow::Up) {}
};

// Texts of one grid column, heading excluded.
inline QStringList gridColumn(const QTableWidget& grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QTableWidgetItem* it = grid.item(r, column);
        out << (it ? it->text() : QString());
    }
    return out;
}

inline QStringList comboItems(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

// Double-clicks a listed row as a user does: the press chooses it, the double-click picks.
inline void doubleClickRow(QTableWidget& grid, int row)
{
    int column = 0;
    while (column < grid.columnCount() && grid.isColumnHidden(column))
        ++column;
    grid.scrollToItem(grid.item(row, column));
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

inline void pressKey(QWidget* widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

} // namespace morvane::test
