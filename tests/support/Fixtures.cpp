#include "support/Fixtures.h"

#include "platform/Dialogs.h"
#include "shell/AccountSetBook.h"
#include "shell/LoginBook.h"
#include "shell/MasterSetup.h"

namespace morvane::test {

void DataFolderTest::SetUp()
{
    // A fatal failure here only ends SetUp, so subclasses check HasFatalFailure before going on.
    ASSERT_TRUE(dir_.isValid());
    Program::reset();
    // The no-op hook keeps exit actions from ending the test run.
    Program::setQuitHook([] {});
    messages = std::make_unique<ScriptedMessages>();
    dialogs = std::make_unique<ScriptedDialogs>();
    session = std::make_unique<Session>(dir_.path(), clock);
    QString error;
    ASSERT_TRUE(MasterSetup::openMaster(*session, &error)) << error.toStdString();
}

std::unique_ptr<Session> DataFolderTest::secondCopy()
{
    // A second Session over the same folder and clock, with its own master connection.
    auto other = std::make_unique<Session>(dir_.path(), clock);
    QString error;
    EXPECT_TRUE(MasterSetup::openMaster(*other, &error)) << error.toStdString();
    return other;
}

void DataFolderTest::TearDown()
{
    session.reset();
    dialogs.reset();
    messages.reset();
    Program::reset();
}

void AccountSetTest::SetUp()
{
    DataFolderTest::SetUp();
    if (HasFatalFailure())
        return;
    useSet(CostingMovingAverage);
}

void AccountSetTest::useSet(CostingMethod costingMode)
{
    // Closing the open set's database first lets useSet be called again to switch to another set.
    session->DbConnection.close();
    AccountSetBook book(*session);
    set.costingMode = costingMode;
    set.number = book.proposeNumber().number;
    set.name = QStringLiteral("测试账套%1").arg(set.number);
    NewAccountSet n;
    n.number = set.number;
    n.name = set.name;
    n.password = set.password;
    n.operatorName = set.admin;
    n.operatorPassword = set.adminPassword;
    // The same password goes in both fields so the repeat check passes.
    n.operatorPasswordAgain = set.adminPassword;
    n.setupDate = kToday;
    n.costingMode = costingMode;
    const CreateOutcome created = book.create(n);
    ASSERT_TRUE(created.done()) << created.message.toStdString();
    QString error;
    ASSERT_TRUE(book.open(set.number, set.name, &error)) << error.toStdString();
    LoginBook login(*session);
    const LoginResult r = login.check(set.admin, set.adminPassword);
    ASSERT_EQ(r.status, LoginStatus::Accepted);
    // Signs on with the operator number that the check returned.
    login.signOn(set.admin, r.operatorNumber);
}

} // namespace morvane::test
