#pragma once
#include "common/ReportRequest.h"

class QWidget;

namespace morvane {

class FrmJdt;
class Shell;

// The one entry point of the workbook export. Shows the progress of a long fill, fills a copy of the
// report's workbook, tells the user what stopped it ("报表遭到致命破坏！请恢复原表！",
// "没有记录！", "报表数据读取失败：…", "报表无法保存：…") and opens the filled copy with the
// desktop's spreadsheet program, or says where it was saved when nothing opens it.
void exportReport(Shell& shell, QWidget* parent, const ReportRequest& request);

// Registers the progress window and makes exportReport the shell's report export.
void registerOutput(Shell& shell);

// The progress window of the exports in the work area; null without a main window or when the
// output part of the program is not registered.
FrmJdt* openFrmJdt(Shell& shell);

} // namespace morvane
