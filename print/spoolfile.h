// The spool file's place and the words of a job that failed: the document goes into a file
// of its own in the temporary folder before it is handed to the scheduler.
#pragma once

#include <QString>
#include <string>

namespace print::spool {

// Ends every message of a job that failed.
inline constexpr const char* kNothingPrinted = ". Mitään ei tulostettu";

// The folder of temporary files: TMPDIR, or /tmp without it (as CUPS's own client library
// has it). Taken as it is: a folder that is missing must fail the job, not move it elsewhere.
QString TemporaryFolder();

// The document could not be written whole into the temporary folder, for the system's error
// number `error` (0 for a file found incomplete).
std::string DocumentNotWritten(int error);

}  // namespace print::spool
