// The unique-number change, on the settings column and in the wizard.

#include "ui/MainForm.h"

void TfrmMain::btChangeAddrClick(TObject* /*Sender*/) {}

void TfrmMain::btOkClick(TObject* /*Sender*/) {}

void TfrmMain::btCancelClick(TObject* /*Sender*/) {}

void TfrmMain::edAddrChange(TObject* /*Sender*/) {}

void TfrmMain::edAddrKeyPress(TObject* /*Sender*/, QChar& /*Key*/) {}

void TfrmMain::btStepChangeAddrClick(TObject* /*Sender*/) {}

void TfrmMain::btStepOkClick(TObject* /*Sender*/) {}

void TfrmMain::btStepCancelClick(TObject* /*Sender*/) {}

void TfrmMain::edStepAddrChange(TObject* /*Sender*/) {}
