// libcups, opened when the first job is handed over rather than when the program starts:
// it brings some twenty libraries of its own (TLS, Kerberos, Avahi) that a calculation
// without printing never needs. The types of the entries are those of the library's header.
#pragma once

#include <cups/cups.h>

namespace print::spool {

struct CupsLibrary {
  decltype(&cupsAddOption) addOption = nullptr;
  decltype(&cupsFreeOptions) freeOptions = nullptr;
  decltype(&cupsCreateJob) createJob = nullptr;
  decltype(&cupsStartDocument) startDocument = nullptr;
  decltype(&cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&cupsFinishDocument) finishDocument = nullptr;
  decltype(&cupsCancelJob2) cancelJob2 = nullptr;
  decltype(&cupsLastError) lastError = nullptr;
  decltype(&cupsLastErrorString) lastErrorString = nullptr;
  decltype(&cupsServer) server = nullptr;
  decltype(&cupsEncryption) encryption = nullptr;
  decltype(&cupsUser) user = nullptr;
  decltype(&ippPort) port = nullptr;
  decltype(&httpConnect2) connect = nullptr;
  decltype(&httpClose) close = nullptr;
  decltype(&httpSetTimeout) setTimeout = nullptr;
  decltype(&cupsDoRequest) doRequest = nullptr;
  decltype(&ippNewRequest) newRequest = nullptr;
  decltype(&ippAddString) addString = nullptr;
  decltype(&ippAddStrings) addStrings = nullptr;
  decltype(&ippAddInteger) addInteger = nullptr;
  decltype(&ippFindAttribute) findAttribute = nullptr;
  decltype(&ippGetInteger) getInteger = nullptr;
  decltype(&ippDelete) deleteIpp = nullptr;
};

// The library with all its entries, or null when it cannot be opened; tried once.
const CupsLibrary* Cups();

}  // namespace print::spool
