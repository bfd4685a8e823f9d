// Ending one accepted connection from inside its request handler, before any byte of the
// answer is sent: how the mock plays a service that drops a request. The HTTP server does
// not hand handlers their socket, so the socket is found by its two port numbers.
#pragma once

namespace zelk::mock {

// Shuts down the process's TCP socket between these ports; false when none matches.
bool AbortConnection(int localPort, int remotePort);

}  // namespace zelk::mock
