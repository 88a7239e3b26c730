#include "common/Passwords.h"
#include "platform/Help.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer defaults of the test programs, so a test started by hand behaves as under CTest;
// ASAN_OPTIONS / UBSAN_OPTIONS in the environment still win. Leak checking is off: the Qt
// platform and font libraries keep process-lifetime allocations that LeakSanitizer reports.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "detect_leaks=0";
}
extern "C" __attribute__((visibility("default"), used)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    morvane::Passwords::setCost(morvane::Passwords::Cost::Minimal);
    morvane::installHelpKeys(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
