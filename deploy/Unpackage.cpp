#include "deploy/Unpackage.h"

CUnpackage::CUnpackage() = default;
CUnpackage::~CUnpackage() = default;
int CUnpackage::Init(const wchar_t*) { return 0; }
int CUnpackage::RunExtracting(const wchar_t*) { return 0; }
int CUnpackage::GetDirectoryPath(wchar_t*) { return 0; }
void CUnpackage::DeleteTempFiles() {}
int CUnpackage::WritePipeData(int) { return 0; }
int CUnpackage::RunInstalling(const wchar_t*) { return 0; }
int CUnpackage::InstallInfComponents() { return 0; }
void CUnpackage::CallPrinter(CQSXML*, const wchar_t*, const wchar_t*, bool) {}
void CUnpackage::CallScanner(CQSXML*, const wchar_t*, const wchar_t*, const wchar_t*) {}
void CUnpackage::CallNoneDevice() {}
void CUnpackage::ExecuteCommand(const wchar_t*, const wchar_t*) {}
