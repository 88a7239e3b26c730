#pragma once
#include "common/Outcome.h"
#include "common/QueryStatement.h"

#include <QDate>
#include <QString>
#include <vector>

namespace morvane {

class Session;

// A stored plan line with its material as the catalogue names it.
struct PlanLine {
    qint64 id = 0;
    QString code, name, grade, unit;
    double qty = 0;
    QString remark;
};

// A line of the plan grid as the user left it: the quantity still as typed; id 0 for a line
// never saved.
struct PlanEntry {
    qint64 id = 0;
    QString code;
    QString qtyText;
    QString remark;
};

// The project's material plans (CLJH): the lines of one date, kept one by one. Every command is
// one transaction: a save writes all its lines or none.
class PlanBook {
public:
    explicit PlanBook(Session& session) : session_(session) {}

    // The lines of a date whose material is in the catalogue, by material code.
    Outcome<std::vector<PlanLine>> listOn(const QDate& date);
    // Inserts the lines that name a material. Refused, nothing written: a line whose quantity is
    // empty or does not read ("第 3 数据输入错误").
    Outcome<> saveNew(const QDate& date, const std::vector<PlanEntry>& lines);
    // Writes the lines back under the date, each by its ID; a line without an ID is inserted.
    Outcome<> saveChanged(const QDate& date, const std::vector<PlanEntry>& lines);
    Outcome<> deleteLine(qint64 id);

    static QString lineMessage(int line) { return QStringLiteral("第 %1 数据输入错误").arg(line); }
    static QString failurePrefix() { return QStringLiteral("计划保存失败，未做任何修改："); }
    static QString deleteQuestion() { return QStringLiteral("您确定要删除该记录吗？"); }
    static QString dateChangeQuestion() { return QStringLiteral("更换日期将放弃未保存的计划，继续吗？"); }

private:
    // The quantities as stored, or the refusal of the first line that does not read.
    Outcome<std::vector<double>> quantities(const std::vector<PlanEntry>& lines) const;
    // Adds each line with a material; with changeStored a line already stored is changed instead.
    Outcome<> save(const QDate& date, const std::vector<PlanEntry>& lines, bool changeStored);

    Session& session_;
};

// A plan as the plan query lists it, with the planned price of its material.
struct ListedPlan {
    QString code, name, grade, unit;
    double plannedPrice = 0;
    double qty = 0;
    QString date, remark;
};

// The conditions of the plan query: both dates always, the material and the memo when given
// (the memo the whole remark, case aside).
struct PlanQueryConditions {
    QDate from, to;
    QString material;
    QString memo;
};

QueryStatement planQuery(const PlanQueryConditions& c);
Outcome<std::vector<ListedPlan>> runPlanQuery(Session& session, const QueryStatement& statement);
inline QString planRangeMessage() { return QStringLiteral("起始日期不可大以终始日期"); }

} // namespace morvane
