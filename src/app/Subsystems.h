#pragma once
// Every subsystem of the program, made known to the shell as the program does at start-up. The
// program and the test that opens every window share this list, so neither can miss one.
#include "admin/Register.h"
#include "catalogue/Register.h"
#include "crossset/Register.h"
#include "directinout/Register.h"
#include "inventory/Register.h"
#include "issues/Register.h"
#include "issues/UnitReturnRegister.h"
#include "output/ReportExport.h"
#include "output/SlipPrinting.h"
#include "payables/PaymentRegister.h"
#include "payables/RentalRegister.h"
#include "posting/Register.h"
#include "queries/Register.h"
#include "receipts/Register.h"
#include "registers/Register.h"
#include "reports/Register.h"
#include "results/Register.h"
#include "returns/Register.h"
#include "search/Register.h"
#include "shell/Shell.h"

namespace morvane {

inline void registerSubsystems(Shell& shell)
{
    registerCatalogue(shell);
    registerRegisters(shell);
    registerInventory(shell);
    registerReceipts(shell);
    registerReturns(shell);
    registerSearch(shell);
    registerPosting(shell);
    registerIssues(shell);
    registerUnitReturns(shell);
    registerDirectInOut(shell);
    registerRental(shell);
    registerPayables(shell);
    registerReports(shell);
    registerCrossSet(shell);
    registerResults(shell);
    registerOutput(shell);
    registerSlips(shell);
    registerAdmin(shell);
    registerQueries(shell);
}

} // namespace morvane
