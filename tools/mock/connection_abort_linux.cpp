/*
 * Finds one of this process's own TCP connections by trying each descriptor listed in
 * /proc/self/fd, comparing both of its port numbers, and shutting down the first match.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

#include "connection_abort.hpp"

namespace zelk::mock {

namespace {

int portOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// Descriptors that are not sockets fail the first call and listening sockets the second, so
// neither matches. Both ports are compared in order: a client end in the same process has them
// swapped.
bool connects(int fd, int localPort, int remotePort) {
  sockaddr_storage local{};
  sockaddr_storage peer{};
  socklen_t localSize = sizeof local;
  socklen_t peerSize = sizeof peer;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
         getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
         portOf(local) == localPort && portOf(peer) == remotePort;
}

}  // namespace

bool AbortConnection(int localPort, int remotePort) {
  // With the error code, a directory that cannot be opened gives an empty loop and false instead
  // of an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string name = entry.path().filename().string();
    int fd = -1;
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    if (!connects(fd, localPort, remotePort)) continue;
    // The server still owns the descriptor and closes it; shutting it down makes the
    // client see the connection end with nothing received.
    return shutdown(fd, SHUT_RDWR) == 0;
  }
  return false;
}

}  // namespace zelk::mock
