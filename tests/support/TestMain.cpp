#include "common/Passwords.h"
#include "platform/ChineseInterface.h"
#include "platform/Help.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitized build enables UndefinedBehaviorSanitizer alongside AddressSanitizer: give a
// test started by hand the stack and the stop it gets under CTest. UBSAN_OPTIONS still wins.
extern "C" __attribute__((visibility("default"), used)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The tests see the interface the program shows: a Chinese locale and Qt's Chinese texts.
    morvane::useChineseInterface(app);
    morvane::Passwords::setCost(morvane::Passwords::Cost::Minimal);
    morvane::installHelpKeys(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
