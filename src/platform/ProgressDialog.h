#pragma once
#include "common/Progress.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace morvane {

// The one display of long work: backup, restore, the checks, split and merge, report builds and
// exports. The work reports through progress(), a plain callback that a book takes without
// knowing of widgets. Once the work has run for a moment a modal progress dialog appears; from
// then on each report moves its bar, lets the program repaint and take the press of 取消, and
// answers false once 取消 was pressed. Work that ends sooner shows nothing.
class ProgressDialog {
public:
    enum class Cancel { Offered, NotOffered };
    static constexpr int DefaultShowAfterMs = 800;
    // The label over a report's build, in a set or across sets.
    static QString reportBuildLabel() { return QStringLiteral("正在生成报表，请稍等。。。"); }

    ProgressDialog(QWidget* parent, const QString& label, Cancel cancel = Cancel::Offered,
                   int showAfterMs = DefaultShowAfterMs);
    ~ProgressDialog();
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // The callback to hand to the work; valid while this object lives.
    Progress progress();
    bool report(qint64 done, qint64 total);
    void setLabel(const QString& text);
    bool cancelled() const { return cancelled_; }
    // The dialog once it is shown, else null.
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    void show();

    QWidget* parent_;
    QString label_;
    Cancel cancel_;
    int showAfterMs_;
    QElapsedTimer started_;
    QElapsedTimer sincePainted_;
    std::unique_ptr<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

} // namespace morvane
