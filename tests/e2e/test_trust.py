"""The development certificate stays trusted for the app's host, and for nothing more."""

import os
import signal
import socket
import subprocess
import threading
import time
import unittest

from harness import CERT, FIXTURES, KEY, OWN_PORT, AppTestCase, wait_until
from server import DemoServer


class DevelopmentCertificate(AppTestCase):
    def test_survives_a_restart_of_the_engines_network_process(self):
        self.serve_start_page("navigate-on-n.html")
        app = self.launch()
        window = self.main_window()
        self.report("ready")

        network = subprocess.run(["pgrep", "-P", str(app.pid), "WebKitNetworkPr"],
                                 capture_output=True, text=True).stdout.split()
        self.assertEqual(len(network), 1)
        subprocess.run(["kill", f"-{signal.SIGKILL.value}", network[0]], check=True)
        wait_until(lambda: subprocess.run(["pgrep", "-P", str(app.pid), "WebKitNetworkPr"],
                                          capture_output=True, text=True).stdout.split() != network,
                   what="the network process to be gone")

        # The engine starts a new network process for the next load, which has forgotten the
        # exception; the app trusts the same certificate again and the page loads.
        self.keys(window, "n")
        self.report("blank")
        self.assertIsNone(app.poll())

    def test_is_trusted_for_the_apps_host_only(self):
        self.serve_start_page("trust-scope.html")
        self.launch()
        scope = self.report("trust-scope")
        self.assertEqual((scope["byName"], scope["byAddress"]), (True, False))
        self.assertEqual(self.report("reached", server=self.foreign)["host"], "localhost")

    def test_a_certificate_the_app_does_not_trust_is_named_on_every_attempt(self):
        # The app's address served with a certificate of its own making, through a relay that
        # notes when each connection comes, so that the attempts can be told apart.
        made = os.path.join(self.data_home, "stranger")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                        "-keyout", f"{made}-key.pem", "-out", f"{made}-cert.pem"],
                       check=True, capture_output=True)
        self.own.stop()
        self.addCleanup(self.restore_own_server)
        stranger = DemoServer(0, FIXTURES, f"{made}-cert.pem", f"{made}-key.pem").start()
        self.addCleanup(stranger.stop)
        connections = self.counting_relay(OWN_PORT, stranger.port)

        process = self.launch()
        window = self.main_window()
        # Read from the start until 20 s of retries have passed since the first failure: the
        # schedule makes its attempts 2, 6 and 14 s after it. Every reading from the first that
        # names the certificate on must name it, whichever error the engine reported.
        wait_until(lambda: connections, what="the first connection")
        samples = []
        while time.monotonic() < connections[0] + 22:
            samples.append((time.monotonic(), self.text(window)))
        named = [i for i, (_t, text) in enumerate(samples) if "not secure" in text]
        self.assertTrue(named, samples)
        checked = samples[named[0]:]
        since = checked[0][0]
        times = [t for t in connections if t > since]
        attempts = sum(1 for i, t in enumerate(times) if i == 0 or t - times[i - 1] > 1)
        print(f"\n{len(checked)} readings over {checked[-1][0] - since:.1f} s and {attempts} "
              f"attempts; the first {since - connections[0]:.1f} s after the first connection")
        self.assertGreaterEqual(attempts, 2, connections)
        for _t, text in checked:
            self.assertIn("not secure", text)
            self.assertNotIn("could not be loaded", text)
            self.assertNotIn("cancelled", text)
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def restore_own_server(self):
        type(self).own = DemoServer(OWN_PORT, FIXTURES, CERT, KEY).start()

    def counting_relay(self, port, target_port):
        """Passes each connection on `port` to `target_port`: the times the connections came."""
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", port))
        listener.listen(16)
        # Shut down first: a thread blocked in accept() keeps a socket that is only closed.
        self.addCleanup(listener.close)
        self.addCleanup(listener.shutdown, socket.SHUT_RDWR)
        connections = []

        def pipe(source, sink):
            try:
                while data := source.recv(65536):
                    sink.sendall(data)
            except OSError:
                pass
            for end in (source, sink):
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            source.close()

        def accept():
            while True:
                try:
                    client, _ = listener.accept()
                except OSError:
                    return
                connections.append(time.monotonic())
                try:
                    upstream = socket.create_connection(("127.0.0.1", target_port))
                except OSError:
                    client.close()
                    continue
                for source, sink in ((client, upstream), (upstream, client)):
                    threading.Thread(target=pipe, args=(source, sink), daemon=True).start()
        threading.Thread(target=accept, daemon=True).start()
        return connections


if __name__ == "__main__":
    unittest.main()
