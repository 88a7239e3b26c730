#include "platform/ProgressDialog.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>

namespace morvane {

namespace {
// The bar counts in thousandths, so totals beyond an int's range show as well as small ones.
constexpr int kScale = 1000;
// Events are taken this often while the work runs: smooth to the eye, cheap for the work.
constexpr int kPaintEveryMs = 40;
} // namespace

ProgressDialog::ProgressDialog(QWidget* parent, const QString& label, Cancel cancel, int showAfterMs)
    : parent_(parent ? parent->window() : nullptr), label_(label), cancel_(cancel), showAfterMs_(showAfterMs)
{
    started_.start();
}

ProgressDialog::~ProgressDialog() = default;

Progress ProgressDialog::progress()
{
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

void ProgressDialog::setLabel(const QString& text)
{
    label_ = text;
    if (dialog_)
        dialog_->setLabelText(text);
}

// Made only when it is to be seen, so that short work never starts a dialog's timers.
void ProgressDialog::show()
{
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setWindowTitle(Msg::programTitle());
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    dialog_->setLabelText(label_);
    if (cancel_ == Cancel::Offered)
        dialog_->setCancelButtonText(QStringLiteral("取消"));
    else
        dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, kScale);
    dialog_->show();
    sincePainted_.invalidate();
}

bool ProgressDialog::report(qint64 done, qint64 total)
{
    if (cancelled_)
        return false;
    if (!dialog_) {
        if (started_.elapsed() < showAfterMs_)
            return true;
        show();
    }
    if (sincePainted_.isValid() && sincePainted_.elapsed() < kPaintEveryMs) {
        cancelled_ = dialog_->wasCanceled();
        return !cancelled_;
    }
    if (total <= 0) {
        dialog_->setRange(0, 0); // the amount is not known: the bar shows that work goes on
    } else {
        dialog_->setRange(0, kScale);
        dialog_->setValue(int(std::clamp<qint64>(done, 0, total) * kScale / total));
    }
    // The dialog is modal: the user can press 取消 here and nothing else.
    QCoreApplication::processEvents();
    sincePainted_.start();
    cancelled_ = dialog_->wasCanceled();
    return !cancelled_;
}

} // namespace morvane
