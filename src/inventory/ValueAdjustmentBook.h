#pragma once
#include "common/Outcome.h"
#include "common/QueryStatement.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

namespace morvane {

class Session;

// One value adjustment (CLSJCL) as the adjustment window lists it, with its material's stock value.
struct ListedAdjustment {
    qint64 id = 0;
    QString material, name, grade, unit;
    double stockAmount = 0; // KC.KCJE
    double amount = 0;      // JE
    QString remark;
    QString date;           // CZRQ
};

// A line as the window hands it to a save: the stored adjustment it stands for (id 0 for a new
// line), and its material, amount and remark as they are now.
struct AdjustmentEntry {
    qint64 id = 0;
    QString material;
    QString amountText;
    QString remark;
};

// The value adjustments: an amount added to a material's stock value KC.KCJE, the quantity
// untouched, and kept in CLSJCL. Every command is one transaction in which the adjustment and the
// stock value move together.
class ValueAdjustmentBook {
public:
    explicit ValueAdjustmentBook(Session& session) : session_(session) {}

    static QString dateMessage() { return QStringLiteral("操作时间不允许小于月结时间！"); }
    static QString noStockMessage() { return QStringLiteral("本材料没有做过出入库"); }
    static QString deleteQuestion() { return QStringLiteral("您确定要删除该记录吗？"); }
    // A line without its stock amount (n counts the data lines from 1).
    static QString incompleteLineMessage(int n) { return QStringLiteral("第 %1 数据输入错误").arg(n); }

    // The adjustments dated `date` whose material is in the catalogue and in stock, by material.
    Outcome<std::vector<ListedAdjustment>> listOn(const QDate& date);

    // Stores new lines dated `date`; a line that stands for a stored adjustment is never stored again.
    Outcome<> saveNew(const QDate& date, const std::vector<AdjustmentEntry>& lines);
    // Writes the listed lines back with `date`: each stored adjustment's amount leaves the material
    // it was stored with and the new amount goes to the line's material now.
    Outcome<> saveModified(const QDate& date, const std::vector<AdjustmentEntry>& lines);
    // Deletes one stored adjustment and takes its amount back from its material's stock value.
    Outcome<> remove(qint64 id);

private:
    Session& session_;
};

// The conditions of the value adjustment query. The node is the category tree's selection.
struct AdjustmentQueryConditions {
    enum class Node { None, Root, FirstLevel, Other };
    QDate from, to;
    QString material; // the chosen material's code, empty for none
    QString remark;   // compared as typed
    Node node = Node::None;
    QString nodeCode;
};

// A node of the category tree of the query: a first-level category with the catalogue rows
// directly below it.
struct CategoryNode {
    QString code, name;
    std::vector<CategoryNode> children;
};

// A material of the query's material list.
struct QueryMaterial {
    QString name, grade, code;
};

// What the value adjustment query reads: its tree, its material lists and its result rows.
class AdjustmentQueryBook {
public:
    explicit AdjustmentQueryBook(Session& session) : session_(session) {}

    static QString rangeMessage() { return QStringLiteral("起始日期不可大以终始日期"); }

    Outcome<std::vector<CategoryNode>> categoryTree();
    // The materials a tree node offers: every one for the root, those two levels below a
    // first-level category, those directly below any other node.
    Outcome<std::vector<QueryMaterial>> materialsUnder(AdjustmentQueryConditions::Node node, const QString& code);
    // The rows of a query statement; date gets CZRQ and stockAmount stays 0.
    Outcome<std::vector<ListedAdjustment>> run(const QueryStatement& statement);

private:
    Session& session_;
};

// The statement of the value adjustment query. Every statement gives, in this order: CLBH, CLMC,
// CLGG, JZDW, JE, BZ, CZRQ.
QueryStatement adjustmentQuery(const AdjustmentQueryConditions& c);

} // namespace morvane
