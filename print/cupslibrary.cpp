/*
 * Opens libcups at run time and fills a table of function pointers from it, so the program itself
 * can start without the library. The first call to Cups() does all the work and later calls return
 * the same answer, whether the table or null. Callers need one null check and may then use every
 * entry.
 */
#include "print/cupslibrary.h"

#include <dlfcn.h>

namespace print::spool {
namespace {

// F is deduced from the field, so the untyped address from dlsym takes the signature declared
// there.
template <typename F>
bool Resolve(void* library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(::dlsym(library, name));
  return entry != nullptr;
}

}  // namespace

const CupsLibrary* Cups() {
  // A local static is initialised once, even with several threads calling; a failure is remembered
  // too, so a library installed later is not noticed until the program restarts.
  static const CupsLibrary* const loaded = []() -> const CupsLibrary* {
    // RTLD_NOW makes unresolved functions fail here instead of at a later call, and RTLD_LOCAL
    // keeps the library's symbols out of later lookups by others. The handle is never closed,
    // because the table points into the library.
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    // Static, since its address is returned and must outlive the lambda.
    static CupsLibrary cups;
    const bool all = Resolve(library, "cupsAddOption", cups.addOption) &&
                     Resolve(library, "cupsFreeOptions", cups.freeOptions) &&
                     Resolve(library, "cupsCreateJob", cups.createJob) &&
                     Resolve(library, "cupsStartDocument", cups.startDocument) &&
                     Resolve(library, "cupsWriteRequestData", cups.writeRequestData) &&
                     Resolve(library, "cupsFinishDocument", cups.finishDocument) &&
                     Resolve(library, "cupsCancelJob2", cups.cancelJob2) &&
                     Resolve(library, "cupsLastError", cups.lastError) &&
                     Resolve(library, "cupsLastErrorString", cups.lastErrorString) &&
                     Resolve(library, "cupsServer", cups.server) &&
                     Resolve(library, "cupsEncryption", cups.encryption) &&
                     Resolve(library, "cupsUser", cups.user) &&
                     Resolve(library, "ippPort", cups.port) &&
                     Resolve(library, "httpConnect2", cups.connect) &&
                     Resolve(library, "httpClose", cups.close) &&
                     Resolve(library, "httpSetTimeout", cups.setTimeout) &&
                     Resolve(library, "cupsDoRequest", cups.doRequest) &&
                     Resolve(library, "ippNewRequest", cups.newRequest) &&
                     Resolve(library, "ippAddString", cups.addString) &&
                     Resolve(library, "ippAddStrings", cups.addStrings) &&
                     Resolve(library, "ippAddInteger", cups.addInteger) &&
                     Resolve(library, "ippFindAttribute", cups.findAttribute) &&
                     Resolve(library, "ippGetInteger", cups.getInteger) &&
                     Resolve(library, "ippDelete", cups.deleteIpp);
    // The chain stops at the first missing entry and leaves the rest null, so a partly filled
    // table is not handed out.
    return all ? &cups : nullptr;
  }();
  return loaded;
}

}  // namespace print::spool
