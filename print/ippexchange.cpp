#include "print/ippexchange.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

#include "print/spoolfile.h"

namespace print {
namespace spool {

std::string SchedulerUnreachable() {
  return std::string("Tulostuspalveluun ei saatu yhteyttä") + kNothingPrinted;
}
std::string SchedulerSilent() {
  return std::string("Tulostuspalvelu ei vastaa") + kNothingPrinted;
}

namespace {

std::string HandOverCancelled() {
  return std::string("Tulostus peruttiin") + kNothingPrinted;
}
std::string QueueMissing(const std::string& queue) {
  return "Tulostinta " + queue + " ei löydy" + kNothingPrinted;
}
std::string DocumentLost(const std::string& queue) {
  return "Tulostin " + queue + " ei saanut tulostetta: yhteys tulostuspalveluun katkesi" +
         kNothingPrinted;
}

// The scheduler refused the job or its document, with `status` and the reason it gave.
std::string SchedulerRefusal(ipp_status_t status, std::string reason, const std::string& queue) {
  switch (status) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:  // the connection failed or broke
      return SchedulerUnreachable();
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return "Tulostin " + queue + " ei ota nyt töitä vastaan" + kNothingPrinted;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return QueueMissing(queue);
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
      return "Tulostimelle " + queue + " ei ole käyttöoikeutta" + kNothingPrinted;
    default: {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(status));
      // The scheduler's own reason (a quota reached, a size limit), without its full stop.
      while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
      const std::string why = reason.empty() ? std::string() : ": " + reason;
      return "Tulostin " + queue + " ei ottanut tulostetta vastaan (tulostuspalvelun virhe " +
             code + why + ")" + kNothingPrinted;
    }
  }
}

using Milliseconds = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// How long the scheduler may stay silent: before the print dialog, and at any step of the
// hand-over.
std::atomic<Milliseconds::rep> answerTimeout{2000};
std::atomic<Milliseconds::rep> handOverTimeout{10000};

// A connection of the program's own to the scheduler, on which no call waits longer than
// the time given for an answer, nor past a cancel.
class Connection {
 public:
  enum class Stop { None, Silent, Cancelled };

  Connection(const CupsLibrary& cups, Milliseconds limit, const std::atomic<bool>& cancelled)
      : cups_(cups), limit_(limit), cancelled_(cancelled) {}
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects to the scheduler; false when it cannot be reached in time.
  bool open() {
    close();
    stop_ = Stop::None;
    http_ = cups_.connect(cups_.server(), cups_.port(), nullptr, AF_UNSPEC, cups_.encryption(), 1,
                          static_cast<int>(limit_.count()), nullptr);
    if (http_ == nullptr) return false;
    cups_.setTimeout(http_, 0.2, &Connection::StillWaiting, this);
    expect();
    return true;
  }
  void close() {
    if (http_ != nullptr) cups_.close(http_);
    http_ = nullptr;
  }
  http_t* http() const { return http_; }

  // A request or a part of the document goes out now: the scheduler has the full time for
  // it from here on.
  void expect() { since_ = Clock::now(); }
  // Why the last call stopped waiting, if it was this connection that stopped it.
  Stop stopped() const {
    if (cancelled_.load()) return Stop::Cancelled;
    return stop_;
  }

 private:
  static int StillWaiting(http_t*, void* data) {
    auto* self = static_cast<Connection*>(data);
    if (self->cancelled_.load()) {
      self->stop_ = Stop::Cancelled;
      return 0;
    }
    if (Clock::now() - self->since_ >= self->limit_) {
      self->stop_ = Stop::Silent;
      return 0;
    }
    return 1;
  }

  const CupsLibrary& cups_;
  Milliseconds limit_;
  const std::atomic<bool>& cancelled_;
  http_t* http_ = nullptr;
  Clock::time_point since_ = Clock::now();
  Stop stop_ = Stop::None;
};

// What the scheduler said of a question.
enum class Answer { Yes, No, Silent, Unreachable, Cancelled };

Answer Unanswered(const Connection& c) {
  switch (c.stopped()) {
    case Connection::Stop::Silent:
      return Answer::Silent;
    case Connection::Stop::Cancelled:
      return Answer::Cancelled;
    case Connection::Stop::None:
      break;
  }
  return Answer::Unreachable;
}

std::string QueueUri(const std::string& queue) {
  return "ipp://localhost/printers/" + queue;
}

// Whether the queue exists: Yes, No (the scheduler does not know it), or why there was no
// answer. libcups reports a queue it cannot find like a connection that failed, so the
// scheduler itself is asked.
Answer QueueExists(const CupsLibrary& cups, Connection& c, const std::string& queue) {
  if (c.http() == nullptr && !c.open()) return Unanswered(c);
  ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueUri(queue).c_str());
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
  c.expect();
  ipp_t* response = cups.doRequest(c.http(), request, "/");
  if (response == nullptr) return Unanswered(c);
  cups.deleteIpp(response);
  switch (cups.lastError()) {
    case IPP_STATUS_OK:
    case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
    case IPP_STATUS_OK_CONFLICTING:
      return Answer::Yes;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return Answer::No;
    default:
      return Answer::Yes;  // it answered about the queue
  }
}

std::string NoAnswer(Answer a) {
  switch (a) {
    case Answer::Silent:
      return SchedulerSilent();
    case Answer::Cancelled:
      return HandOverCancelled();
    default:
      return SchedulerUnreachable();
  }
}

// The failure of the call just made on `c`, as the user is told of it: the scheduler's own
// refusal with its reason, a queue that has gone, or no answer.
std::string CallFailure(const CupsLibrary& cups, Connection& c, const std::string& queue) {
  const ipp_status_t status = cups.lastError();
  const char* const said = cups.lastErrorString();
  const std::string reason = said ? said : "";
  if (c.stopped() != Connection::Stop::None) return NoAnswer(Unanswered(c));
  if (status != IPP_STATUS_ERROR_INTERNAL && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
    return SchedulerRefusal(status, reason, queue);
  }
  // Either the connection failed or the queue is gone: the scheduler, when it answers, tells.
  c.close();
  const Answer exists = QueueExists(cups, c, queue);
  if (exists == Answer::No) return QueueMissing(queue);
  if (exists == Answer::Yes) return SchedulerRefusal(status, reason, queue);
  return NoAnswer(exists);
}

// Whether the job holds its document, asked of the scheduler on a connection of its own:
// the one the document went on may have broken, the scheduler may be starting again.
Answer JobHoldsDocument(const CupsLibrary& cups, Milliseconds limit,
                        const std::atomic<bool>& cancelled, const std::string& queue, int job) {
  const auto deadline = Clock::now() + limit;
  Answer answer = Answer::Unreachable;
  for (;;) {
    Connection c(cups, limit, cancelled);
    if (c.open()) {
      ipp_t* request = cups.newRequest(IPP_OP_GET_JOB_ATTRIBUTES);
      cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     QueueUri(queue).c_str());
      cups.addInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
      cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cups.user());
      static const char* const kWanted[] = {"job-state", "number-of-documents", "job-k-octets"};
      cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3,
                      nullptr, kWanted);
      c.expect();
      ipp_t* response = cups.doRequest(c.http(), request, "/");
      if (response != nullptr) {
        const ipp_status_t status = cups.lastError();
        int documents = 0;
        if (ipp_attribute_t* a =
                cups.findAttribute(response, "number-of-documents", IPP_TAG_INTEGER)) {
          documents = cups.getInteger(a, 0);
        }
        if (ipp_attribute_t* a = cups.findAttribute(response, "job-k-octets", IPP_TAG_INTEGER)) {
          if (cups.getInteger(a, 0) > 0 && documents == 0) documents = 1;
        }
        cups.deleteIpp(response);
        if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
          return documents > 0 ? Answer::Yes : Answer::No;
        }
        if (status == IPP_STATUS_ERROR_NOT_FOUND) return Answer::No;  // the job is gone
        answer = Answer::Unreachable;
      } else {
        answer = Unanswered(c);
      }
    } else {
      answer = Unanswered(c);
    }
    if (answer == Answer::Silent || answer == Answer::Cancelled) return answer;
    if (Clock::now() >= deadline) return answer;
    std::this_thread::sleep_for(Milliseconds(200));
  }
}

// Cancels a job that must not print, on a connection of its own.
void Withdraw(const CupsLibrary& cups, Milliseconds limit, const std::string& queue, int job) {
  const std::atomic<bool> never{false};
  Connection c(cups, limit, never);
  if (c.open()) cups.cancelJob2(c.http(), queue.c_str(), job, 0);
}

}  // namespace

std::string HandOver(const CupsLibrary& cups, const HandOverOrder& order,
                     const std::atomic<bool>& cancelled) {
  const Milliseconds limit(handOverTimeout.load());
  const std::string& queue = order.queue;
  Connection c(cups, limit, cancelled);
  if (!c.open()) return NoAnswer(Unanswered(c));
  // The queue first: a scheduler that does not answer then has no job to leave behind, and
  // a queue that has gone is named as such.
  const Answer exists = QueueExists(cups, c, queue);
  if (exists == Answer::No) return QueueMissing(queue);
  if (exists != Answer::Yes) return NoAnswer(exists);

  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : order.options) {
    count = cups.addOption(name.c_str(), value.c_str(), count, &options);
  }
  c.expect();
  const int job = cups.createJob(c.http(), queue.c_str(), order.title.c_str(), count, options);
  cups.freeOptions(count, options);
  if (job == 0) return CallFailure(cups, c, queue);

  c.expect();
  http_status_t status =
      cups.startDocument(c.http(), queue.c_str(), job, nullptr, CUPS_FORMAT_PDF, 1);
  const int fd = ::open(order.path.c_str(), O_RDONLY | O_CLOEXEC);
  int readError = fd < 0 ? errno : 0;
  bool readFailed = fd < 0;
  std::vector<char> buffer(65536);
  while (!readFailed && status == HTTP_STATUS_CONTINUE) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readError = errno;
      readFailed = true;
    }
    if (n <= 0) break;
    c.expect();
    status = cups.writeRequestData(c.http(), buffer.data(), static_cast<std::size_t>(n));
  }
  if (fd >= 0) ::close(fd);
  // The document is finished only when all of it went out; otherwise the request is left
  // unfinished and the job cancelled, so that no part of the printout comes out.
  std::string failure;
  if (readFailed) {
    failure = DocumentNotWritten(readError);
  } else {
    if (status == HTTP_STATUS_CONTINUE) {
      c.expect();
      cups.finishDocument(c.http(), queue.c_str());
    }
    // A refusal of the scheduler's own is reported as it is. A connection that broke is not
    // taken at its word either way: libcups answers one that closed before the scheduler
    // answered as if all were well, and the document may have arrived whole before the
    // answer was lost. The scheduler itself, once it answers, tells whether the job holds it.
    const ipp_status_t refusal = cups.lastError();
    if (c.stopped() != Connection::Stop::None) {
      failure = NoAnswer(Unanswered(c));
    } else if (refusal >= IPP_STATUS_ERROR_BAD_REQUEST && refusal != IPP_STATUS_ERROR_INTERNAL &&
               refusal != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
      failure = CallFailure(cups, c, queue);
    }
  }
  c.close();
  if (failure.empty()) {
    switch (JobHoldsDocument(cups, limit, cancelled, queue, job)) {
      case Answer::Yes:
        return {};
      case Answer::No:
        failure = DocumentLost(queue);
        break;
      case Answer::Silent:
        failure = SchedulerSilent();
        break;
      case Answer::Cancelled:
        failure = HandOverCancelled();
        break;
      case Answer::Unreachable:
        failure = SchedulerUnreachable();
        break;
    }
  }
  Withdraw(cups, limit, queue, job);
  return failure;
}

SchedulerState Ask(const CupsLibrary& cups) {
  const std::atomic<bool> never{false};
  Connection c(cups, Milliseconds(answerTimeout.load()), never);
  if (!c.open()) return SchedulerState::Absent;  // no scheduler at all
  ipp_t* request = cups.newRequest(IPP_OP_CUPS_GET_DEFAULT);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
  ipp_t* response = cups.doRequest(c.http(), request, "/");
  if (response != nullptr) {
    cups.deleteIpp(response);
    return SchedulerState::Answers;
  }
  if (c.stopped() == Connection::Stop::Silent) return SchedulerState::Silent;
  return SchedulerState::Absent;
}

}  // namespace spool

void SetSchedulerTimeouts(std::chrono::milliseconds answer, std::chrono::milliseconds handOver) {
  spool::answerTimeout = answer.count();
  spool::handOverTimeout = handOver.count();
}

std::chrono::milliseconds SchedulerAnswerTimeout() {
  return spool::Milliseconds(spool::answerTimeout.load());
}

}  // namespace print
