/*
 * Carries bytes both ways between clients on one Unix socket and the scheduler on another, giving
 * each accepted client a scheduler connection of its own. After start(), one thread runs serve(),
 * which owns the connection pairs and looks for the Send-Document request in what clients send.
 * The test's thread reaches it only through the atomic flags and the wake pipe. Each poll waits at
 * most 50 ms, so release() takes effect without a wake-up. The destructor stops and joins the
 * thread before closing the descriptors that the thread polls.
 */
#include "relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace print::testing {

namespace {

// Returns a listening socket, or -1. The path must leave room for its closing zero in sun_path,
// and a socket file left at that path is removed first, since bind() fails on an existing one.
int Listen(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  if (name.size() >= static_cast<int>(sizeof address.sun_path)) return -1;
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(name.constData());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int Connect(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// send() may take only part of the data: if 20000 of 65536 bytes go, the loop sends the other
// 45536. MSG_NOSIGNAL turns a vanished peer into a false result instead of a SIGPIPE that would
// end the test process.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The start of an IPP request for Send-Document (operation 6), as far as it is always the
// same: the operation, a request number of four bytes, then the operation attributes with
// the character set first.
bool IsSendDocument(const std::string& bytes, std::size_t* at) {
  // The explicit length 4 keeps the zero byte in the prefix; its last two bytes are the name's
  // length, 18.
  static const std::string kCharset = std::string("\x01\x47\x00\x12", 4) + "attributes-charset";
  for (std::size_t i = bytes.find(kCharset); i != std::string::npos;
       i = bytes.find(kCharset, i + 1)) {
    // The four bytes just before the match are the request number, so the operation's two bytes
    // lie at i - 6 and i - 5.
    if (i >= 6 && bytes[i - 6] == 0 && bytes[i - 5] == 6) {
      *at = i;
      return true;
    }
  }
  return false;
}

}  // namespace

Relay::Relay(QString scheduler, QString socket, Fault fault)
    : scheduler_(std::move(scheduler)), socket_(std::move(socket)), fault_(fault) {}

Relay::~Relay() {
  stopping_ = true;
  // The byte ends a poll in progress, so the join need not wait out its timeout.
  if (wake_[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
  ::unlink(QFile::encodeName(socket_).constData());
}

bool Relay::start() {
  listener_ = Listen(socket_);
  if (listener_ < 0 || ::pipe2(wake_, O_CLOEXEC) != 0) return false;
  thread_ = std::thread([this] { serve(); });
  return true;
}

void Relay::serve() {
  struct Pair {
    int client;
    int server;
    bool faulted = false;  // this connection carries the document's request
    std::string tail;      // the last bytes from the client, for a request split between reads
  };
  std::vector<Pair> pairs;
  const auto drop = [](Pair& p) {
    ::close(p.client);
    ::close(p.server);
    p.client = p.server = -1;
  };
  // Shared by all the pairs, so that one request at most is broken in the relay's life.
  bool faultDone = false;
  std::vector<char> buffer(65536);
  while (!stopping_) {
    std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (const Pair& p : pairs) {
      fds.push_back({p.client, POLLIN, 0});
      // The held connection's scheduler is not listened to: it is going or gone.
      const bool held = p.faulted && fault_ == Fault::HoldDocument;
      fds.push_back({held ? -1 : p.server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), 50) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        // With no scheduler listening, the client's connection is closed at once and the loop goes
        // on, ready for a restarted scheduler.
        const int server = Connect(scheduler_);
        if (server < 0) {
          ::close(client);
        } else {
          pairs.push_back({client, server, false, {}});
        }
      }
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& p = pairs[i];
      if (p.client < 0) continue;
      if (p.faulted && fault_ == Fault::HoldDocument && released_) {
        drop(p);
        continue;
      }
      const short fromClient = fds[2 + 2 * i].revents;
      const short fromServer = fds[3 + 2 * i].revents;
      if (fromClient & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = ::recv(p.client, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
          drop(p);
          continue;
        }
        std::string bytes(buffer.data(), static_cast<std::size_t>(n));
        std::size_t at = 0;
        if (!faultDone && IsSendDocument(p.tail + bytes, &at)) {
          faultDone = true;
          p.faulted = true;
          came_ = true;
          if (fault_ == Fault::HoldDocument) continue;  // held from here on
        }
        // Keeps at most 64 bytes: a tail of 64 and a read of 1000 give substr(1000). The pattern
        // sought spans 28 bytes, so one cut between reads is still found whole.
        p.tail =
            (p.tail + bytes).substr(std::max<std::size_t>(p.tail.size() + bytes.size(), 64) - 64);
        if (p.faulted && fault_ == Fault::HoldDocument) continue;
        if (!SendAll(p.server, bytes.data(), bytes.size())) drop(p);
        // The scheduler's data waits for the next round, where poll reports it again; after a
        // failed send p.server is already -1.
        continue;
      }
      if (fromServer & (POLLIN | POLLHUP | POLLERR)) {
        if (p.faulted && fault_ == Fault::HoldDocument) continue;  // the old scheduler's end
        const ssize_t n = ::recv(p.server, buffer.data(), buffer.size(), 0);
        // The scheduler's answer, not its go-ahead for the document (100 Continue).
        const bool answer =
            n > 0 && std::string_view(buffer.data(), static_cast<std::size_t>(n)).substr(0, 12) !=
                         "HTTP/1.1 100";
        // A read starting "HTTP/1.1 100" goes through, so that the client sends its document; one
        // starting "HTTP/1.1 200" ends the connection.
        if (n <= 0 || (p.faulted && fault_ == Fault::DropAnswer && answer)) {
          drop(p);
          continue;
        }
        if (!SendAll(p.client, buffer.data(), static_cast<std::size_t>(n))) drop(p);
      }
    }
    // Dropped pairs stay in place until here, because the loop finds each pair's poll results by
    // its index.
    std::erase_if(pairs, [](const Pair& p) { return p.client < 0; });
  }
  for (Pair& p : pairs) drop(p);
}

}  // namespace print::testing
