#!/usr/bin/env python3
"""A slow network link on 127.0.0.1, for benchmarks: a TCP proxy that forwards each byte to
the target after the link's one-way delay and no faster than its bandwidth, in each direction
on its own, as one connection over a shared line would see it. Prints the port it listens on
as its first line, then "connection N" each time it accepts a connection and "request N CODINGS" each time a
client's piece begins an HTTP GET (CODINGS: its Accept-Encoding), so that a script can count
the connections and requests a client makes and see what it asks for. Ends on SIGTERM or SIGINT, or after --lifetime
seconds, whichever comes first.

  link_proxy.py --target 127.0.0.1:PORT [--mbit 20] [--delay-ms 50] [--lifetime 600]
"""

import argparse
import asyncio
import signal
import sys
import time

PIECE = 16 * 1024


async def pump(reader, writer, bytes_per_second, delay, on_piece=None):
    """Copies reader to writer through the link: each piece leaves once the line is free and
    has carried it, and arrives the delay after that."""
    queue = asyncio.Queue()

    async def receive():
        line_free = time.monotonic()
        while True:
            piece = await reader.read(PIECE)
            now = time.monotonic()
            if not piece:
                await queue.put((now + delay, b""))
                return
            if on_piece:
                on_piece(piece)
            line_free = max(line_free, now) + len(piece) / bytes_per_second
            await queue.put((line_free + delay, piece))

    async def deliver():
        while True:
            arrival, piece = await queue.get()
            wait = arrival - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            if not piece:
                if writer.can_write_eof():
                    writer.write_eof()
                return
            writer.write(piece)
            await writer.drain()

    try:
        await asyncio.gather(receive(), deliver())
    except (ConnectionError, OSError):
        pass


async def serve(args):
    host, port = args.target.rsplit(":", 1)
    bytes_per_second = args.mbit * 1e6 / 8
    delay = args.delay_ms / 1000
    accepted = 0
    requests = 0

    def count_request(piece):
        nonlocal requests
        if piece.startswith(b"GET "):
            requests += 1
            codings = ""
            for line in piece.split(b"\r\n")[1:]:
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"accept-encoding":
                    codings = value.strip().decode("latin-1")
            print(f"request {requests} {codings}", flush=True)

    async def connect(client_reader, client_writer):
        nonlocal accepted
        accepted += 1
        print(f"connection {accepted}", flush=True)
        try:
            target_reader, target_writer = await asyncio.open_connection(host, int(port))
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(
            pump(client_reader, target_writer, bytes_per_second, delay, count_request),
            pump(target_reader, client_writer, bytes_per_second, delay))
        for writer in (client_writer, target_writer):
            writer.close()

    server = await asyncio.start_server(connect, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    try:
        await asyncio.wait_for(stop.wait(), timeout=args.lifetime)
    except asyncio.TimeoutError:
        pass
    server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--target", required=True, help="HOST:PORT to forward to")
    parser.add_argument("--mbit", type=float, default=20, help="bandwidth each way, Mbit/s")
    parser.add_argument("--delay-ms", type=float, default=50, help="one-way delay, ms")
    parser.add_argument("--lifetime", type=float, default=600, help="seconds before it ends")
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    sys.exit(main())
