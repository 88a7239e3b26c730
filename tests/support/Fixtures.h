#pragma once
#include "common/Session.h"
#include "common/Clock.h"
#include "support/Scripted.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace morvane::test {

inline const QDate kToday(2026, 12, 14);
inline const QTime kNow(9, 30, 15);

// A temporary data folder with its master database, a fixed clock and the message and
// dialog scripts; nothing opened yet.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataDir() const { return dir_.path(); }
    // Another copy of the program started on the same data folder, with its master open.
    std::unique_ptr<Session> secondCopy();

    QTemporaryDir dir_;
    FixedClock clock{kToday, kNow};
    std::unique_ptr<Session> session;
    std::unique_ptr<ScriptedMessages> messages;
    std::unique_ptr<ScriptedDialogs> dialogs;
};

struct TestSet {
    qint64 number = 0;
    QString name = QStringLiteral("测试账套");
    QString password = QStringLiteral("set-pass");
    QString admin = QStringLiteral("管理员");
    QString adminPassword = QStringLiteral("admin-pass");
    CostingMethod costingMode = CostingMovingAverage;
};

// One account set, opened, with its administrator signed on: a test states only what it is
// about.
class AccountSetTest : public DataFolderTest {
protected:
    void SetUp() override;
    // Creates and opens a set with the given costing mode, then signs the administrator on.
    void useSet(CostingMethod costingMode);

    TestSet set;
};

} // namespace morvane::test
